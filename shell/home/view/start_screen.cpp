/*
 * Shows the start page from the host's answers. sync() asks the HomeProvider for its lists, lets
 * home_model decide what appears, and rebuilds the side column, the header and the body. Each part
 * has a signature string and is rebuilt when that changes, so widgets are short-lived and lasting
 * state sits in StartScreen's fields. Changes call refresh(), which gathers requests into one
 * sync() on the next turn of the event loop, or sync() itself where the result is needed at once.
 * File states and previews are read on threads; their answers return through the event queue and
 * may cause another refresh.
 */
#include "shell/home/view/start_screen.h"

#include <thread>

#include <QAccessible>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "shell/app_info.h"
#include "shell/home/document.h"
#include "shell/home/search.h"
#include "shell/home/texts.h"
#include "shell/home/view/elements.h"
#include "shell/home/view/platform.h"
#include "shell/home/view/search_field.h"
#include "shell/home/view/welcome_sheet.h"
#include "shell/home/welcome.h"
#include "shell/language.h"
#include "shell/placeholders.h"
#include "shell/settings/change.h"
#include "shell/settings/texts.h"
#include "shell/version.h"
#include "ui/components/button.h"
#include "ui/components/empty.h"
#include "ui/components/kbd.h"
#include "ui/components/keystroke.h"
#include "ui/components/menu.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"
#include "ui/fit/fit_label.h"
#include "ui/tour/anchors.h"
#include "ui/tour/tour.h"
#include "ui/tour/tour_view.h"

namespace shell::home::view {
namespace {

namespace fs = std::filesystem;
using ui::components::to_qcolor;
namespace button = ui::components::button;

// Distances between the visible boxes of neighbouring cards; grid() subtracts the shadow margins.
constexpr int kTaskGap = 16;
constexpr int kPresetGap = 12;
constexpr int kSampleGap = 20;

Hsla color_of(HomeColor c) { return Hsla{c.h, c.s, c.l, c.a}; }
std::string text(HomeText id) { return std::string(home_text(id)); }

std::string app_name() { return std::string(app_info().display_name); }

// A painted panel: the side column's background with its right border.
class SidePanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(colors().sidebar_background));
    painter.fillRect(QRect(width() - 1, 0, 1, height()), to_qcolor(colors().border));
  }
};

// A preview area that draws a picture filling it (or whole, inset), else
// whatever stands in for it.
class PreviewBox : public QWidget {
 public:
  // With `contain` the picture is shown whole; without it the picture fills the area and the
  // overhang is cut. `inset` keeps a border free around the picture.
  PreviewBox(std::optional<QImage> image, bool contain, int inset, QWidget* parent = nullptr)
      : QWidget(parent), image_(std::move(image)), contain_(contain), inset_(inset) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumWidth(0);
  }
  bool has_picture() const { return image_.has_value(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.setClipPath(clip);
    // The fill comes before the picture, so it shows around an inset picture and behind
    // transparent parts. Without a picture it is the background for the placeholder widgets laid
    // into this box.
    painter.fillRect(rect(), to_qcolor(colors().fill));
    if (!image_ || image_->isNull()) return;
    const QRectF area = QRectF(rect()).adjusted(inset_, inset_, -inset_, -inset_);
    // In an area of 160 by 100, a picture of 400 by 200 becomes 160 by 80 when contained and 200
    // by 100 when it fills; the clip then takes 20 pixels off the left and the right.
    const QSizeF size = QSizeF(image_->size()).scaled(area.size(), contain_ ? Qt::KeepAspectRatio
                                                                           : Qt::KeepAspectRatioByExpanding);
    const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.drawImage(target, *image_);
  }

 public:
  float radius_ = 8;

 private:
  std::optional<QImage> image_;
  bool contain_;
  int inset_;
};

// Makes columns of equal width. With 4 pixels of shadow margin on either side of a gap, a gap of
// 16 leaves a spacing of 8, and 12 leaves 4. A gap below 8 would give a negative spacing, which
// the layout does not take as a distance.
QGridLayout* grid(int columns, int gap) {
  auto* layout = new QGridLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  // Cards keep a margin for their shadows, which the gaps already hold.
  layout->setHorizontalSpacing(gap - 2 * kShadowMargin);
  layout->setVerticalSpacing(gap - 2 * kShadowMargin);
  for (int c = 0; c < columns; ++c) layout->setColumnStretch(c, 1);
  return layout;
}

// Fills row by row: with 3 columns, index 5 goes to row 1, column 2.
void add_to_grid(QGridLayout* layout, QWidget* widget, std::size_t index, int columns) {
  layout->addWidget(widget, static_cast<int>(index) / columns, static_cast<int>(index) % columns);
}

// Turns a layout into a widget that owns it and its contents, so removing this one widget from the
// header or body removes the whole section. The id serves for lookups and for style sheet
// selectors.
QWidget* holder(QLayout* layout, const char* id = nullptr) {
  auto* widget = new QWidget;
  if (id) widget->setObjectName(id);
  widget->setLayout(layout);
  return widget;
}

// The section header: title left, buttons right, 28 above and 12 below.
QWidget* section_header(const std::string& title, QWidget* trailing) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 28, 0, 12);
  row->addWidget(text_block(title, kSectionTitle, colors().text), 1, Qt::AlignVCenter);
  if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
  return holder(row);
}

// Both sides are aligned at the bottom, so a search box on the right ends level with the subtitle
// on the left.
QWidget* page_header(const std::string& title, const std::string& subtitle, QWidget* trailing) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 8);
  row->setSpacing(24);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  texts->addWidget(text_block(title, kPageTitle, colors().text));
  texts->addWidget(text_block(subtitle, kPageSubtitle, colors().text_secondary));
  auto* left = holder(texts);
  left->setMinimumWidth(260);
  row->addWidget(left, 1, Qt::AlignBottom);
  if (trailing) row->addWidget(trailing, 0, Qt::AlignBottom);
  return holder(row);
}

// Adapts a callback without arguments to the button's click handler, which receives a widget.
QWidget* text_button(const char* id, const std::string& label, std::function<void()> click,
                     std::optional<std::string> keys = std::nullopt) {
  button::Button record = button::Button::make(id, label)
                              .variant(button::ButtonVariant::Ghost)
                              .size(button::ButtonSize::Small)
                              .on_click([click = std::move(click)](QWidget&) { click(); });
  if (keys) record.key_binding_ = *keys;
  return button::into_widget(std::move(record));
}

