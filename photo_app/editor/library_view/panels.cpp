/*
 * Builds the four panels around the photo library: a sidebar of sources, an info panel for the
 * current photo, a header with search, filters, sort and view switch, and a status bar. Each keeps
 * a reference to one shared Editor and connects its changed signal to its own sync(), which reads
 * the editor's state into the widgets. The first three turn that state into a key string and
 * rebuild their rows or chips only when the key differs from the last one. Changes travel the
 * other way: a control's handler hands a function or command to the editor, and the panel follows
 * when the editor reports the change. Handlers hold ids and values rather than references into the
 * library, because they can run long after the state they were built from has moved on.
 */
#include "photo_app/editor/library_view/panels.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "photo_app/editor/commands/action_registry.h"
#include "photo_app/editor/commands/album_commands.h"
#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/library_panel_commands.h"
#include "photo_app/editor/commands/photo_commands.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/panels/develop_rows.h"
#include "photo_app/editor/smart_rules.h"
#include "photo_app/editor/library_view/formatters.h"
#include "photo_app/editor/library_view/panel_models.h"
#include "photo_app/editor/listeners/menus.h"
#include "photo_app/editor/listeners/sidebar_rows.h"
#include "photo_app/editor/map/map_widget.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/choosers.h"
#include "photo_app/editor/window/element_builders.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/library/albums.h"
#include "photo_app/library/photo.h"
#include "photo_app/settings/looks.h"
#include "shell/settings/change.h"
#include "shell/settings/setters.h"
#include "ui/tour/anchors.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/looks.h"
#include "ui/components/menu.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"
#include "ui/widgets/icon_button.h"
#include "ui/fit/fit_label.h"
#include "ui/components/text_style.h"

namespace photo_app::editor::library_view {

namespace uc = ui::components;
namespace lib = photo_app::library;

namespace {

// Passes the length along, because a string_view need not end in a null character. The bytes are
// read as UTF-8.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QString tr_text(LibraryText id) { return qs(text_of(id)); }

// Outside text (names, keywords, paths) as plain text.
QLabel* plain_label(const QString& text, QWidget* parent) {
  // QLabel guesses the format by default, so a keyword or file name that holds HTML tags would be
  // rendered as rich text. The explicit format shows such characters as they were typed.
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The label is disabled so that it is drawn in the palette's disabled text colour. That gives the
// muted look without a style sheet and follows the palette in use.
QLabel* heading(LibraryText id, QWidget* parent) {
  QLabel* label = plain_label(tr_text(id), parent);
  label->setContentsMargins(16, 12, 16, 4);
  QFont f = label->font();
  f.setPixelSize(12);
  label->setFont(f);
  label->setEnabled(false);
  return label;
}

// Hands a change to update_editor as a function of the editor. The functions given to it here
// capture plain values and no widgets, since the change may rebuild the panel that holds the
// control it came from.
void run(Editor& editor, EditorBody body) { update_editor(&editor, body); }

// A rule chip: a pill 26 px high, which its row also measures it by.
class RuleChipButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QSize sizeHint() const override { return {QPushButton::sizeHint().width(), 26}; }
};

// Empties a rebuilt column. The rows go later, not at once: the change that
// rebuilds it may come from one of them (Return in an input, a click) while
// that control is still inside its own event. They leave the window in one
// holder: a widget taken out of a window walks the window's whole focus
// chain, so once for the holder rather than once for each row.
void clear_rows(QLayout* layout) {
  // Made only when the first widget turns up, so a layout that is empty or holds nothing but
  // spacers needs no holder.
  QWidget* holder = nullptr;
  // takeAt(0) moves the remaining items up and returns null once the layout is empty, which ends
  // the loop. It also hands over the item, hence the delete below. Deleting the item does not
  // delete its widget, which lives on under the holder.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* row = item->widget()) {
      row->hide();
      if (!holder) {
        // The holder starts inside the same window as the rows, so moving a row into it is a move
        // within the window. Only the holder itself leaves the window, after the loop.
        holder = new QWidget(layout->parentWidget());
        holder->hide();
      }
      row->setParent(holder);
    }
    delete item;
  }
  if (holder) {
    holder->setParent(nullptr);
    holder->deleteLater();
  }
}

// A sidebar row's 15 px icon in the muted text colour; presses go to the row.
class RowIcon : public QWidget {
 public:
  // The property is set from path_, not path: by the time the body runs, path has been moved from.
  RowIcon(std::string path, QWidget* parent) : QWidget(parent), path_(std::move(path)) {
    setObjectName(QStringLiteral("icon"));
    setProperty("lf_icon", qs(path_));
    setFixedSize(15, 15);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The colour is looked up at each paint rather than kept, so a change of palette needs only a
    // repaint here.
    QPainter p(this);
    uc::paint_icon(p, QRectF(rect()), path_, uc::to_qcolor(uc::current_palette().text_secondary));
  }

 private:
  std::string path_;
};

// Shared by two places that must agree: the height each row button is given and the height a
// RowBlock reserves for rows it has not made yet.
constexpr int kSourceRowHeight = 32;
// Up to this many rows, a rebuild makes them all at once.
constexpr std::size_t kRowsMadeAtOnce = 512;

// A source row's button: a rounded tint behind the row, in the accent's tint
// when it is the current source and in the hover colour under the mouse. It
// paints itself rather than taking a style sheet: a sheet gives the button
// and each widget in it a style of its own to set up, thousands of times
// over for a library's folders.
class SourceRowButton : public QPushButton {
 public:
  // WA_Hover makes Qt repaint the button when the mouse enters or leaves it. The paint code
  // depends on that, since it reads underMouse() and nothing else here asks for a repaint.
  explicit SourceRowButton(QWidget* parent) : QPushButton(parent) { setAttribute(Qt::WA_Hover); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The tint is inset by 6 px on either side: in a row 240 px wide it runs from 6 to 234. The
    // button itself still takes clicks over its full width.
    const QRectF area = QRectF(rect()).adjusted(6, 0, -6, 0);
    const uc::Palette& palette = uc::current_palette();
    if (underMouse() || isChecked()) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      // Hover wins over the current row's tint, so the current row also changes colour while the
      // mouse is on it.
      p.setBrush(uc::to_qcolor(underMouse() ? palette.hover : palette.accent_tint));
      p.drawRoundedRect(area, 6, 6);
    }
    // The base class's painting is not called, so the focus frame has to be drawn here. The window
    // attribute is set when the focus was moved by the keyboard, so a row focused by a mouse click
    // shows no frame.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = area.toAlignedRect();
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
  }
};

// A source row: its icon, text and count, the current row tinted.
QPushButton* source_button(const SourceRow& row, QWidget* parent) {
  auto* button = new SourceRowButton(parent);
  button->setObjectName(qs(row.id));
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedHeight(kSourceRowHeight);
  button->setCheckable(true);
  button->setChecked(row.current);
  // The order of the layout is icon, text, count. The text has the only stretch, which pushes the
  // count to the right edge and leaves room for a fold button that the caller may append after it.
  auto* layout = new QHBoxLayout(button);
  layout->setContentsMargins(static_cast<int>(row.left_padding), 0, 12, 0);
  layout->setSpacing(8);
  QLabel* text = plain_label(qs(row.text), button);
  text->setObjectName(QStringLiteral("text"));
  QLabel* count = plain_label(QString::number(row.count), button);
  count->setObjectName(QStringLiteral("count"));
  layout->addWidget(new RowIcon(row.icon, button));
  layout->addWidget(text, 1);
  layout->addWidget(count);
  // A folder's path is shown as it is, never read as markup.
  if (row.tip) uc::attach_tip(button, uc::Tip::titled(*row.tip));
  return button;
}

