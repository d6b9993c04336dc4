/*
 * Paints a dimmed overlay with a centred card and builds that card from a record. apply() reads
 * the stored preferences once and lays out header, level cards, language, appearance and footer;
 * place_card() sets the geometry, also on resizes. A picked level and the end of the sheet go to
 * the record's callbacks, while language and appearance go straight to the stored preferences.
 * Nothing here refreshes the card after a pick, so the holder of the sheet calls apply() again to
 * show a new state.
 */
#include "shell/home/view/welcome_sheet.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "shell/home/texts.h"
#include "shell/home/view/elements.h"
#include "shell/home/welcome.h"
#include "shell/placeholders.h"
#include "shell/settings/change.h"
#include "shell/settings/texts.h"
#include "ui/components/button.h"
#include "ui/components/menu.h"
#include "ui/components/segmented.h"
#include "ui/components/theme.h"

namespace shell::home::view {
namespace {

using ui::components::to_qcolor;

Hsla color_of(HomeColor c) { return Hsla{c.h, c.s, c.l, c.a}; }

std::vector<ui::components::BoxShadow> sheet_shadow() {
  if (colors().dark) return {{{0, 0, 0, 0.6f}, 0, 20, 60, 0}, {{0, 0, 1, 0.08f}, 0, 0, 0, 1}};
  return {{{0, 0, 0, 0.18f}, 0, 16, 48, 0}, {{0, 0, 0, 0.06f}, 0, 0, 0, 1}};
}

// Draws its box kMargin inside its own rectangle, since a widget cannot paint beyond its bounds
// and the shadow has to fit in that rim. Margins and widths computed for the card must therefore
// add kMargin on both sides.
class SheetCard : public QWidget {
 public:
  explicit SheetCard(QWidget* parent) : QWidget(parent) { setObjectName("welcome-sheet"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    ui::components::paint_box_shadows(painter, box, 16, sheet_shadow());
    painter.setPen(Qt::NoPen);
    painter.setBrush(to_qcolor(colors().surface));
    painter.drawRoundedRect(box, 16, 16);
  }

 public:
  static constexpr int kMargin = 24;  // room for the shadow
};

// Builds one of two exclusive choices by hand: the selection is fixed at build time through
// border, fill and the "selected" property, and a click just runs `choose`. A selected card gets a
// tint and no hover fill.
QWidget* level_card(const LevelChoice& level, bool selected, std::function<void()> choose) {
  CardLook look;
  look.radius = 12;
  look.border = selected ? colors().accent_text : colors().border;
  if (selected)
    look.fill = colors().accent_tint;
  else
    look.hover_fill = colors().hover;
  auto* card = new Card(level.id, look, std::move(choose), nullptr, false);
  // Unlike the start screen's cards, a click focuses a level card: the focus
  // is then inside the sheet, where Escape skips it.
  card->setFocusPolicy(Qt::StrongFocus);
  card->set_accessible(level.title, level.text, QAccessible::RadioButton);
  card->setProperty("selected", selected);
  auto* row = card->content();
  row->setContentsMargins(kShadowMargin + 14, kShadowMargin + 14, kShadowMargin + 14, kShadowMargin + 14);
  row->setSpacing(14);
  row->addWidget(icon_tile(colors().fill, level.icon, colors().text_secondary, 40, 20), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(text_block(level.title, kCardTitle, colors().text));
  texts->addWidget(text_block(level.text, kSmall, colors().text_secondary));
  row->addLayout(texts, 1);
  return card;
}

}  // namespace

WelcomeSheet::WelcomeSheet(QWidget* parent) : QWidget(parent) {
  setObjectName("welcome");
  // The sheet takes no focus itself; keys reach keyPressEvent() when a focused child leaves them
  // unhandled.
  setFocusPolicy(Qt::NoFocus);
}

// Replaces the whole card, so pointers to its widgets do not survive a call. The record needs both
// callbacks set, as the level cards and the buttons call them unchecked.
void WelcomeSheet::apply(WelcomeRecord record) {
  record_ = std::move(record);
  // The focused child dies with the old card, so its object name is copied out first and used at
  // the end to find its successor.
  QWidget* focused = focusWidget();
  const QString focused_id = focused ? focused->objectName() : QString();
  delete card_;
  card_ = new SheetCard(this);
  const auto& c = view::colors();
  auto* column = new QVBoxLayout(card_);
  const int m = SheetCard::kMargin + 28;
  column->setContentsMargins(m, m, m, m);
  column->setSpacing(0);

  // Header: the host's mark, the greeting and Skip.
  auto* header = new QHBoxLayout;
  header->setSpacing(14);
  header->addWidget(icon_tile(color_of(record_.accent), record_.icon, c.on_accent, 40, 20), 0);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(text_block(fill_placeholders(home_text(HomeText::WelcomeTitle), {{"app", record_.app_name}}),
                               TextSpec{18, 24, 600}, c.text));
  titles->addWidget(text_block(std::string(home_text(HomeText::WelcomeSubtitle)), kBody, c.text_secondary));
  header->addLayout(titles, 1);
  auto skip_spec = ui::components::button::Button::make("welcome-skip", std::string(home_text(HomeText::Skip)))
                       .variant(ui::components::button::ButtonVariant::Ghost)
                       .tip(ui::components::Tip::titled(std::string(home_text(HomeText::Skip))).with_keys("escape"))
                       .on_click([finish = record_.finish](QWidget&) { finish(false); });
  header->addWidget(ui::components::button::into_widget(std::move(skip_spec)), 0, Qt::AlignVCenter);
  column->addLayout(header);
  column->addSpacing(18);

  column->addWidget(text_block(std::string(home_text(HomeText::HowToStart)), kGroupHeading, c.text_secondary));
  column->addSpacing(8);
  const auto levels = level_choices(record_.craft);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // The order of level_choices() decides the meaning: entry 0 is "new", entry 1 "pro". With
    // advanced false, entry 0 compares false == false and is selected, entry 1 compares false ==
    // true and is not.
    const bool pro = i == 1;
    column->addWidget(level_card(levels[i], record_.advanced == pro,
                                 [choose = record_.choose_level, pro] { choose(pro); }));
    // Both cards bring a kShadowMargin rim, so two rims lie in the gap and are taken off to leave
    // 10 visible pixels.
    if (i == 0) column->addSpacing(10 - 2 * kShadowMargin);
  }
  column->addSpacing(18);