// The item card of the preset, template and tool lists.
QWidget* preset_card(const std::string& id, const std::string& title, const std::string& description,
                     const std::string& icon, bool one_line_texts, std::function<void()> activate) {
  CardLook look;
  look.radius = 12;
  look.border = colors().border;
  look.hover_fill = colors().hover;
  look.pressed_fill = colors().pressed;
  auto* card = new Card(id, look, std::move(activate), nullptr, false);
  card->set_accessible(title, description, QAccessible::Button);
  auto* row = card->content();
  // Replaces the margins set by Card, so the shadow margin is added again: the content starts 12
  // pixels inside the visible box, not the widget's edge.
  row->setContentsMargins(kShadowMargin + 12, kShadowMargin + 10, kShadowMargin + 12, kShadowMargin + 10);
  row->setSpacing(10);
  row->addWidget(icon_tile(colors().fill, icon, colors().text_secondary, 32, 16), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  // Tools use single lines that may be cut, so the full title and description go into a tip; the
  // wrapped variant shows its text in full and needs none.
  if (one_line_texts) {
    texts->addWidget(one_line(title, kCardTitle, colors().text));
    texts->addWidget(one_line(description, kSmall, colors().text_secondary));
    ui::components::attach_tip(card, ui::components::Tip::titled(title).with_detail(description));
  } else {
    texts->addWidget(text_block(title, kCardTitle, colors().text));
    texts->addWidget(text_block(description, kSmall, colors().text_secondary));
  }
  row->addLayout(texts, 1);
  return card;
}

QWidget* task_card(const StartItem& task, const std::string& icon, Hsla accent, std::function<void()> activate) {
  CardLook look;
  look.radius = 16;
  look.fill = colors().surface;
  look.shadows = raised_shadow();
  look.hover_shadows = lifted_shadow();
  auto* card = new Card("task-" + task.id, look, std::move(activate));
  card->set_accessible(task.title, task.description, QAccessible::Button);
  ui::components::attach_tip(card, ui::components::Tip::titled(task.title)
                                       .with_detail(task.description + " " + text(HomeText::OpensAShortGuide)));
  auto* column = card->content();
  column->setContentsMargins(kShadowMargin + 14, kShadowMargin + 14, kShadowMargin + 14, kShadowMargin + 14);
  column->addWidget(icon_tile(accent, icon, colors().on_accent, 48, 24), 0, Qt::AlignLeft);
  column->addSpacing(12);
  column->addWidget(text_block(task.title, kTaskTitle, colors().text));
  column->addSpacing(2);
  column->addWidget(text_block(task.description, kSmall, colors().text_secondary));
  // Cards in one grid row share the height of the tallest; the stretch keeps the icon and texts at
  // the top of the shorter ones.
  column->addStretch(1);
  return card;
}

// `k` numbers the rows through all groups of the hit list and makes the row's id.
QWidget* hit_row(std::size_t k, const std::string& icon, const std::string& title, const std::string& subtitle,
                 std::function<void()> activate) {
  CardLook look;
  look.radius = 6;
  look.hover_fill = colors().hover;
  auto* card = new Card(hit_id(k), look, std::move(activate), nullptr, false);
  card->set_accessible(title, subtitle, QAccessible::Button);
  // The visible box is 44 high; with the shadow margin above and below, the widget is 52.
  card->setFixedHeight(44 + 2 * kShadowMargin);
  auto* row = card->content();
  row->setContentsMargins(kShadowMargin + 8, kShadowMargin, kShadowMargin + 8, kShadowMargin);
  row->setSpacing(10);
  row->addWidget(icon_widget(icon, colors().text_secondary, 16), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(one_line(title, kCardTitle, colors().text));
  texts->addWidget(one_line(subtitle, kSmall, colors().text_secondary));
  row->addLayout(texts, 1);
  return card;
}

// The current page's entry looks raised and has no hover fill; the others are flat and react to
// the mouse. The settings entry is built here too and gets its role changed afterwards.
QWidget* nav_item(const NavEntry& entry, std::function<void()> activate) {
  CardLook look;
  look.radius = 6;
  if (entry.current) {
    look.fill = colors().surface;
    look.shadows = raised_shadow();
  } else {
    look.hover_fill = colors().hover;
  }
  auto* card = new Card(entry.id, look, std::move(activate), nullptr, false);
  card->set_accessible(entry.label, "", QAccessible::PageTab);
  card->setProperty("selected", entry.current);
  card->setFixedHeight(36 + 2 * kShadowMargin);
  auto* row = card->content();
  row->setContentsMargins(kShadowMargin + 8, kShadowMargin, kShadowMargin + 8, kShadowMargin);
  row->setSpacing(10);
  row->addWidget(icon_widget(entry.icon, entry.current ? colors().accent : colors().text_secondary, 16), 0,
                 Qt::AlignVCenter);
  ui::fit::FitLabel label{"label", entry.label};
  label.style = TextSpec{13, 18, entry.current ? 600.0f : 500.0f};
  label.color = colors().text;
  auto* fit = ui::fit::into_widget(label);
  fit->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(fit, 1, Qt::AlignVCenter);
  if (entry.badge) {
    auto* badge = one_line(std::to_string(*entry.badge), TextSpec{12, 16, 600}, colors().text_secondary);
    badge->setObjectName("badge");
    // one_line's Ignored width policy gives a layout no width to go by, so the badge is fixed to
    // the width of its own number.
    badge->setFixedWidth(badge->sizeHint().width());
    auto* pill = new QHBoxLayout;
    pill->setContentsMargins(7, 2, 7, 2);
    pill->addWidget(badge);
    auto* pill_widget = holder(pill);
    // The 16-pixel line plus 2 above and below makes 20, and half of that is the corner radius,
    // which gives round ends.
    pill_widget->setFixedHeight(20);
    pill_widget->setAutoFillBackground(false);
    pill_widget->setStyleSheet(QString("background: %1; border-radius: 10px;")
                                   .arg(to_qcolor(colors().fill).name(QColor::HexArgb)));
    row->addWidget(pill_widget, 0, Qt::AlignVCenter);
  }
  return card;
}

}  // namespace

// Gives nothing for missing, empty, oversized or undecodable data, so a caller has one case to
// handle. The size is checked before any decoding. start_preview calls this on a worker thread,
// which QImage permits, unlike QPixmap.
std::optional<QImage> decode_preview(const std::optional<std::vector<std::uint8_t>>& bytes) {
  if (!bytes || bytes->empty() || bytes->size() > kMaxPreviewBytes) return std::nullopt;
  QImage image = QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
  if (image.isNull()) return std::nullopt;
  return image;
}

// What one frame works from: the host's answers and the model.
struct StartScreen::Frame {
  // A frame is a local of sync() and ends with it. Cards live longer, so their callbacks copy the
  // action or path they need and must not refer into the frame.
  HomeProvider* home = nullptr;
  HomeModel model;
  std::string query;
  Hsla accent;
  std::vector<StartItem> tasks;
  std::vector<StartItem> presets;
  std::vector<StartItem> templates;
  std::vector<SamplePhoto> samples;
  std::vector<ToolGroup> tools;
  // The recent files that upkeep() returned, in place of the host's raw list; the model's count
  // and the cards' indexes both refer to this one.
  std::vector<fs::path> kept_recent;
  std::optional<std::function<void(QWidget&)>> custom_preset;
};

// The listeners of the screen, kept for its lifetime.
class StartScreen::Subscriptions {
 public:
  Subscription preferences;
};

// Builds the lasting frame: side panel, scroll area, search field, and empty header and body
// layouts that sync() fills. The refresh() at the end merely queues the first sync, so it runs
// after construction, when the owner has had the chance to place the screen and set the learn
// page.
StartScreen::StartScreen(QWidget* parent)
    : QWidget(parent),
      recent_([this](const fs::path& path) { start_check(path); }),
      alive_(std::make_shared<int>(0)),
      subscriptions_(std::make_unique<Subscriptions>()) {
  ui::components::install_control_support();
  setObjectName("start-screen");
  // A click on an empty spot moves the focus here, so that keyPressEvent receives the shortcuts.
  setFocusPolicy(Qt::ClickFocus);
  setAcceptDrops(true);
  setAutoFillBackground(false);

  search_input_ = new QLineEdit;
  search_input_->setObjectName("start-search-input");
  // The text is an input of the model, so typing can switch the body between a page and its hits.
  connect(search_input_, &QLineEdit::textChanged, this, [this] { refresh(); });
  auto* keys = new ui::components::kbd::KbdWidget;
  keys->apply({ui::components::format_keystroke("secondary-k"), std::nullopt});
  search_field_ = new SearchField(search_input_, keys);

  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  side_ = new SidePanel(this);
  side_->setObjectName("start-side");
  side_->setFixedWidth(static_cast<int>(kSideColumnWidth));
  root->addWidget(side_);

  main_ = new QScrollArea(this);
  main_->setObjectName("start-main");
  main_->setFrameShape(QFrame::NoFrame);
  // The page follows the viewport's width, which goes with the horizontal scroll bar being off;
  // only the height scrolls.
  main_->setWidgetResizable(true);
  main_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  main_->viewport()->setAutoFillBackground(false);
  root->addWidget(main_, 1);

  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(0, 0, 0, 0);
  content_ = new QWidget(page);
  content_->setMaximumWidth(1080);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(40, 36, 40, 40);
  column->setSpacing(0);
  header_ = new QVBoxLayout;
  body_ = new QVBoxLayout;
  body_->setSpacing(0);
  column->addLayout(header_);
  column->addLayout(body_);
  column->addStretch(1);
  centre->addWidget(content_, 1);
  main_->setWidget(page);
  page->setAutoFillBackground(false);  // setWidget turned it on; the screen paints its background

  greeting_ = nullptr;
  tour_ = new ui::components::tour::Tour(this);

  // Language and light or dark mode stand at the start of the side and header signatures, and the
  // body's begins with the header's. A change of either therefore rebuilds all three parts.
  subscriptions_->preferences = settings::observe_preferences([this] { refresh(); });
  connect(&ui::components::theme(), &ui::components::Theme::changed, this, [this] { refresh(); });
  // The recent files are read again when they are due: a frame then, so a
  // library deleted meanwhile leaves the grid about two seconds later at most.
  recheck_ = new QTimer(this);
  recheck_->setSingleShot(true);
  // A coarse timer may fire a few percent early, and the re-check would not be due yet.
  recheck_->setTimerType(Qt::PreciseTimer);
  connect(recheck_, &QTimer::timeout, this, [this] {
    // While the screen is hidden the chain of checks ends here; showEvent starts it again with its
    // refresh.
    if (isVisible()) sync();
  });
  refresh();
}

StartScreen::~StartScreen() = default;

void StartScreen::set_learn_page(LearnPage page) {
  learn_ = std::move(page);
  refresh();
}

// Any number of calls before the event loop's next turn lead to one sync(). The flag is cleared
// before sync() runs, so a refresh asked for during it is queued rather than lost. Having `this`
// as context drops the call when the screen is deleted first.
void StartScreen::refresh() {
  if (sync_pending_) return;
  sync_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    sync_pending_ = false;
    sync();
  });
}