// Spells out what the sidebar compares to decide whether a row has changed. The last field is -1
// for a row without a fold button, 0 for an open folder and 1 for a folded one. A row field that
// can change on its own must be part of this text, or the sidebar keeps showing the old row.
std::string row_key(const SourceRow& r) {
  return fmt::format("{}|{}|{}|{}|{}|{};", r.id, r.text, r.count, r.current, r.left_padding, r.folded ? int(*r.folded) : -1);
}

QToolButton* tool_button(const char* id, const QString& text, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  // Some callers pass an empty id and set a numbered object name afterwards, as the stars and
  // flags do.
  button->setObjectName(QString::fromLatin1(id));
  button->setText(text);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// The looks menu's entries: (key, name) of the built-in looks, then of the
// saved ones as "user:{position}".
std::vector<std::pair<std::string, std::string>> look_choices(const Editor& editor) {
  std::vector<std::pair<std::string, std::string>> choices;
  for (const settings::BuiltinLook& look : settings::builtin_looks())
    choices.emplace_back(look.id, look.id.empty() ? text_of(LibraryText::Look) : std::string(uc::look_display_name(look.id)));
  // The key holds a position, not a name: the first saved look is "user:0", the third "user:2".
  // Such a key fits only the list as it stands now, so the menu must ask for the choices again
  // rather than keep them.
  for (std::size_t i = 0; i < editor.store.looks.size(); ++i)
    choices.emplace_back("user:" + std::to_string(i), editor.store.looks[i].name);
  return choices;
}

}  // namespace

// --- Sources sidebar -------------------------------------------------------------------

// A block with a 1 px rule in the border colour along its top.
class TopRuled : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), uc::to_qcolor(uc::current_palette().border));
  }
};

SourcesSidebar::SourcesSidebar(Editor& editor, window::MainWindow* window, QWidget* parent)
    : QWidget(parent), editor_(editor), window_(window) {
  setObjectName(QStringLiteral("sources"));
  ui::components::tour::make_tour_anchor(this, "sources");
  setFixedWidth(248);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* scroll = new QScrollArea(this);
  // Set before the connections below, because make_rows_near_view() and eventFilter() both read
  // scroll_.
  scroll_ = scroll;
  scroll->setObjectName(QStringLiteral("sources-scroll"));
  // Gives sections_ the viewport's width, so the rows fill the sidebar and no horizontal scrolling
  // is needed.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setBackgroundRole(QPalette::Window);
  sections_ = new QWidget(scroll);
  new QVBoxLayout(sections_);
  sections_->layout()->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(sections_);
  // Rows are made when the view comes near them, and three things can bring that about: scrolling,
  // a change of the content's height (rangeChanged) and a resize of the viewport, which the event
  // filter catches.
  connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { make_rows_near_view(); });
  connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { make_rows_near_view(); });
  scroll->viewport()->installEventFilter(this);
  column->addWidget(scroll, 1);
  auto* footer = new TopRuled(this);
  auto* footer_row = new QHBoxLayout(footer);
  footer_row->setContentsMargins(12, 12, 12, 12);
  import_ = uc::button::into_widget(import_button(), footer);
  footer_row->addWidget(import_);
  column->addWidget(footer);
  connect(&editor_, &Editor::changed, this, &SourcesSidebar::sync);
  // Comes last because sync() uses import_, scroll_ and sections_, which all have to exist by
  // then. This first call builds the rows if a library is already open.
  sync();
}

// Describes the button in the language of the moment. The constructor makes the widget from it,
// and sync() applies a new description when the label's text no longer matches.
uc::button::Button SourcesSidebar::import_button() {
  namespace ub = uc::button;
  return ub::Button::make("import", text_of(LibraryText::ImportPhotos))
      .icon("icons/image-plus.svg")
      .size(ub::ButtonSize::Medium)
      .variant(ub::ButtonVariant::Secondary)
      .full_width(true)
      .key_binding("secondary-shift-i")
      .tip(uc::Tip::titled(text_of(LibraryText::ImportPhotos)).with_detail(text_of(LibraryText::ImportTip)))
      .on_click([this](QWidget&) {
        // The sidebar can be made without a window; the button then does nothing.
        if (window_) window::choose_import_sources(*window_);
      });
}