  // Language and appearance, stored the moment they are picked.
  const settings::ShellPreferences prefs = settings::current_shell_preferences();
  auto* choices = new QHBoxLayout;
  choices->setSpacing(16);
  auto* language = new QVBoxLayout;
  language->setSpacing(6);
  language->addWidget(text_block(std::string(home_text(HomeText::Language)), kGroupHeading, c.text_secondary));
  const auto languages = language_choices();
  const std::size_t current = current_language_choice(prefs.language);
  auto language_button = ui::components::button::Button::make("welcome-language", languages[current].label)
                             .icon("icons/chevrons-up-down.svg")
                             .full_width(true);
  auto* language_widget = ui::components::button::into_widget(std::move(language_button));
  // The builder can run after apply() has returned, hence the copies of `languages` and `current`.
  // The check mark shows the choice as it was when the card was built.
  ui::components::menu::attach_menu({language_widget}, "welcome-language-menu", [languages, current] {
    ui::components::menu::Menu menu;
    for (std::size_t i = 0; i < languages.size(); ++i) {
      auto item = ui::components::menu::MenuItem::make(
          "welcome-language-" + std::to_string(i), languages[i].label,
          [value = languages[i].value](QWidget&) { set_language_choice(value); });
      if (i == current) item.icon_ = "icons/check.svg";
      menu.entries.push_back(std::move(item));
    }
    return menu;
  });
  language->addWidget(language_widget);
  choices->addLayout(language, 1);
  auto* appearance = new QVBoxLayout;
  appearance->setSpacing(6);
  appearance->addWidget(text_block(std::string(settings::shell_text(settings::ShellText::Appearance)),
                                   kGroupHeading, c.text_secondary));
  std::vector<ui::components::segmented::Segment> segments;
  for (const std::string& label : appearance_labels()) segments.push_back({label, std::nullopt, std::nullopt});
  // Segment positions double as Appearance values, both for the selection here and in
  // set_appearance_choice(), so labels and enum must keep the same order.
  auto segmented = ui::components::segmented::SegmentedControl::make("welcome-appearance", std::move(segments))
                       .selected(static_cast<std::size_t>(prefs.appearance))
                       .on_change([](std::size_t index, QWidget&) { set_appearance_choice(index); });
  auto* segmented_widget = ui::components::segmented::into_widget(std::move(segmented));
  // Keeps the control at its natural width; the language column, with stretch 1 against 0, takes
  // the rest.
  segmented_widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  appearance->addWidget(segmented_widget);
  choices->addLayout(appearance, 0);
  column->addLayout(choices);
  column->addSpacing(24);

  auto* footer = new QHBoxLayout;
  footer->addStretch(1);
  auto start = ui::components::button::Button::make("welcome-start", std::string(home_text(HomeText::Start)))
                   .variant(ui::components::button::ButtonVariant::Primary)
                   .size(ui::components::button::ButtonSize::Large)
                   .on_click([finish = record_.finish](QWidget&) { finish(true); });
  footer->addWidget(ui::components::button::into_widget(std::move(start)));
  column->addLayout(footer);

  // A child created under a visible parent stays hidden until show(), so the card gets its place
  // first and does not appear at a default spot.
  place_card();
  card_->show();
  if (!focused_id.isEmpty())
    if (auto* again = card_->findChild<QWidget*>(focused_id)) again->setFocus(Qt::OtherFocusReason);
}

// Centres the card with a width of at most 628 pixels: 580 visible plus 24 of rim on both sides.
// In a sheet 1000 wide that puts it at x = 186; one 500 wide is filled across.
void WelcomeSheet::place_card() {
  if (!card_) return;
  const int width = std::min(580 + 2 * SheetCard::kMargin, this->width());
  // Wrapped text makes the height depend on the width; a layout without that dependence reports
  // -1, and the size hint is used.
  const int height = card_->heightForWidth(width) > 0 ? card_->heightForWidth(width) : card_->sizeHint().height();
  // A card taller than the sheet starts at y = 0, so the header with Skip stays in view.
  card_->setGeometry((this->width() - width) / 2, std::max(0, (this->height() - height) / 2), width, height);
}

void WelcomeSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), to_qcolor(colors().scrim));
}

void WelcomeSheet::mousePressEvent(QMouseEvent* event) { event->accept(); }

void WelcomeSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // Before the first apply() there is no `finish` to call.
    if (record_.finish) record_.finish(false);
    return;
  }
  QWidget::keyPressEvent(event);
}

void WelcomeSheet::resizeEvent(QResizeEvent*) { place_card(); }

}  // namespace shell::home::view