// Takes one reading of the host and brings the widgets in line with it. The order matters: the
// recent list is settled before the model counts it, model_ is stored before build_side reads it,
// and the header's signature is renewed before build_body starts its own with it.
void StartScreen::sync() {
  HomeProvider* home = shell_host().home();
  Frame frame;
  frame.home = home;
  if (!home) {
    clear_layout(header_);
    clear_layout(body_);
    side_->hide();
    side_signature_ = header_signature_ = body_signature_ = "";
    emit synced();
    return;
  }
  side_->show();
  frame.query = search_input_->text().toStdString();
  frame.accent = color_of(home->accent_color());
  const float content = content_width(screen_width_);
  // The learn panel hears of its width before anything is built with it.
  if (learn_.set_width) learn_.set_width(content);
  frame.tasks = home->tasks();
  frame.presets = home->presets();
  frame.templates = home->templates();
  frame.samples = home->samples();
  frame.tools = home->tool_groups();
  frame.custom_preset = home->custom_preset();
  const std::vector<fs::path> listed = home->recent_files();
  // The callback forgets the preview of a file that upkeep() reports, so previews_ does not hold
  // pictures for files that have left the list.
  frame.kept_recent =
      recent_.upkeep(listed, RecentFiles::Clock::now(), [this](const fs::path& p) { previews_.forget(p); });
  // Stored before the body is built, since building a recent card may start a preview thread,
  // which copies this source.
  thumbnail_source_ = home->thumbnail_source();

  HomeInputs in;
  // The model gets counts and flags, not the items, so it decides how many are shown and the pages
  // below pick them from the frame by index. Clearing is offered when the host supports it and
  // there is something to clear.
  in.content = HomeContent{frame.tasks.size(),
                           frame.presets.size(),
                           frame.custom_preset.has_value(),
                           frame.templates.size(),
                           frame.samples.size(),
                           home->guide_count(),
                           frame.tools.size(),
                           frame.kept_recent.size(),
                           shell_host().can_clear_recent() && shell_host().has_recent()};
  in.page = page_;
  in.query = frame.query;
  in.screen_width = screen_width_;
  in.tasks_expanded = tasks_expanded_;
  in.recent_expanded = recent_expanded_;
  // A learn page without this callback counts as having no article open.
  in.learn_article_open = learn_.article_open && learn_.article_open();
  frame.model = home_model(in);
  // build_side and later calls outside this frame read the copy.
  model_ = frame.model;

  // Language 2 in dark mode gives "2d". A current entry with id "x" and a badge of 3 then adds
  // "|x*3", so a changed badge or page rebuilds the side column.
  const std::string look = std::to_string(language_index()) + (colors().dark ? "d" : "l");
  std::string side_signature = look;
  for (const NavEntry& e : frame.model.nav)
    side_signature += "|" + e.id + (e.current ? "*" : "") + (e.badge ? std::to_string(*e.badge) : "");
  if (side_signature != side_signature_) {
    side_signature_ = side_signature;
    build_side();
  }
  const std::string header_signature =
      look + std::to_string(static_cast<int>(frame.model.header)) + (home->greeting_caption().value_or(""));
  if (header_signature != header_signature_) {
    header_signature_ = header_signature;
    build_header(frame);
  }
  // Templates are mentioned if the host has presets or templates, because the search covers both
  // lists.
  search_field_->set_placeholder(text(frame.presets.empty() && frame.templates.empty()
                                          ? HomeText::SearchTasksFiles
                                          : HomeText::SearchTasksTemplatesFiles));
  search_field_->show_placeholder(frame.model.search_shows_placeholder);
  // Called on each sync, unlike the two builders above; it compares its signature itself.
  build_body(frame);
  sync_welcome(frame);
  place_overlays();
  schedule_recheck();
  emit synced();
}