// A block of sidebar rows that makes its row buttons when it first comes
// near the view; until then it only takes their height. A library's
// thousands of folders would otherwise each be made, laid out, shown and
// dropped again at every rebuild.
class SourcesSidebar::RowBlock : public QWidget {
 public:
  using MakeRow = std::function<QPushButton*(const SourceRow&, QWidget*)>;
  // Takes its rows by value because it may make them long after sync() has returned and its model
  // is gone. The height is set at once: 64 rows of 32 px reserve 2048 px, so the scroll range and
  // the position of later blocks are right before any button exists.
  RowBlock(std::vector<SourceRow> rows, MakeRow make, QWidget* parent)
      : QWidget(parent), rows_(std::move(rows)), make_(std::move(make)) {
    setFixedHeight(static_cast<int>(rows_.size()) * kSourceRowHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
  }
  void make_rows() {
    // Called again on every scroll step for blocks near the view, so all calls after the first
    // must cost nothing. The rows fill exactly the height already reserved, so making them moves
    // nothing below.
    if (made_) return;
    made_ = true;
    for (const SourceRow& row : rows_) {
      QPushButton* button = make_(row, this);
      layout()->addWidget(button);
      // Buttons made while the block is still hidden appear together with it. A child added to a
      // parent that is already on screen has to be shown itself.
      if (isVisible()) button->show();
    }
  }

 private:
  std::vector<SourceRow> rows_;
  MakeRow make_;
  bool made_ = false;
};

// Compares a key of the whole sidebar with the last one shown, and on a difference builds a new
// column, swaps it in and makes the rows near the view. The button's text is refreshed ahead of
// the early returns, so it follows the language even when no row changes.
void SourcesSidebar::sync() {
  // Its texts in the language shown now.
  if (import_->record().label != text_of(LibraryText::ImportPhotos)) import_->apply(import_button());
  if (!editor_.library) {
    // Without a library the rows last built stay where they are. The emptied key cannot match a
    // real one, which is never empty, so the next library is sure to build the rows anew.
    shown_.clear();
    return;
  }
  const bool advanced = editor_.host().preferences().advanced;
  // The model is a local of this call. Whatever must outlive it is copied, the rows into their
  // blocks and the row's values into the handlers.
  const SidebarModel model = sidebar_model(*editor_.library, editor_.folder_toggles, advanced);
  // The rows' colours are the appearance's: a change of it builds them again.
  std::string key = std::to_string(advanced) + std::to_string(model.show_smart_section) +
                    std::to_string(uc::current_palette().dark);
  // The '#' before each section keeps them apart in the key, so that a row which moved from one
  // section to the next does not leave the key as it was.
  for (const auto* rows : {&model.library_rows, &model.folder_rows, &model.album_rows, &model.smart_rows, &model.keyword_rows}) {
    key += '#';
    for (const SourceRow& r : *rows) key += row_key(r);
  }
  if (key == shown_) return;
  shown_ = std::move(key);
  const std::size_t rows = model.library_rows.size() + model.folder_rows.size() + model.album_rows.size() +
                           model.smart_rows.size() + model.keyword_rows.size();

  // Rebuilt as a whole, outside the window, and put in as one widget: a row
  // made inside the window takes its place there on its own (its show, its
  // repaint, each checked against all its siblings), and each leaving it
  // walks the window's focus chain; a library has thousands of folders.
  auto* built = new QWidget;
  auto* layout = new QVBoxLayout(built);
  layout->setContentsMargins(0, 0, 0, 16);
  layout->setSpacing(0);
  // The rows sit in blocks of a few dozen: whenever a widget repaints, the
  // window compares it with each widget after it under the same parent, and
  // after each of its parents; among thousands of siblings that grows with
  // the square of the rows. A large library's blocks make their rows as
  // they come near the view.
  constexpr std::size_t kRowsPerBlock = 64;
  // The blocks keep a copy of this function and call it after sync() has returned, for instance
  // during a scroll. It may therefore capture this, but no local of sync() by reference.
  const auto make_row = [this](const SourceRow& row, QWidget* block) {
    QPushButton* button = source_button(row, block);
    connect(button, &QPushButton::clicked, this, [this, source = row.source, button] {
      // A click toggles a checkable button, so clicking the current row would clear its tint. The
      // source would be the same as before, the key would match and no rebuild would put the tint
      // back, so it is set again here.
      button->setChecked(true);
      run(editor_, [source](Editor& e) { set_source(e, source); });
    });
    // The fold button comes last, after the count; its click is its own.
    if (row.folded) {
      // Only a row whose source is a folder may have folded set: std::get throws for any other
      // kind of source.
      const std::int64_t id = std::get<lib::Source::Folder>(row.source.kind).id;
      button->layout()->addWidget(ui::widgets::into_widget(
          ui::widgets::IconButton::make("fold-" + std::to_string(id),
                                        *row.folded ? "icons/chevron-right.svg" : "icons/chevron-down.svg")
              .tooltip(text_of(*row.folded ? LibraryText::ShowFoldersInside : LibraryText::HideFoldersInside))
              .on_click([this, id](QWidget&) { run(editor_, [id](Editor& e) { commands::toggle_folder(e, id); }); }),
          button));
    }
    // Folder and album rows carry their right-click menus.
    if (row.menu_path)
      listeners::install_context_menu(button, [this, id = row.id, path = *row.menu_path](QWidget* parent) {
        return listeners::folder_menu(parent, id, listeners::EditorRef(&editor_), path);
      });
    else if (row.album)
      listeners::install_context_menu(button, [this, id = row.id, album = *row.album, name = row.album_name](QWidget* parent) {
        return listeners::album_menu(parent, id, listeners::EditorRef(&editor_), album, name);
      });
    return button;
  };
  // The old blocks live on until their column is deleted. Forgetting them here means that
  // make_rows_near_view() sees the new blocks alone and never a pointer to a deleted one.
  blocks_.clear();
  auto add_rows = [&](const std::vector<SourceRow>& rows) {
    // Cuts the rows into runs of at most 64: 150 rows give blocks of 64, 64 and 22. An empty
    // section gives no block at all.
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerBlock) {
      const std::size_t end = std::min(rows.size(), first + kRowsPerBlock);
      auto* block = new RowBlock(std::vector<SourceRow>(rows.begin() + static_cast<std::ptrdiff_t>(first),
                                                        rows.begin() + static_cast<std::ptrdiff_t>(end)),
                                 make_row, built);
      layout->addWidget(block);
      blocks_.push_back(block);
    }
  };
  auto add_header = [&](LibraryText title, ui::widgets::IconButton add) {
    auto* header = new QWidget(built);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 8, 0);
    // The heading takes all the spare width, which puts the add button at the right edge.
    row->addWidget(heading(title, header), 1);
    row->addWidget(ui::widgets::into_widget(std::move(add), header));
    layout->addWidget(header);
  };
  auto add_empty = [&](LibraryText text) {
    QLabel* label = plain_label(tr_text(text), built);
    label->setWordWrap(true);
    label->setContentsMargins(16, 4, 16, 8);
    label->setEnabled(false);
    layout->addWidget(label);
  };

  layout->addWidget(heading(LibraryText::SectionLibrary, built));
  add_rows(model.library_rows);
  using ui::widgets::IconButton;
  add_header(LibraryText::Folders, IconButton::make("add-folder", "icons/folder-plus.svg")
                                       .tooltip(text_of(LibraryText::ImportPhotos))
                                       .on_click([this](QWidget&) {
                                         if (window_) window::choose_import_sources(*window_);
                                       }));
  if (model.folder_rows.empty()) add_empty(LibraryText::FoldersEmpty);
  add_rows(model.folder_rows);
  // "add-album" is the New Album action's button, so its tip shows the
  // action's keys; without the window's actions it opens the sheet itself.
  IconButton add_album = IconButton::make("add-album", "icons/plus.svg").tooltip(text_of(LibraryText::NewAlbum));
  const auto* actions = window_ ? window_->services().actions.data() : nullptr;
  // The window's actions work on one editor. If that is not this sidebar's editor, the action
  // would open its sheet in the wrong one, so the button then gets a click handler of its own.
  if (actions && actions->editor() == &editor_)
    add_album.action_ = actions->action(commands::PhotoAction::NewAlbum);
  else
    add_album.on_click_ = [this](QWidget&) {
      run(editor_, [](Editor& e) { commands::open_name_sheet(e, commands::NamePurpose::NewAlbum); });
    };
  add_header(LibraryText::Albums, std::move(add_album));
  if (model.album_rows.empty()) add_empty(LibraryText::AlbumsEmpty);
  add_rows(model.album_rows);
  if (model.show_smart_section) {
    add_header(LibraryText::SmartAlbums, IconButton::make("add-smart", "icons/plus.svg")
                                             .tooltip(text_of(LibraryText::NewSmartAlbum))
                                             .on_click([this](QWidget&) {
                                               run(editor_, [](Editor& e) {
                                                 commands::open_name_sheet(e, commands::NamePurpose::NewSmartAlbum);
                                               });
                                             }));
    add_rows(model.smart_rows);
  }
  if (!model.keyword_rows.empty()) {
    layout->addWidget(heading(LibraryText::Keywords, built));
    add_rows(model.keyword_rows);
  }
  // Takes up the height left over when the rows are shorter than the view, so that they stay at
  // the top instead of spreading out.
  layout->addStretch(1);
  // The old rows go later, not at once: the change that rebuilt them may
  // come from one of them while it is still inside its own event.
  if (rows_) {
    sections_->layout()->removeWidget(rows_);
    rows_->hide();
    rows_->setParent(nullptr);
    rows_->deleteLater();
  }
  rows_ = built;
  sections_->layout()->addWidget(rows_);
  // Laid out at its size before it shows, so that where the blocks lie, and
  // so which of them are near the view, is known at once.
  rows_->ensurePolished();
  // The column is at least as tall as the area it goes into: a column that asks for 900 px in an
  // area of 1200 px gets 1200.
  rows_->resize(sections_->width(), std::max(rows_->sizeHint().height(), sections_->height()));
  window::show_in_one_repaint(rows_, [this, all = rows <= kRowsMadeAtOnce] {
    // Up to 512 rows, each block is filled before the column shows, so the rows appear with it.
    // From 513 on, only the blocks near the view are filled, by the call after show(). For a short
    // list that call finds its blocks already made.
    if (all)
      for (RowBlock* block : blocks_) block->make_rows();
    rows_->show();
    make_rows_near_view();
  });
}