// Arms the timer for the next re-check of the recent files, or stops it when none is due or the
// screen is hidden. Starting a running timer replaces its old time.
void StartScreen::schedule_recheck() {
  const std::optional<RecentFiles::Clock::time_point> due = recent_.recheck_due();
  if (!due || !isVisible()) return recheck_->stop();
  using std::chrono::milliseconds;
  // A millisecond late rather than early: the frame it asks for must find the
  // re-check due (an early one would wait for the frame after).
  const milliseconds wait = std::chrono::ceil<milliseconds>(*due - RecentFiles::Clock::now()) + milliseconds(1);
  // With 1.4 ms left the wait is rounded up to 2 and becomes 3. A check overdue by 10 ms would
  // give -9 and is raised to 1, as a timer cannot take a negative interval.
  recheck_->start(std::max(wait, milliseconds(1)));
}

// Called by sync() after it has found a provider, which is why `home` is used without a test.
void StartScreen::build_side() {
  // The outer layout is made on the first call; later calls empty and refill nav_.
  if (!side_->layout()) {
    auto* column = new QVBoxLayout(side_);
    column->setContentsMargins(12 - kShadowMargin, 16, 12 - kShadowMargin, 16);
    column->setSpacing(2 - 2 * kShadowMargin);
    nav_ = new QVBoxLayout;
    nav_->setSpacing(2 - 2 * kShadowMargin);
    column->addLayout(nav_);
  }
  clear_layout(nav_);
  HomeProvider* home = shell_host().home();
  auto* brand = new QHBoxLayout;
  brand->setContentsMargins(8 + kShadowMargin, 4, 8, 20);
  brand->setSpacing(12);
  brand->addWidget(icon_tile(color_of(home->accent_color()), home->icon_path(home->app_icon()),
                             colors().on_accent, 40, 20));
  auto* names = new QVBoxLayout;
  names->setSpacing(0);
  names->addWidget(one_line(app_name(), kBrandName, colors().text));
  names->addWidget(one_line(fill_placeholders(home_text(HomeText::Version), {{"version", kAppVersion}}), kSmall,
                            colors().text_secondary));
  brand->addLayout(names, 1);
  nav_->addWidget(holder(brand, "start-brand"));
  for (const NavEntry& entry : model_.nav) {
    // Copied for the callback: `entry` refers into model_, which the next sync() replaces while
    // the item may live on.
    const HomePage page = entry.page;
    nav_->addWidget(nav_item(entry, [this, page] { select_page(page); }));
  }
  // Takes up the free height, so the settings item sits at the bottom.
  nav_->addStretch(1);
  // Borrows the look of a page entry. The page value is a filler that nav_item does not read; the
  // click opens a window, so the role becomes Button instead of PageTab.
  NavEntry settings{HomePage::Home, "nav-settings", std::string(settings::shell_text(settings::ShellText::Settings)),
                    "icons/settings.svg", false, std::nullopt};
  auto* item = nav_item(settings, [this] { open_settings_window(*window()); });
  item->setAccessibleName(QString::fromStdString(settings.label));
  ui::components::set_accessible_role(item, QAccessible::Button);
  nav_->addWidget(item);
}

// Replaces the header by the one the model names. Both search boxes are detached first, because
// clear_layout deletes whatever is still inside the old header.
void StartScreen::build_header(const Frame& frame) {
  // The search row stays alive across rebuilds; it keeps its text and focus.
  search_field_->setParent(nullptr);
  // The learn panel's search box is the panel's: out of the old header before
  // that header goes.
  if (learn_.search) learn_.search->setParent(nullptr);
  clear_layout(header_);
  // The old greeting row has just been given up for deletion; the pointer stays null unless the
  // Greeting case below sets it.
  greeting_ = nullptr;
  switch (frame.model.header) {
    case HeaderKind::Templates:
      header_->addWidget(page_header(text(HomeText::TemplatesTitle), text(HomeText::TemplatesSubtitle), nullptr));
      break;
    case HeaderKind::Samples:
      header_->addWidget(page_header(text(HomeText::SamplesTitle), text(HomeText::SamplesSubtitle), nullptr));
      break;
    case HeaderKind::LearnList: {
      QWidget* search = nullptr;
      if (learn_.search) {
        auto* field = new SearchField(learn_.search, nullptr);
        field->set_placeholder(text(HomeText::SearchTheGuides));
        field->show_placeholder(learn_.search->text().isEmpty());
        // The field is the connection's context, so the connection ends with this header, although
        // the learn page's input lives on and gets a new field next time.
        connect(learn_.search, &QLineEdit::textChanged, field,
                [field](const QString& query) { field->show_placeholder(query.isEmpty()); });
        field->setFixedWidth(300);
        search = field;
      }
      header_->addWidget(page_header(fill_placeholders(home_text(HomeText::LearnTitle), {{"app", app_name()}}),
                                     text(HomeText::LearnSubtitle), search));
      break;
    }
    case HeaderKind::None:
      break;
    case HeaderKind::Greeting: {
      auto* row = new QHBoxLayout;
      row->setContentsMargins(0, 0, 0, 4);
      row->setSpacing(24);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(6);
      texts->addWidget(text_block(text(HomeText::Greeting), kGreeting, colors().text));
      // The host's own caption wins; without one the general text is filled with the app's name.
      const std::string caption = frame.home->greeting_caption().value_or(
          fill_placeholders(home_text(HomeText::GreetingCaption), {{"app", app_name()}}));
      texts->addWidget(text_block(caption, kGreetingCaption, colors().text_secondary));
      auto* left = holder(texts);
      left->setMinimumWidth(260);
      row->addWidget(left, 1, Qt::AlignBottom);
      auto* search_row = new QHBoxLayout;
      search_row->setContentsMargins(0, 0, 0, 0);
      search_row->addWidget(search_field_);
      auto* search = holder(search_row, "start-search");
      search->setFixedWidth(340);
      search->setMaximumWidth(340);
      ui::components::tour::make_tour_anchor(search, "start-search");
      row->addWidget(search, 0, Qt::AlignBottom);
      greeting_ = holder(row, "start-greeting");
      header_->addWidget(greeting_);
      // Changing a widget's parent hides it, so the field, kept from the previous header, has to
      // be shown again.
      search_field_->show();
      break;
    }
  }
}