// Fills the blocks that touch a band around the view; blocks already filled are passed over
// quickly, so it can be called as often as needed. With the view at 3000 px and 600 px high, the
// band runs from 1200 to 5400: a block from 4096 to 6144 is made, one that starts at 6144 is not.
void SourcesSidebar::make_rows_near_view() {
  if (blocks_.empty()) return;
  // The view and three of its heights on either side, so that scrolling and
  // moving the focus row by row find rows already made.
  const int top = scroll_->verticalScrollBar()->value();
  // A viewport that has no height yet counts as one row high, so the band is never empty.
  const int height = std::max(scroll_->viewport()->height(), kSourceRowHeight);
  const int from = top - 3 * height, to = top + 4 * height;
  for (RowBlock* block : blocks_) {
    // Measured from the top of sections_, the widget being scrolled, so it is in the same terms as
    // the scroll bar's value.
    const int y = block->mapTo(sections_, QPoint(0, 0)).y();
    if (y + block->height() >= from && y <= to) block->make_rows();
  }
}

bool SourcesSidebar::eventFilter(QObject* watched, QEvent* event) {
  // A taller viewport can uncover blocks without any change of the scroll position. The event is
  // only observed here and goes on to the viewport as usual.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) make_rows_near_view();
  return QWidget::eventFilter(watched, event);
}

// --- Info panel -------------------------------------------------------------------------