// Returns early when the signature is unchanged, which keeps widgets, focus and hover steady
// through syncs that alter nothing visible. Whatever the body newly comes to show must be added to
// the signature, or a change to it will not reach the screen.
void StartScreen::build_body(const Frame& frame) {
  // The body's signature: everything it shows, so that it is rebuilt only
  // when something it shows changed.
  std::string signature = header_signature_ + "#" + std::to_string(static_cast<int>(frame.model.body)) + "#" +
                          std::to_string(frame.model.tasks.columns) + std::to_string(frame.model.tasks.shown) +
                          std::to_string(frame.model.new_columns) + std::to_string(frame.model.sample_columns) +
                          (tasks_expanded_ ? "T" : "t") + (recent_expanded_ ? "R" : "r") +
                          (frame.model.recent.clear ? "C" : "c") + std::to_string(static_cast<int>(content_width(screen_width_)));
  // The query counts just while hits are shown; on other pages it does not affect the body.
  if (frame.model.body == BodyKind::Hits) signature += "q" + frame.query;
  for (const auto& t : frame.tasks) signature += "|" + t.id + t.title;
  for (const auto& p : frame.presets) signature += "|p" + p.id;
  for (const auto& p : frame.templates) signature += "|t" + p.id;
  for (const auto& s : frame.samples) signature += "|s" + s.id + s.title;
  for (const auto& g : frame.tools) signature += "|g" + g.title + std::to_string(g.tools.size());
  // A file's state, its time and the progress of its preview are part of the signature. That is
  // how an answer from a worker thread gets its card redrawn: store, refresh, different signature,
  // new cards.
  for (const auto& path : frame.kept_recent) {
    const RecentFileState state = recent_.state(path);
    signature += "|r" + path.native() + std::to_string(static_cast<int>(state.kind));
    if (state.time) signature += std::to_string(state.time->seconds) + "." + std::to_string(state.time->nanoseconds);
    if (const auto* entry = previews_.entry(path)) signature += "p" + std::to_string(static_cast<int>(entry->state));
  }
  if (frame.model.body == BodyKind::Learn) signature += "L";
  if (signature == body_signature_) return;
  body_signature_ = signature;

  // The rebuild destroys the focused card, so its id is remembered and the new widget with that id
  // gets the focus. For recent files the id is the position: focus on "recent-1" goes to whatever
  // file is second now. The search input is left out because it lives in the header and is not
  // rebuilt here.
  QWidget* focused = window() ? window()->focusWidget() : nullptr;
  const QString focused_id = focused && isAncestorOf(focused) && focused != search_input_ ? focused->objectName() : "";
  // The panel belongs to the learn page and must leave the body before clear_layout deletes its
  // contents.
  if (learn_.panel) learn_.panel->setParent(nullptr);
  clear_layout(body_);
  switch (frame.model.body) {
    case BodyKind::Hits:
      body_->addWidget(hits_page(frame));
      break;
    case BodyKind::Home:
      body_->addWidget(home_page(frame));
      break;
    case BodyKind::Templates:
      body_->addWidget(templates_page(frame));
      break;
    case BodyKind::Samples:
      body_->addWidget(samples_page(frame));
      break;
    case BodyKind::Learn:
      if (learn_.panel) {
        body_->addSpacing(24);
        body_->addWidget(learn_.panel);
        // Detaching the panel hid it, so it must be shown explicitly.
        learn_.panel->show();
      }
      break;
  }
  // clear_layout has already taken the old widgets out of the tree, so the search finds a new one
  // or none; in the latter case the focus is left alone.
  if (!focused_id.isEmpty())
    if (auto* again = content_->findChild<QWidget*>(focused_id)) again->setFocus(Qt::TabFocusReason);
}

// Stacks tasks, the New row, recent files and tools. Tasks and recent files are there in any case;
// the New row and the tools depend on the model.
QWidget* StartScreen::home_page(const Frame& frame) {
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  HomeProvider* home = frame.home;
  const HomeModel& m = frame.model;

  // Tasks: the header and the grid are there even without tasks.
  QWidget* see_all = m.tasks.toggle ? text_button("see-all", *m.tasks.toggle, [this] { toggle_tasks_expanded(); })
                                    : nullptr;
  column->addWidget(section_header(text(HomeText::StartWithATask), see_all));
  auto* tasks = grid(m.tasks.columns, kTaskGap);
  // Relies on `shown` not exceeding the number of tasks, which home_model was given as a count
  // from this same frame.
  for (std::size_t i = 0; i < m.tasks.shown; ++i) {
    const StartItem& task = frame.tasks[i];
    // The callback holds its own copy of the action. A missing action and an empty function both
    // make the click do nothing; the window is looked up at the click.
    add_to_grid(tasks, task_card(task, home->icon_path(task.icon), frame.accent, [this, action = task.action] {
                  if (action && *action) (*action)(*window());
                }),
                i, m.tasks.columns);
  }
  auto* tasks_widget = holder(tasks, "start-tasks");
  // A rebuild makes a new widget, so the anchor is set again under the same name.
  ui::components::tour::make_tour_anchor(tasks_widget, "start-tasks");
  column->addWidget(tasks_widget);

  if (m.new_row) {
    column->addWidget(section_header(text(HomeText::New), nullptr));
    auto* presets = grid(m.new_columns, kPresetGap);
    std::size_t i = 0;
    for (const StartItem& preset : frame.presets) {
      add_to_grid(presets, preset_card("preset-" + preset.id, preset.title, preset.description,
                                       home->icon_path(preset.icon), false,
                                       [this, action = preset.action] {
                                         if (action && *action) (*action)(*window());
                                       }),
                  i++, m.new_columns);
    }
    // The Custom card takes the cell after the last preset, as `i` runs on: with 4 presets in 3
    // columns it gets index 4, which is row 1, column 1.
    if (frame.custom_preset) {
      add_to_grid(presets, preset_card("preset-custom", text(HomeText::Custom),
                                       home->custom_preset_caption().value_or(text(HomeText::AnySize)),
                                       "icons/plus.svg", false,
                                       [this, action = *frame.custom_preset] { action(*window()); }),
                  i++, m.new_columns);
    }
    auto* new_widget = holder(presets, "start-new");
    ui::components::tour::make_tour_anchor(new_widget, "start-new");
    column->addWidget(new_widget);
  }

  column->addWidget(recent_section(frame));

  if (m.tools) {
    column->addWidget(section_header(text(HomeText::Tools), nullptr));
    for (const ToolGroup& group : frame.tools) {
      auto* title = text_block(group.title, kGroupHeading, colors().text_secondary);
      title->setContentsMargins(0, 0, 0, 8);
      column->addWidget(title);
      // Each group has a grid of its own, so its tools begin in a new row under the group's title.
      auto* tools = grid(m.tool_columns, kPresetGap);
      for (std::size_t i = 0; i < group.tools.size(); ++i) {
        const StartTool& tool = group.tools[i];
        add_to_grid(tools, preset_card("tool-" + tool.id, tool.title, tool.description, home->icon_path(tool.icon),
                                       true,
                                       [this, action = tool.action] {
                                         if (action && *action) (*action)(*window());
                                       }),
                    i, m.tool_columns);
      }
      auto* tools_widget = holder(tools);
      tools_widget->setContentsMargins(0, 0, 0, 16);
      column->addWidget(tools_widget);
    }
  }
  return holder(column, "start-home");
}

// The Open button is there in any case; the toggle and Clear appear when the model allows them.
// Below comes either the empty state or the cards, under the same id and tour anchor, so the tour
// finds its target even without files.
QWidget* StartScreen::recent_section(const Frame& frame) {
  const RecentSection& recent = frame.model.recent;
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(4);
  if (recent.grid.toggle)
    buttons->addWidget(text_button("recent-all", *recent.grid.toggle, [this] { toggle_recent_expanded(); }));
  if (recent.clear) buttons->addWidget(text_button("clear-recent", text(HomeText::Clear), [this] { clear_recent(); }));
  buttons->addWidget(
      text_button("open-file", text(HomeText::OpenFile), [this] { prompt_open_files(); }, "secondary-o"));

  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(section_header(text(HomeText::Recent), holder(buttons)));
  QWidget* section;
  if (recent.empty) {
    auto empty = ui::components::empty::EmptyState::make(
        "recent-empty", "icons/inbox.svg", text(HomeText::NoRecentFiles),
        fill_placeholders(home_text(HomeText::NoRecentFilesHint),
                          {{"keys", ui::components::format_keystroke("secondary-o")}}));
    auto* box = new QVBoxLayout;
    box->addWidget(ui::components::empty::into_widget(std::move(empty)));
    section = holder(box, "start-recent");
    // The rule selects by object name; without the selector the border would be inherited by the
    // widgets inside.
    section->setStyleSheet(QString("#start-recent { border: 1px solid %1; border-radius: 12px; }")
                               .arg(to_qcolor(colors().border).name()));
  } else {
    auto* cards = grid(recent.grid.columns, kTaskGap);
    // `shown` must not exceed the kept list, whose size went into the model; `i` also becomes the
    // card's id.
    for (std::size_t i = 0; i < recent.grid.shown; ++i)
      add_to_grid(cards, recent_card(frame, frame.kept_recent[i], i), i, recent.grid.columns);
    section = holder(cards, "start-recent");
  }
  ui::components::tour::make_tour_anchor(section, "start-recent");
  column->addWidget(section);
  return holder(column, "start-recent-section");
}

// Builds one card from the file's last known state. Nothing is read from disk here: a preview not
// yet loaded shows as a file icon, and a thread is started that leads to a rebuild once its
// picture is stored.
QWidget* StartScreen::recent_card(const Frame& frame, const fs::path& path, std::size_t index) {
  const RecentFileState state = recent_.state(path);
  std::optional<std::string> time;
  if (state.time) time = recent_time_text(*state.time, std::time(nullptr));
  const RecentCardText names = recent_card_text(path, time);
  const std::string id = "recent-" + std::to_string(index);

  CardLook look;
  look.radius = 8;
  // The path is captured by copy because the frame's list is gone by the time of a click.
  auto* card = new Card(id, look, [this, path] { open_single_path(path); });
  card->set_accessible(names.title, names.subtitle, QAccessible::Button);
  ui::components::attach_tip(card, ui::components::Tip::titled(path.string())
                                       .with_detail(text(HomeText::Open) + " (" +
                                                    ui::components::format_keystroke("enter") + ")"));
  ui::components::menu::attach_context_menu(card, [this, path] {
    namespace menu = ui::components::menu;
    menu::Menu m;
    m.entries.push_back(menu::MenuItem::make("open", text(HomeText::Open), [this, path](QWidget&) {
      open_single_path(path);
    }));
    m.entries.push_back(menu::MenuItem::make("show-in-folder", text(HomeText::ShowInFolder),
                                             [path](QWidget&) { reveal_in_file_manager(path); }));
    m.entries.push_back(menu::MenuItem::make("remove-from-list", text(HomeText::RemoveFromList),
                                             [this, path](QWidget&) { remove_recent(path); }));
    return m;
  });

  // The preview: the host's own picture, the loaded one, or the file icon.
  const int columns = frame.model.recent.grid.columns;
  // Spreads the content width over the columns and their 16-pixel gaps: 1000 pixels and 4 columns
  // give (1000 - 48) / 4 = 238. The height is 10/16 of that, 148 after cutting the fraction, and
  // at least 60, which is reached at a width of 96.
  const float width = (frame.model.content_width - 16.0f * static_cast<float>(columns - 1)) / columns;
  const int height = static_cast<int>(std::max(width * 10 * 0.0625f, 60.0f));
  std::optional<QImage> picture;
  bool inset = false;
  bool locked = false;
  // The host's answer decides first. An image is shown whole with a 10-pixel inset, a locked file
  // gets the lock icon, and neither starts a load. With no answer, or the kind File, the preview
  // cache is asked.
  if (auto own = frame.home->recent_thumbnail(path); own && own->kind != RecentThumbnail::Kind::File) {
    if (own->kind == RecentThumbnail::Kind::Image && own->image) picture = *own->image, inset = true;
    locked = own->kind == RecentThumbnail::Kind::Locked;
  } else {
    bool start_load = false;
    // show() can return a picture and ask for a load independently of each other, so both results
    // are handled.
    if (const QImage* loaded = previews_.show(path, state, start_load)) picture = *loaded;
    if (start_load) start_preview(path, state.time);
  }
  auto* preview = new PreviewBox(picture, inset, inset ? 10 : 0);
  preview->setObjectName("preview");
  preview->setFixedHeight(height);
  // The icon is laid into the preview box itself and so appears on its fill. The extension is left
  // out for a locked file.
  if (!picture) {
    auto* placeholder = new QVBoxLayout(preview);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setSpacing(4);
    placeholder->addWidget(icon_widget(locked ? "icons/lock.svg" : "icons/file-text.svg", colors().text_tertiary, 28),
                           0, Qt::AlignHCenter);
    if (!locked) {
      auto* extension = one_line(names.extension, kSmall, colors().text_tertiary);
      extension->setObjectName("extension");
      extension->setFixedWidth(static_cast<int>(width));
      placeholder->addWidget(extension, 0, Qt::AlignHCenter);
    }
  }
  auto* column = card->content();
  column->addWidget(preview);
  column->addSpacing(8);
  auto* title = one_line(names.title, kRecentTitle, colors().text);
  title->setObjectName("title");
  column->addWidget(title);
  auto* subtitle = one_line(names.subtitle, kSmall, colors().text_secondary);
  subtitle->setObjectName("subtitle");
  column->addWidget(subtitle);
  return card;
}

// Shows the search results in three groups: tasks, presets together with templates, and recent
// files. Without any hit there is just the empty state.
QWidget* StartScreen::hits_page(const Frame& frame) {
  // A hit names its entry by position, so the list searched and the list used for icons and
  // actions must be the same. With 3 presets and 5 templates, position 4 is the second template.
  std::vector<StartItem> joined = frame.presets;
  joined.insert(joined.end(), frame.templates.begin(), frame.templates.end());
  const StartHits hits = search_start_screen(frame.tasks, joined, frame.kept_recent, frame.query);
  if (hits.empty()) {
    auto empty = ui::components::empty::EmptyState::make("search-none", "icons/search.svg",
                                                          text(HomeText::NothingFound), text(HomeText::NothingFoundHint));
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 24, 0, 0);
    box->addWidget(ui::components::empty::into_widget(std::move(empty)));
    return holder(box);
  }
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 24, 0, 0);
  column->setSpacing(2 - 2 * kShadowMargin);
  // Runs through all three groups, which keeps the row ids distinct: after 2 task hits the first
  // template row gets number 2.
  std::size_t k = 0;
  auto heading = [&](HomeText title) {
    auto* block = text_block(text(title), kGroupHeading, colors().text_secondary);
    block->setContentsMargins(8, 14, 8, 6);
    column->addWidget(block);
  };
  HomeProvider* home = frame.home;
  // Adds a heading and rows, or nothing for an empty list. The texts come from the hit, the icon
  // and action from the entry at the hit's position in `source`.
  auto entries = [&](const std::vector<EntryHit>& list, const std::vector<StartItem>& source, HomeText title) {
    if (list.empty()) return;
    heading(title);
    for (const EntryHit& hit : list) {
      const StartItem& entry = source[hit.position];
      column->addWidget(hit_row(k++, home->icon_path(entry.icon), hit.title, hit.description,
                                [this, action = entry.action] {
                                  if (action && *action) (*action)(*window());
                                }));
    }
  };
  entries(hits.tasks, frame.tasks, HomeText::StartWithATask);
  entries(hits.templates, joined, HomeText::Templates);
  if (!hits.files.empty()) {
    heading(HomeText::YourFiles);
    for (const FileHit& hit : hits.files)
      column->addWidget(hit_row(k++, "icons/file-text.svg", hit.title, hit.subtitle,
                                [this, path = hit.path] { open_single_path(path); }));
  }
  return holder(column, "start-hits");
}