InfoPanel::InfoPanel(Editor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  // The panel has a fixed width and a scroll area without a horizontal bar, so each part of it
  // must wrap or cut its text to fit.
  setObjectName(QStringLiteral("info-panel"));
  setFixedWidth(280);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("info-scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setBackgroundRole(QPalette::Window);
  content_ = new QWidget(scroll);
  new QVBoxLayout(content_);
  scroll->setWidget(content_);
  column->addWidget(scroll);
  connect(&editor_, &Editor::changed, this, &InfoPanel::sync);
  sync();
}

// Rebuilds the panel only when one of the values in the key changes. Any other change of the
// editor leaves the widgets alone, and with them the focus and the text being typed in an input.
void InfoPanel::sync() {
  // Stays empty without a library. The first sync() of a panel without one therefore does nothing,
  // while closing a library gives an empty key that differs from the old one and clears the panel.
  std::string key;
  if (editor_.library) {
    const std::optional<std::int64_t> current = editor_.library->current;
    const lib::Album* smart = shown_smart_album(*editor_.library);
    // Holds what the panel's content depends on: the current photo (0 for none), the revision of
    // the entries, the number of keywords, the appearance, whether anything is selected, and the
    // shown smart album with its rules as JSON. Something new shown in the panel needs a value
    // here that changes with it.
    key = fmt::format("{}:{}:{}:{}:{}:{}", current.value_or(0), editor_.library->entries_revision,
                      editor_.library->keywords.size(), uc::current_palette().dark, !editor_.library->selected.empty(),
                      smart ? std::to_string(smart->id) + lib::rules_to_json(smart->rules) : std::string());
  }
  if (key == shown_) return;
  // Stored before the rebuild, so that a sync() with the same key arriving while the rebuild runs
  // returns at once.
  shown_ = std::move(key);
  rebuild();
}

// Empties the content and fills it again from top to bottom. Three cases differ: no library leaves
// it empty; no current photo gives a note, with the quick fixes if photos are selected and the
// rules if a smart album is shown; a current photo gives the full panel.
void InfoPanel::rebuild() {
  QLayout* old = content_->layout();
  clear_rows(old);
  auto* layout = static_cast<QVBoxLayout*>(old);
  layout->setContentsMargins(16, 12, 16, 16);
  layout->setSpacing(4);
  if (!editor_.library) {
    layout->addStretch(1);
    return;
  }
  const lib::Album* smart = shown_smart_album(*editor_.library);
  // Records which smart album the rule inputs about to be built belong to, or none. This happens
  // ahead of the early return below, because those inputs are also built when there is no current
  // photo.
  editor_.rule_inputs_album = smart ? std::optional(smart->id) : std::nullopt;
  if (!editor_.library->current) {
    layout->addWidget(plain_label(tr_text(LibraryText::NoPhotoSelected), content_));
    if (!editor_.library->selected.empty()) add_quick_fixes(layout);
    if (smart) add_smart_rules(layout, *smart);
    layout->addStretch(1);
    return;
  }
  const std::int64_t id = *editor_.library->current;
  lib::Result<lib::Photo> loaded = lib::load_photo_row(editor_.library->catalog, id);
  // A photo whose record cannot be read shows empty inputs that store only
  // what the user then types: an empty refill never overwrites the title.
  lib::Photo photo = loaded ? std::move(*loaded) : lib::Photo{};

  // One line, cut with "…": a long name must not widen the panel past its
  // width, which cut every row at the right.
  auto* name = new map::ElidedLabel(content_);
  name->setObjectName(QStringLiteral("info-name"));
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  const QString full_name = qs(tile_name(photo.file_name, photo.copy_name));
  name->set_full_text(full_name);
  name->setAccessibleName(full_name);
  layout->addWidget(name);
  if (loaded) {
    auto* facts = new QWidget(content_);
    auto* grid = new QGridLayout(facts);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->setColumnStretch(1, 1);
    // The row number moves on in the value's addWidget call, after the label has used it, so a
    // label and its value land in the same row.
    int r = 0;
    for (const FactRow& fact : fact_rows(photo)) {
      QLabel* label = plain_label(tr_text(fact.label), facts);
      label->setEnabled(false);
      QLabel* value = plain_label(qs(fact.value), facts);
      value->setWordWrap(true);
      // Long paths are cut by the panel's width rather than widening it.
      value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      grid->addWidget(label, r, 0, Qt::AlignTop);
      grid->addWidget(value, r++, 1);
    }
    layout->addWidget(facts);
    if (photo.position) {
      auto* map = new QPushButton(tr_text(LibraryText::ShowOnMap), content_);
      map->setObjectName(QStringLiteral("open-map"));
      map->setToolTip(tr_text(LibraryText::ShowOnMapTip));
      map->setCursor(Qt::PointingHandCursor);
      // Handed to the desktop's browser without waiting for it.
      connect(map, &QPushButton::clicked, this, [address = map_address(photo.position->lat, photo.position->lon)] {
        QDesktopServices::openUrl(QUrl(qs(address)));
      });
      layout->addSpacing(4);
      layout->addWidget(map, 0, Qt::AlignLeft);
    }
  }

  // Stars and flags.
  auto* marks = new QWidget(content_);
  auto* marks_row = new QHBoxLayout(marks);
  marks_row->setContentsMargins(0, 10, 0, 0);
  marks_row->setSpacing(1);
  const int rating = photo.meta.rating;
  for (int n = 1; n <= 5; ++n) {
    // Stars up to the rating are filled: a rating of 3 shows three filled and two hollow ones, a
    // rating of 0 five hollow ones.
    QToolButton* star = tool_button("", n <= rating ? QStringLiteral("★") : QStringLiteral("☆"), {}, marks);
    star->setObjectName(QStringLiteral("info-stars-%1").arg(n));
    connect(star, &QToolButton::clicked, this, [this, n, rating] {
      // Clicking the star that equals the rating clears it. With a rating of 3, the third star
      // sets 0, the second sets 2 and the fifth sets 5. The rating compared is the one the stars
      // were built with.
      run(editor_, [stars = std::uint8_t(rating == n ? 0 : n)](Editor& e) { set_rating(e, stars); });
    });
    marks_row->addWidget(star);
  }
  marks_row->addSpacing(10);
  const struct {
    int value;
    lib::Flag flag;
    const char* glyph;
    LibraryText tip;
  } flags[] = {{1, lib::Flag::Pick, "⚑", LibraryText::Pick},
               {2, lib::Flag::Reject, "✕", LibraryText::NotUsed},
               {0, lib::Flag::None, "–", LibraryText::ClearTheFlag}};
  for (const auto& f : flags) {
    QToolButton* button = tool_button("", QString::fromUtf8(f.glyph), tr_text(f.tip), marks);
    button->setObjectName(QStringLiteral("flag-%1").arg(f.value));
    button->setCheckable(true);
    // The button that clears the flag is never shown as chosen, not even for a photo without a
    // flag: it is a command rather than a state.
    button->setChecked(f.value != 0 && photo.meta.flag == f.flag);
    connect(button, &QToolButton::clicked, this, [this, flag = f.flag] {
      run(editor_, [flag](Editor& e) { commands::flag_photos(e, flag); });
    });
    marks_row->addWidget(button);
  }
  marks_row->addStretch(1);
  layout->addWidget(marks);

  // Colour labels.
  auto* labels = new QWidget(content_);
  auto* labels_row = new QHBoxLayout(labels);
  labels_row->setContentsMargins(0, 8, 0, 0);
  labels_row->setSpacing(8);
  const uc::Palette& p = uc::current_palette();
  for (int n = 0; n <= 5; ++n) {
    auto* swatch = new QToolButton(labels);
    swatch->setObjectName(QStringLiteral("label-%1").arg(n));
    swatch->setFixedSize(20, 20);
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->setToolTip(qs(window::label_choice_text(n)));
    const QColor fill = uc::to_qcolor(n == 0 ? p.surface : uc::label_color(n));
    const bool chosen = static_cast<int>(photo.meta.label) == n;
    // The border is there for each swatch and merely transparent when not chosen, so choosing one
    // does not change the size of its fill. The radius of 10 px is half the swatch's 20 px, which
    // makes it a circle.
    swatch->setStyleSheet(QStringLiteral("QToolButton{background:%1;border-radius:10px;border:2px solid %2}")
                              .arg(fill.name(), chosen ? uc::to_qcolor(p.text).name() : QStringLiteral("transparent")));
    connect(swatch, &QToolButton::clicked, this,
            [this, n] { run(editor_, [n](Editor& e) { set_label(e, static_cast<lib::Label>(n)); }); });
    labels_row->addWidget(swatch);
  }
  labels_row->addStretch(1);
  layout->addWidget(labels);

  // Title and caption: stored when the input loses the focus or Enter is
  // pressed, and only after the user changed the text.
  auto text_input = [&](const char* id, LibraryText placeholder, const std::string& text, TextField field) {
    auto* input = new QLineEdit(qs(text), content_);
    input->setObjectName(QString::fromLatin1(id));
    input->setPlaceholderText(tr_text(placeholder));
    // Shared between the two handlers below, which outlive this function; a plain local would be
    // gone by the time they run. textEdited fires for the user's typing but not for text set by
    // code, so filling an input does not mark it as changed.
    auto edited = std::make_shared<bool>(false);
    connect(input, &QLineEdit::textEdited, this, [edited] { *edited = true; });
    connect(input, &QLineEdit::editingFinished, this, [this, input, edited, id, field] {
      // editingFinished can come twice for one edit, on Return and again when the focus leaves.
      // The flag is cleared before the store, so the same text is stored once.
      if (!*edited) return;
      *edited = false;
      run(editor_, [id, field, text = input->text().toStdString()](Editor& e) {
        e.meta_inputs_photo = e.library ? e.library->current : std::nullopt;
        set_title_or_caption(e, field, text);
      });
    });
    layout->addWidget(input);
  };
  layout->addSpacing(8);
  text_input("title-input", LibraryText::TitlePlaceholder, photo.meta.title, TextField::Title);
  text_input("caption-input", LibraryText::CaptionPlaceholder, photo.meta.caption, TextField::Caption);

  // Keywords: chips with a remove button, the input, suggestions.
  layout->addWidget(heading(LibraryText::Keywords, content_));
  if (photo.meta.keywords.empty()) {
    QLabel* none = plain_label(tr_text(LibraryText::NoKeywordsYet), content_);
    none->setWordWrap(true);
    none->setEnabled(false);
    layout->addWidget(none);
  }
  // The index serves only for the object name. The handler removes by the keyword's text, which
  // stays right when the list has changed since the chip was made.
  for (std::size_t i = 0; i < photo.meta.keywords.size(); ++i) {
    auto* chip = new QWidget(content_);
    auto* chip_row = new QHBoxLayout(chip);
    chip_row->setContentsMargins(0, 0, 0, 0);
    chip_row->addWidget(plain_label(qs(photo.meta.keywords[i]), chip), 1);
    QToolButton* remove = tool_button("", QStringLiteral("×"), tr_text(LibraryText::RemoveKeyword), chip);
    remove->setObjectName(QStringLiteral("kw-remove-%1").arg(i));
    connect(remove, &QToolButton::clicked, this, [this, keyword = photo.meta.keywords[i]] {
      run(editor_, [keyword](Editor& e) { commands::remove_keyword(e, keyword); });
    });
    chip_row->addWidget(remove);
    layout->addWidget(chip);
  }
  auto* keywords = new QLineEdit(content_);
  keywords->setObjectName(QStringLiteral("keywords-input"));
  keywords->setPlaceholderText(tr_text(LibraryText::AddKeywords));
  // Return is the only thing that stores here. Unlike the title and caption, text left in this
  // input is not stored when the focus moves away, and an empty input changes nothing.
  connect(keywords, &QLineEdit::returnPressed, this, [this, keywords] {
    const std::string text = keywords->text().toStdString();
    if (text.empty()) return;
    run(editor_, [text](Editor& e) { set_keywords(e, text); });
  });
  layout->addWidget(keywords);
  const std::vector<std::string> suggestions = keyword_suggestions(editor_.library->keywords, photo.meta.keywords);
  if (!suggestions.empty()) {
    layout->addWidget(heading(LibraryText::UsedBefore, content_));
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
      auto* button = new QPushButton(qs(suggestions[i]), content_);
      button->setObjectName(QStringLiteral("kw-suggest-%1").arg(i));
      button->setFlat(true);
      // A suggestion goes through set_keywords just as typed text does, so both ways of adding a
      // keyword behave alike.
      connect(button, &QPushButton::clicked, this,
              [this, keyword = suggestions[i]] { run(editor_, [keyword](Editor& e) { set_keywords(e, keyword); }); });
      layout->addWidget(button);
    }
  }
  add_quick_fixes(layout);
  if (smart) add_smart_rules(layout, *smart);
  layout->addStretch(1);
}

// Appends the quick fixes, the looks menu and a note to the layout it is given. rebuild() calls it
// with a current photo, and also without one when photos are selected. It reads no photo itself;
// its commands find their targets through the editor.
void InfoPanel::add_quick_fixes(QVBoxLayout* layout) {
  layout->addWidget(heading(LibraryText::QuickFixes, content_));
  auto* fixes = new panels::FlowRow(6, content_);
  for (const commands::QuickFixButton& fix : commands::quick_fix_buttons()) {
    auto* button = new QPushButton(qs(commands::text_of(fix.label)), fixes);
    button->setObjectName(qs(fix.id));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this,
            [this, fix = fix.fix] { listeners::quick_fix_clicked(listeners::EditorRef(&editor_), fix); });
    fixes->add(button);
  }
  layout->addWidget(fixes);

  // The looks menu lists the built-in looks, then the saved ones, each time
  // it opens; its trigger is a ruled box with the words and a chevron.
  const uc::Palette& palette = uc::current_palette();
  auto* looks = new uc::ClickBox(content_);
  looks->setObjectName(QStringLiteral("qf-looks"));
  uc::ClickBoxSpec spec;
  spec.hover_background = palette.hover;
  spec.pressed_background = palette.pressed;
  spec.text_color = palette.text;
  spec.icon_color = palette.text_secondary;
  spec.shadows = {{palette.border_strong, 0, 0, 0, 1}};
  spec.radius = 6;
  spec.label = tr_text(LibraryText::ApplyALook);
  spec.label_grows = true;
  spec.font = uc::font_for(uc::SMALL, looks->font());
  spec.icon = "icons/chevron-down.svg";
  spec.icon_size = 14;
  spec.icon_after_label = true;
  spec.align = Qt::AlignLeft | Qt::AlignVCenter;
  spec.padding_left = spec.padding_right = 10;
  spec.height = 28;
  looks->apply(std::move(spec));
  looks->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  uc::menu::attach_menu({looks}, "qf-looks-menu",
                        [this] { return listeners::look_menu(listeners::EditorRef(&editor_), look_choices(editor_)); });
  layout->addSpacing(4);
  layout->addWidget(looks);
  QLabel* note = plain_label(tr_text(LibraryText::AppliesToSelected), content_);
  note->setWordWrap(true);
  note->setEnabled(false);
  layout->addWidget(note);
}

// Appends the chip rows and text inputs for one smart album. The album belongs to the library and
// may change or go away before a control is used, so the handlers keep its id and not the
// reference.
void InfoPanel::add_smart_rules(QVBoxLayout* layout, const lib::Album& album) {
  auto* section = new QWidget(content_);
  section->setObjectName(QStringLiteral("smart-rules"));
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(12);
  column->addWidget(plain_label(tr_text(LibraryText::SmartAlbumRules), section));
  QLabel* about = plain_label(tr_text(LibraryText::SmartAlbumRulesText), section);
  about->setWordWrap(true);
  about->setEnabled(false);
  column->addWidget(about);
  const uc::Palette& p = uc::current_palette();
  // The radius of 13 px is half the chip's height of 26 px, which gives round ends; the two
  // numbers have to change together. The colours are written with their alpha, so a translucent
  // tint stays translucent in the style sheet.
  const QString chip_style =
      QStringLiteral("QPushButton{border:none;border-radius:13px;padding:0 10px;background:%1;color:%2}"
                     "QPushButton:hover{color:%3}QPushButton:checked{background:%4;color:%3}")
          .arg(uc::to_qcolor(p.surface).name(QColor::HexArgb), uc::to_qcolor(p.text_secondary).name(QColor::HexArgb),
               uc::to_qcolor(p.text).name(QColor::HexArgb), uc::to_qcolor(p.accent_tint).name(QColor::HexArgb));
  // Makes one titled block in the section and returns its layout, to which the caller adds the
  // chips or the input below the title.
  auto rule_row = [&](LibraryText label) {
    auto* row = new QWidget(section);
    auto* rows = new QVBoxLayout(row);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    QLabel* title = plain_label(tr_text(label), row);
    title->setEnabled(false);
    rows->addWidget(title);
    column->addWidget(row);
    return rows;
  };
  for (const RuleRow& row : rule_rows(album.rules)) {
    auto* chips = new panels::FlowRow(6, section);
    for (const RuleChip& chip : row.chips) {
      auto* button = new RuleChipButton(qs(chip.label), chips);
      button->setObjectName(qs(chip.id));
      button->setCheckable(true);
      button->setChecked(chip.selected);
      button->setFixedHeight(26);
      button->setCursor(Qt::PointingHandCursor);
      button->setStyleSheet(chip_style);
      connect(button, &QPushButton::clicked, this, [this, button, id = album.id, change = chip.change] {
        // Clicking a chip that is already chosen would toggle it off. If the rules come out the
        // same, the panel's key does not change and nothing rebuilds the chip, so it is checked
        // again here.
        button->setChecked(true);
        run(editor_, [id, change](Editor& e) { change_smart_rules(e, id, change); });
      });
      chips->add(button);
    }
    rule_row(row.label)->addWidget(chips);
  }
  // The two text rules: stored on Return or when the input is left, and only
  // after the user changed the text.
  auto text_rule = [&](LibraryText label, const char* id, LibraryText placeholder, const std::string& text, RuleText rule) {
    auto* input = new QLineEdit(qs(text), section);
    input->setObjectName(QString::fromLatin1(id));
    input->setPlaceholderText(tr_text(placeholder));
    auto edited = std::make_shared<bool>(false);
    connect(input, &QLineEdit::textEdited, this, [edited] { *edited = true; });
    connect(input, &QLineEdit::editingFinished, this, [this, input, edited, rule, album = album.id] {
      if (!*edited) return;
      *edited = false;
      run(editor_, [rule, album, text = input->text().toStdString()](Editor& e) {
        // set_smart_rule_text is given no album, so the one this input was built for is named
        // first. By the time the input is left, the field may hold another album or none.
        e.rule_inputs_album = album;
        set_smart_rule_text(e, rule, text);
      });
    });
    rule_row(label)->addWidget(input);
  };
  text_rule(LibraryText::RuleKeyword, "rule-keyword-input", LibraryText::RuleKeywordPlaceholder, album.rules.keyword,
            RuleText::Keyword);
  text_rule(LibraryText::RuleCamera, "rule-camera-input", LibraryText::RuleCameraPlaceholder, album.rules.camera,
            RuleText::Camera);
  layout->addWidget(section);
}

// --- Header bar ---------------------------------------------------------------------------