// Lists the templates in the same cards as the Home page's presets, in a grid whose column count
// comes from the model; without templates an explanation takes the place of the grid.
QWidget* StartScreen::templates_page(const Frame& frame) {
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 24, 0, 0);
  if (frame.templates.empty()) {
    column->addWidget(ui::components::empty::into_widget(ui::components::empty::EmptyState::make(
        "templates-empty", "icons/layout-template.svg", text(HomeText::Templates), text(HomeText::NoTemplates))));
    return holder(column);
  }
  const int columns = frame.model.template_columns;
  auto* cards = grid(columns, kPresetGap);
  for (std::size_t i = 0; i < frame.templates.size(); ++i) {
    const StartItem& entry = frame.templates[i];
    // The ids share the prefix "preset-" with the cards of the Home page. The two pages do not
    // meet, as the body shows one at a time.
    add_to_grid(cards, preset_card("preset-" + entry.id, entry.title, entry.description,
                                   frame.home->icon_path(entry.icon), false,
                                   [this, action = entry.action] {
                                     if (action && *action) (*action)(*window());
                                   }),
                i, columns);
  }
  column->addLayout(cards);
  return holder(column, "start-templates");
}

// Decodes a sample's picture once and keeps it by sample id. A failure is kept too, as an empty
// entry, so a broken picture is not decoded again with each rebuild. The sample's separate
// thumbnail is preferred; without one it is taken from the sample document's own bytes. Returns
// null when there is no picture.
const QImage* StartScreen::sample_thumbnail(const SamplePhoto& sample) {
  auto it = sample_thumbnails_.find(sample.id);
  if (it == sample_thumbnails_.end()) {
    std::optional<std::vector<std::uint8_t>> bytes;
    if (sample.thumbnail)
      bytes.emplace(sample.thumbnail->begin(), sample.thumbnail->end());
    else
      bytes = document_thumbnail(sample.sample.bytes);
    it = sample_thumbnails_.emplace(sample.id, decode_preview(bytes)).first;
  }
  return it->second ? &*it->second : nullptr;
}

QWidget* StartScreen::samples_page(const Frame& frame) {
  const int columns = frame.model.sample_columns;
  auto* cards = grid(columns, kSampleGap);
  // The preview box is 1.6 times as wide as high. Its height is set from the
  // column width, as the recent cards do: a height-for-width child inside
  // the scroll area's grid was laid out with no height at all.
  const float column_width = (frame.model.content_width - kSampleGap * static_cast<float>(columns - 1)) / columns;
  const int preview_height = static_cast<int>(column_width / 1.6f);
  for (std::size_t i = 0; i < frame.samples.size(); ++i) {
    const SamplePhoto& sample = frame.samples[i];
    CardLook look;
    look.radius = 12;
    look.fill = colors().surface;
    look.shadows = raised_shadow();
    look.hover_shadows = lifted_shadow();
    // The callback keeps a copy of the sample, since the frame's list does not outlive the sync.
    auto* card = new Card("sample-" + sample.id, look, [this, sample] { open_sample(sample, *window()); });
    card->set_accessible(sample.title, sample.description, QAccessible::Button);
    auto* area = new QWidget;
    area->setFixedHeight(preview_height);
    (new QVBoxLayout(area))->setContentsMargins(0, 0, 0, 0);
    const QImage* image = sample_thumbnail(sample);
    // Passing the image by value is cheap, as QImage shares its pixels between copies. An inset
    // sample is shown whole with 14 pixels around it; the others fill the box.
    auto* preview = new PreviewBox(image ? std::optional<QImage>(*image) : std::nullopt, sample.inset,
                                   sample.inset ? 14 : 0);
    preview->setObjectName(image ? "sample-preview" : "sample-placeholder");
    preview->radius_ = 12;
    area->layout()->addWidget(preview);
    if (!image) {
      auto* centre = new QVBoxLayout(preview);
      centre->setAlignment(Qt::AlignCenter);
      centre->addWidget(icon_tile(colors().fill, "icons/package.svg", frame.accent, 48, 24));
    }
    auto* column = card->content();
    column->addWidget(area);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(14, 12, 14, 14);
    texts->setSpacing(4);
    texts->addWidget(text_block(sample.title, TextSpec{14, 19, 600}, colors().text));
    texts->addWidget(text_block(sample.description, kSmall, colors().text_secondary));
    if (!sample.detail.empty()) texts->addWidget(text_block(sample.detail, kSmall, colors().text_tertiary));
    column->addLayout(texts);
    add_to_grid(cards, card, i, columns);
  }
  auto* box = new QVBoxLayout;
  box->setContentsMargins(0, 24, 0, 0);
  box->addLayout(cards);
  return holder(box, "start-samples");
}

// Makes, updates or removes the welcome sheet according to the host's wish and welcome_wanted. The
// sheet stays the same widget between syncs and gets a fresh record each time, which is how a
// newly chosen level shows on it.
void StartScreen::sync_welcome(const Frame& frame) {
  if (!welcome_wanted(frame.home->wants_welcome())) {
    // Deleted later, not at once: finish_welcome is called from the sheet's own callback and runs
    // sync(), so the sheet's code may still be on the stack here.
    if (welcome_) welcome_->deleteLater(), welcome_->hide(), welcome_ = nullptr;
    return;
  }
  if (!welcome_) welcome_ = new WelcomeSheet(this);
  // The callbacks hold a guarded pointer and do nothing once the screen is gone.
  QPointer<StartScreen> self(this);
  welcome_->apply(WelcomeRecord{app_name(), frame.home->craft_name(), frame.home->accent_color(),
                                frame.home->icon_path(frame.home->app_icon()), advanced_chosen_,
                                [self](bool advanced) {
                                  if (self) self->choose_level(advanced);
                                },
                                [self](bool start) {
                                  if (self) self->finish_welcome(start);
                                }});
  welcome_->show();
  welcome_->raise();
}

// The sheet covers the screen and is fitted on each sync and each resize. The tour's view is made
// once, for the window and not for this screen.
void StartScreen::place_overlays() {
  if (welcome_) welcome_->setGeometry(rect());
  if (!tour_view_ && window()) tour_view_ = new ui::components::tour::TourView(tour_, window());
}

void StartScreen::scroll_to_top() {
  main_->verticalScrollBar()->setValue(0);
  main_->horizontalScrollBar()->setValue(0);
}

// Clearing the text and choosing the page both lead to one queued sync, which sees the new page_
// because it runs after this method. Choosing the current page again keeps the scroll position.
void StartScreen::select_page(HomePage page) {
  clear_search_text();
  if (page != page_) scroll_to_top();
  page_ = page;
  refresh();
}

void StartScreen::toggle_tasks_expanded() {
  tasks_expanded_ = !tasks_expanded_;
  refresh();
}

void StartScreen::toggle_recent_expanded() {
  recent_expanded_ = !recent_expanded_;
  refresh();
}