HeaderBar::HeaderBar(Editor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(QStringLiteral("library-header"));
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(12, 8, 12, 8);
  rows->setSpacing(8);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  rows->addLayout(row);
  // The first row always keeps the search, chips and swatches. The sort button and view switch,
  // held together in tail_, move between the two rows as the width allows.
  first_row_ = row;
  second_row_ = new QHBoxLayout;
  second_row_->setSpacing(12);
  second_row_->addStretch(1);
  rows->addLayout(second_row_);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("search"));
  search_->setFixedWidth(240);
  search_->setPlaceholderText(tr_text(LibraryText::SearchPlaceholder));
  search_->setClearButtonEnabled(true);
  // Each change of the text runs the query again; selection and current
  // photo stay.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    run(editor_, [text = text.toStdString()](Editor& e) {
      // The library may have been closed by the time the change runs, in which case there is
      // nothing to search.
      if (!e.library) return;
      e.library->filter.search = text;
      // A search changes no count of the sidebar: only the list is queried.
      reload_photo_list(*e.library);
      e.notify();
    });
  });
  row->addWidget(search_);
  auto* chips = new QWidget(this);
  chips->setObjectName(QStringLiteral("filters"));
  ui::components::tour::make_tour_anchor(chips, "filters");
  chips_ = new QHBoxLayout(chips);
  chips_->setContentsMargins(0, 0, 0, 0);
  chips_->setSpacing(6);
  row->addWidget(chips);

  // The colour-label swatches: only that label, or every photo again.
  auto* swatches = new QWidget(this);
  swatches->setObjectName(QStringLiteral("label-filters"));
  auto* swatch_row = new QHBoxLayout(swatches);
  swatch_row->setContentsMargins(0, 0, 0, 0);
  swatch_row->setSpacing(4);
  for (std::uint8_t n = 0; n <= 5; ++n) {
    auto* swatch = new QToolButton(swatches);
    swatch->setObjectName(qs(label_swatch_id(n)));
    swatch->setFixedSize(18, 18);
    swatch->setCheckable(true);
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->setToolTip(qs(window::label_choice_text(n)) + QStringLiteral("\n") + tr_text(LibraryText::SwatchDetail));
    connect(swatch, &QToolButton::clicked, this,
            [this, n] { run(editor_, [n](Editor& e) { commands::label_filter(e, n); }); });
    swatch_row->addWidget(swatch);
    // A swatch's position in the list is its label number, 0 to 5. sync() relies on this when it
    // compares positions with the filter's label.
    swatches_.push_back(swatch);
  }
  row->addWidget(swatches);
  row->addStretch(1);

  // Sort and view switch sit at the right end of the first row while it is
  // wide enough, on a second row of their own otherwise.
  tail_ = new QWidget(this);
  auto* tail_row = new QHBoxLayout(tail_);
  tail_row->setContentsMargins(0, 0, 0, 0);
  tail_row->setSpacing(12);
  lead_ = {search_, chips, swatches};

  // The sort drop-down: its entries change the list's order and the
  // preference; they are made when it opens, in the language of the moment.
  sort_ = uc::button::into_widget(uc::button::Button::make("sort", {}), tail_);
  uc::menu::attach_menu({sort_}, "sort-menu", [this] { return listeners::sort_menu(listeners::EditorRef(&editor_)); });
  tail_row->addWidget(sort_);

  // The view switch: grid, loupe, compare, survey.
  auto* views = new QWidget(tail_);
  views->setObjectName(QStringLiteral("library-view"));
  auto* segments = new QHBoxLayout(views);
  segments->setContentsMargins(0, 0, 0, 0);
  segments->setSpacing(0);
  // A segment's position stands for a view in two ways: a click turns it into a view with
  // view_of_segment(), and sync() uses the view's numeric value as the position. The order of the
  // segments must suit both.
  const std::vector<ViewSegment> all = view_segments();
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto* segment = new QPushButton(tr_text(all[i].label), views);
    segment->setObjectName(QStringLiteral("library-view-%1").arg(i));
    segment->setCheckable(true);
    // Keeps exactly one segment checked once one has been: checking one unchecks its siblings, and
    // a click on the checked one does not clear it. That is why sync() only ever checks a segment
    // and never unchecks one.
    segment->setAutoExclusive(true);
    segment->setToolTip(tr_text(all[i].tip) + QStringLiteral(" (") + qs(all[i].key).toUpper() + QStringLiteral(")"));
    connect(segment, &QPushButton::clicked, this, [this, i] {
      run(editor_, [view = view_of_segment(i)](Editor& e) { commands::set_library_view(e, view); });
    });
    segments->addWidget(segment);
    view_buttons_.push_back(segment);
  }
  tail_row->addWidget(views);
  second_row_->addWidget(tail_);
  connect(&editor_, &Editor::changed, this, &HeaderBar::sync);
  sync();
}

// Tells whether the lead parts and the tail fit side by side at this width. Each lead part counts
// with one gap after it. With hints of 140, 200 and 128 px, a tail of 300, margins of 24 and three
// gaps of 12, the row needs 828 px: a width of 828 fits, 827 does not.
bool HeaderBar::fits_one_row(int width) const {
  const QMargins margins = layout()->contentsMargins();
  int needed = margins.left() + margins.right() + tail_->sizeHint().width();
  for (const QWidget* part : lead_) needed += part->sizeHint().width() + first_row_->spacing();
  return needed <= width;
}

// Asks for the width of the two-row form, whichever row is being used now: the wider of lead and
// tail, not their sum. With margins of 24, a lead of 400 and a tail of 300 that is 424 px, not
// 724. A larger minimum would stop the header from ever getting narrow enough for the tail to move
// down.
QSize HeaderBar::minimumSizeHint() const {
  const QMargins margins = layout()->contentsMargins();
  int lead = 0;
  for (const QWidget* part : lead_) lead += part->minimumSizeHint().width() + first_row_->spacing();
  const int width = margins.left() + margins.right() + std::max(lead, tail_->minimumSizeHint().width());
  return {width, QWidget::minimumSizeHint().height()};
}

void HeaderBar::place_tail() {
  QHBoxLayout* target = fits_one_row(width()) ? first_row_ : second_row_;
  // The tail is already in the right row, which is the usual case while the window is being
  // resized; leaving it there avoids a needless new layout.
  if (target->indexOf(tail_) >= 0) return;
  (target == first_row_ ? second_row_ : first_row_)->removeWidget(tail_);
  // Both rows have a stretch ahead of this place, so the tail ends up at the right edge in either
  // of them.
  target->addWidget(tail_);
}

void HeaderBar::resizeEvent(QResizeEvent* event) {
  // width() is already the new width when a resize event arrives.
  place_tail();
  QWidget::resizeEvent(event);
}

// Brings the header in line with the library. Sort, view, search and swatches are updated on each
// call; the chips are rebuilt only when their key changes. Without a library the header stays as
// it was.
void HeaderBar::sync() {
  if (!editor_.library) return;
  const std::string sort = listeners::sort_label(static_cast<shell::settings::SortOrder>(editor_.library->sort));
  if (sort_->record().label != sort)
    sort_->apply(uc::button::Button::make("sort", sort)
                     .icon("icons/arrow-up-down.svg")
                     .size(uc::button::ButtonSize::Small)
                     .variant(uc::button::ButtonVariant::Ghost));
  const auto view = static_cast<std::size_t>(editor_.library_view);
  // Checking a segment by code emits no clicked signal, so this does not start another change of
  // view.
  if (view < view_buttons_.size() && !view_buttons_[view]->isChecked()) view_buttons_[view]->setChecked(true);
  const QString search = qs(editor_.library->filter.search);
  // While the search has the focus, its text is the user's and is left alone. Otherwise it follows
  // the filter. setText does not emit textEdited, so this does not run the query again.
  if (search_->text() != search && !search_->hasFocus()) search_->setText(search);
  const uc::Palette& p = uc::current_palette();
  const std::optional<std::uint8_t> shown_label = editor_.library->filter.label;
  for (std::size_t n = 0; n < swatches_.size(); ++n) {
    // Without a label filter the optional is empty and equals no number, so no swatch is lit. That
    // differs from a filter for label 0, which lights the first swatch.
    const bool active = shown_label == n;
    // Also corrects the toggle that the click itself caused, so the swatches show the filter and
    // not the clicks.
    swatches_[n]->setChecked(active);
    swatches_[n]->setStyleSheet(QStringLiteral("QToolButton{background:%1;border-radius:9px;border:2px solid %2}")
                                    .arg(uc::to_qcolor(uc::label_color(static_cast<int>(n))).name(),
                                         active ? uc::to_qcolor(p.text).name() : QStringLiteral("transparent")));
  }
  const std::vector<FilterChip> chips = filter_chips(editor_.library->filter, editor_.host().preferences().advanced);
  std::string key;
  // The text is part of the key, so a change of language rebuilds the chips even when no filter
  // has changed.
  for (const FilterChip& c : chips) key += c.id + (c.active ? "1" : "0") + text_of(c.label);
  if (key == shown_) return;
  shown_ = std::move(key);
  clear_rows(chips_);
  for (const FilterChip& chip : chips) {
    auto* button = new QPushButton(tr_text(chip.label), chips_->parentWidget());
    button->setObjectName(qs(chip.id));
    button->setCheckable(true);
    button->setChecked(chip.active);
    connect(button, &QPushButton::clicked, this,
            [this, change = chip.change] { run(editor_, [change](Editor& e) { commands::change_filter(e, change); }); });
    chips_->addWidget(button);
  }
  // New chips can be wider or narrower than the old ones without the header being resized, so the
  // tail's row is chosen again.
  place_tail();
}