// When there was text, this also queues a refresh through textChanged.
void StartScreen::clear_search_text() { search_input_->clear(); }

void StartScreen::open_single_path(const fs::path& path) {
  if (HomeProvider* home = shell_host().home()) home->open_files({path}, *window());
}

// The host owns the list; the refresh reads it again, and the card disappears because the kept
// list is part of the body's signature.
void StartScreen::remove_recent(const fs::path& path) {
  if (HomeProvider* home = shell_host().home()) home->remove_recent(path);
  refresh();
}

void StartScreen::clear_recent() {
  shell_host().clear_recent();
  refresh();
}

// The choice is held in this field until the sheet is finished; the refresh passes it back to the
// sheet.
void StartScreen::choose_level(bool advanced) {
  advanced_chosen_ = advanced;
  refresh();
}

// Ends the welcome. Starting as a newcomer leads to the Home page and the tour; skipping, or
// starting at the advanced level, just puts the focus on the screen, so its shortcuts work at
// once. The preferences are handed over before sync(), whose sync_welcome asks again whether the
// sheet is wanted.
void StartScreen::finish_welcome(bool start) {
  finish_welcome_preferences(start, advanced_chosen_);
  if (start && !advanced_chosen_) {
    page_ = HomePage::Home;
    clear_search_text();
    // A refresh() would come too late here: the tour starts a few lines below and needs the
    // widgets it points at.
    sync();  // the tour's anchors are the Home page's
    std::vector<ui::components::tour::TourStep> steps;
    for (HomeTourStep& step : start_screen_tour_steps())
      steps.push_back({std::move(step.target), std::move(step.title), std::move(step.body)});
    tour_->start_tour(std::move(steps), window());
  } else {
    setFocus(Qt::OtherFocusReason);
  }
  refresh();
}

// The chooser does not block, so the window may be gone when the answer comes; the guard covers
// that. The provider is also looked up at that moment, not when the chooser opens.
void StartScreen::prompt_open_files() {
  QPointer<QWidget> window = this->window();
  show_open_chooser(window, [window](std::vector<fs::path> paths) {
    if (!window) return;
    if (HomeProvider* home = shell_host().home()) home->open_files(std::move(paths), *window);
  });
}

// Reads a file's state on a thread, so a slow disk or network folder does not stall the screen.
// The thread just carries the guarded pointer along; it is looked into on the main thread, in the
// queued call, where the screen cannot vanish in between. The application object is the receiver
// because it does not depend on the screen. A refresh follows if store_answer returns true.
void StartScreen::start_check(const fs::path& path) {
  QPointer<StartScreen> self(this);
  std::thread([self, path] {
    const RecentFileState state = read_recent_file_state(path);
    QMetaObject::invokeMethod(
        qApp,
        [self, path, state] {
          if (self && self->recent_.store_answer(path, state)) self->refresh();
        },
        Qt::QueuedConnection);
  }).detach();
}

void StartScreen::start_preview(const fs::path& path, std::optional<FileTime> stamp) {
  QPointer<StartScreen> self(this);
  // Copied on the main thread, so a sync() that replaces the member cannot collide with the
  // worker's use of it. The source itself is called on the worker and must not touch widgets.
  ThumbnailSource source = thumbnail_source_;
  std::thread([self, path, stamp, source = std::move(source)] {
    // Without a source, or when decoding fails, an empty result is still sent back, so the cache
    // learns that this load has ended. The stamp goes along to tie the result to the file's time
    // as it was when the load began.
    std::optional<QImage> picture = source ? decode_preview(source(path)) : std::nullopt;
    QMetaObject::invokeMethod(
        qApp,
        [self, path, stamp, picture = std::move(picture)]() mutable {
          if (self && self->previews_.store(path, stamp, std::move(picture))) self->refresh();
        },
        Qt::QueuedConnection);
  }).detach();
}

void StartScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The scroll area's viewport and the page do not fill their own backgrounds, so this colour
  // shows through them.
  painter.fillRect(rect(), to_qcolor(colors().window_background));
}

// A new model is needed when width_changed says so, since column counts and card sizes depend on
// the width; a change of height alone needs none. The overlays are fitted at once in any case, so
// the welcome sheet does not lag behind the window.
void StartScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const float width = static_cast<float>(this->width());
  const bool changed = width_changed(screen_width_, width);
  screen_width_ = width;
  if (changed) {
    ++width_frames_;
    refresh();
  }
  place_overlays();
}

// Receives keys typed on the screen itself and those its child widgets ignored. What is not
// handled is ignored in turn, so it can travel on to the parent.
void StartScreen::keyPressEvent(QKeyEvent* event) {
  const bool command = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (command) {
    if (!shift && (event->key() == Qt::Key_F || event->key() == Qt::Key_K)) {
      page_ = HomePage::Home;
      // Run directly because the search field sits in the Home header: it must be back in place
      // before it can take the focus.
      sync();
      search_input_->setFocus(Qt::ShortcutFocusReason);
      event->accept();
      return;
    }
    if (!shift && event->key() == Qt::Key_O) {
      prompt_open_files();
      event->accept();
      return;
    }
    event->ignore();
    return;
  }
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    // Shift+Tab usually arrives as Backtab, so both forms go backwards; plain Tab goes forwards.
    focusNextPrevChild(!(shift || event->key() == Qt::Key_Backtab));
    event->accept();
    return;
  }
  // Works in steps: the first press clears a search text, the next ends a running guide, and with
  // neither the key is passed on.
  if (event->key() == Qt::Key_Escape && !shift) {
    if (!search_input_->text().isEmpty()) {
      clear_search_text();
      event->accept();
      return;
    }
    if (learn_.guide_running && learn_.guide_running()) {
      if (learn_.end_guide) learn_.end_guide();
      event->accept();
      return;
    }
  }
  event->ignore();
}

void StartScreen::dragEnterEvent(QDragEnterEvent* event) {
  // Any URLs are let in here; dropEvent sorts out which are local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void StartScreen::dropEvent(QDropEvent* event) {
  std::vector<fs::path> paths;
  // Web links are left out. If nothing else was dropped, the list is empty and
  // accept_dropped_paths reports that it cannot be opened.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.emplace_back(url.toLocalFile().toStdString());
  event->acceptProposedAction();
  accept_dropped_paths(paths, *window());
}

void StartScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The activation of the surrounding window is watched through a filter; when the screen is a
  // window itself, changeEvent sees it. Qt keeps a filter once per object, so showing the screen
  // again does not add a second one.
  if (QWidget* top = window(); top && top != this) top->installEventFilter(this);
  refresh();
}

void StartScreen::changeEvent(QEvent* event) {
  // The desktop's setting is read again when activation changes, so a change made in another
  // program's window is noticed on coming back.
  if (event->type() == QEvent::ActivationChange) refresh_reduce_motion();
  QWidget::changeEvent(event);
}

bool StartScreen::eventFilter(QObject* watched, QEvent* event) {
  // The comparison ignores a former window that still carries the filter after the screen has
  // moved. The event is observed and passed on, not consumed.
  if (watched == window() && event->type() == QEvent::ActivationChange) refresh_reduce_motion();
  return QWidget::eventFilter(watched, event);
}

}  // namespace shell::home::view