// --- Status bar ---------------------------------------------------------------------------

StatusBar::StatusBar(Editor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(QStringLiteral("status-bar"));
  setFixedHeight(28);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(16);
  status_ = ui::fit::into_widget(ui::fit::FitLabel{.id = "status", .style = uc::SMALL}, this);
  status_->setMinimumWidth(0);
  row->addWidget(status_, 0, Qt::AlignVCenter);
  jobs_ = new QHBoxLayout;
  jobs_->setSpacing(16);
  row->addLayout(jobs_);
  row->addStretch(1);

  size_group_ = new QWidget(this);
  auto* size_row = new QHBoxLayout(size_group_);
  size_row->setContentsMargins(0, 0, 0, 0);
  size_row->setSpacing(4);
  // Makes a button that changes the thumbnail size by the given step, which is negative for
  // smaller, and adds it to the group. The order of the calls puts the size text between the two
  // buttons.
  auto step_button = [&](const char* id, const char* icon, int step) {
    auto* button = ui::widgets::into_widget(
        ui::widgets::IconButton::make(id, icon).on_click([this, step](QWidget&) {
          // Reads the size at the time of the click, so repeated clicks build on each other. The
          // size is a preference and not part of the editor, so notify() is called here for the
          // size text and the other listeners to take it up.
          shell::settings::set_thumb_size(stepped_thumb_size(editor_.host().preferences().thumb_size, step));
          editor_.notify();
        }),
        size_group_);
    size_row->addWidget(button);
    return button;
  };
  smaller_ = step_button("thumbs-smaller", "icons/minus.svg", -20);
  size_ = plain_label({}, size_group_);
  size_->setObjectName(QStringLiteral("px"));
  size_->setFont(uc::font_for(uc::SMALL, size_->font()));
  size_row->addWidget(size_);
  larger_ = step_button("thumbs-larger", "icons/plus.svg", 20);
  size_group_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  row->addWidget(size_group_);

  hint_ = ui::fit::into_widget(
      ui::fit::FitLabel{.id = "status-hint", .style = uc::SMALL, .color = uc::current_palette().text_secondary}, this);
  row->addWidget(hint_, 0, Qt::AlignVCenter);
  connect(&editor_, &Editor::changed, this, &StatusBar::sync);
  // The hint's colour is stored in its record, so it has to be set again when the theme changes,
  // which can happen without a change of the editor.
  connect(&uc::theme(), &uc::Theme::changed, this, &StatusBar::sync);
  sync();
}

// Runs on each change of the editor and of the theme, so most steps first compare with what is
// shown and write only on a difference.
void StatusBar::sync() {
  if (!editor_.library) return;
  auto show_text = [](ui::fit::FitLabelWidget* label, std::string text, std::optional<uc::Hsla> color) {
    if (label->record().text == text && label->record().color == color) return;
    // Read out as it stands, also when it is cut.
    label->setAccessibleName(qs(text));
    // Starts from a copy of the label's record, so its id and style are kept. The text is moved
    // out right after this and must not be used below.
    ui::fit::FitLabel record = label->record();
    record.text = std::move(text);
    record.color = color;
    label->apply(std::move(record));
  };
  show_text(status_, status_text(editor_.library->entries.size(), editor_.library->selected.size(), editor_.undo_notice),
            std::nullopt);
  show_text(hint_, text_of(LibraryText::KeyHint), uc::current_palette().text_secondary);

  // One text per running job, their counters read as they stand now.
  const std::vector<WindowJob>& jobs = editor_.window_jobs;
  while (jobs_->count() > static_cast<int>(jobs.size())) delete jobs_->takeAt(jobs_->count() - 1)->widget();
  // Labels are reused by position, and only the difference in number is made or removed: going
  // from one job to three adds two. Afterwards each job has the label at its own index, and the
  // cast below relies on this layout holding nothing but labels.
  while (jobs_->count() < static_cast<int>(jobs.size())) {
    QLabel* label = plain_label({}, this);
    label->setObjectName(QStringLiteral("status-job"));
    label->setFont(uc::font_for(uc::SMALL, label->font()));
    jobs_->addWidget(label);
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // The counter is atomic because the job may raise it while it is read. Relaxed order is
    // enough: the number is only shown, and no other data is read on the strength of it.
    const QString text = qs(job_text(jobs[i].kind, jobs[i].counter->load(std::memory_order_relaxed), jobs[i].total));
    auto* label = static_cast<QLabel*>(jobs_->itemAt(static_cast<int>(i))->widget());
    if (label->text() != text) label->setText(text);
  }

  // The thumbnail size means something only in the grid, so the group is hidden in the other views
  // and workspaces.
  size_group_->setVisible(editor_.workspace == Workspace::Library && editor_.library_view == LibraryView::Grid);
  const QString size = qs(thumb_size_text(editor_.host().preferences().thumb_size));
  if (size_->text() != size) size_->setText(size);
  // The tips in the language shown now.
  const std::string language = text_of(LibraryText::SmallerThumbnails);
  // language_ holds the text of one tip, not the name of a language; a different text is the sign
  // that the language has changed. It starts out empty, so the first pass gives the two buttons
  // their tips, which they are made without.
  if (language != language_) {
    language_ = language;
    for (auto [button, tip] : {std::pair{smaller_, LibraryText::SmallerThumbnails}, {larger_, LibraryText::LargerThumbnails}}) {
      ui::widgets::IconButton record = button->record();
      record.tooltip_ = text_of(tip);
      button->apply(std::move(record));
    }
  }
}

// The background goes first, since it covers the whole bar and would otherwise paint over the 1 px
// rule along the top.
void StatusBar::paintEvent(QPaintEvent*) {
  const uc::Palette& palette = uc::current_palette();
  QPainter p(this);
  p.fillRect(rect(), uc::to_qcolor(palette.sidebar_background));
  p.fillRect(QRect(0, 0, width(), 1), uc::to_qcolor(palette.border));
}

}  // namespace photo_app::editor::library_view
