/*
 * Builds the window's main widget, a stack of workspace pages (library, edit, map, slideshow), and
 * keeps it in step with the editor. The constructor creates the pages once, taking the edit and
 * map pages from factories when they are given, and sync() then only switches pages, shows or
 * hides panels and updates texts. Each change signal of the editor leads back to sync(), which
 * reads the whole state afresh, so callers need not say what changed. The order in which pages are
 * added matters, because sync() picks some of them by index.
 */
#include "photo_app/editor/library_view/workspace_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "photo_app/editor/library_view/filmstrip.h"
#include "photo_app/editor/library_view/grid_view.h"
#include "photo_app/editor/library_view/panel_models.h"
#include "photo_app/editor/library_view/panels.h"
#include "photo_app/editor/library_view/photo_cells.h"
#include "photo_app/editor/library_view/slideshow_view.h"
#include "photo_app/editor/library_view/texts.h"
#include "photo_app/editor/library_view/view_rules.h"
#include "photo_app/editor/map/map_widget.h"
#include "photo_app/editor/panels/edit_toolbar.h"
#include "photo_app/editor/window/choosers.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/editor/window/photo_area.h"
#include "photo_app/editor/window/placeholder_views.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::library_view {

namespace {

// The length is passed on because a string_view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A region that shows photos: the element the photo keys apply in.
QWidget* photos_area(QWidget* parent) {
  QWidget* area = window::placeholder_view("photos-area", parent);
  area->setProperty("lf_key_context", QStringLiteral("Photos"));
  // A click can focus the area but Tab does not stop on it.
  area->setFocusPolicy(Qt::ClickFocus);
  return area;
}

// The workspace's widgets take the colours of the current appearance.
void apply_palette(QWidget* body, QWidget* sidebar, QWidget* info) {
  namespace uc = ui::components;
  // Works on a copy of the body's palette, so roles not set here keep their colours. The
  // constructor calls it once and then again on each theme change.
  const uc::Palette& p = uc::current_palette();
  QPalette palette = body->palette();
  const auto set = [&](QPalette::ColorRole role, uc::Hsla c) { palette.setColor(role, uc::to_qcolor(c)); };
  set(QPalette::Window, p.window_background);
  set(QPalette::WindowText, p.text);
  set(QPalette::Base, p.field_background);
  set(QPalette::AlternateBase, p.surface);
  set(QPalette::Text, p.text);
  set(QPalette::PlaceholderText, p.text_tertiary);
  // The style draws buttons from this colour and cannot blend a translucent
  // one (the kit's fill came out black): an opaque surface.
  set(QPalette::Button, p.surface_raised);
  set(QPalette::ButtonText, p.text);
  set(QPalette::Highlight, p.accent);
  set(QPalette::HighlightedText, p.on_accent);
  set(QPalette::ToolTipBase, p.surface_raised);
  set(QPalette::ToolTipText, p.text);
  // The two-argument setColor above writes a role for every colour group, so these disabled shades
  // must come after it or they would be overwritten. The edit hint relies on them for its dim
  // look.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, uc::to_qcolor(p.text_tertiary));
  palette.setColor(QPalette::Disabled, QPalette::Text, uc::to_qcolor(p.text_tertiary));
  body->setPalette(palette);
  // The side panels differ from the body only in their Window colour. They hold a palette of their
  // own, so they must be set again each time the body's changes.
  QPalette side = palette;
  side.setColor(QPalette::Window, uc::to_qcolor(p.sidebar_background));
  for (QWidget* panel : {sidebar, info}) {
    // A plain child widget does not paint its Window colour by itself; without this the sidebar
    // shade might not show.
    panel->setAutoFillBackground(true);
    panel->setPalette(side);
  }
}

}  // namespace

QWidget* WorkspaceBody::edit_bar(QWidget* parent) {
  namespace uc = ui::components;
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("edit-bar"));
  bar->setFixedHeight(44);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 0, 12, 1);
  row->setSpacing(8);
  row->addWidget(new panels::EditToolbar(editor_, bar));
  // The stretch hands the hint all the width that the toolbar leaves over.
  row->addWidget(edit_hint_label(bar), 1);
  return bar;
}

// The tool's hint stays on one line, cut with "…" when the bar is short.
QWidget* WorkspaceBody::edit_hint_label(QWidget* parent) {
  // Keeps the label in hint_ so that sync() can change its text. The constructor calls this at
  // most once, either through edit_bar() or for the bar of a supplied edit page.
  hint_ = new map::ElidedLabel(parent);
  hint_->setObjectName(QStringLiteral("edit-hint"));
  hint_->setMinimumWidth(80);
  // Ignored keeps the text's length out of the layout, so a long hint cannot widen the bar or the
  // window; the minimum of 80 is what remains when space is short.
  hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  hint_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont small = hint_->font();
  small.setPixelSize(12);
  hint_->setFont(small);
  // Disabled only for its looks: the label then takes the palette's disabled text colour.
  hint_->setEnabled(false);
  return hint_;
}

WorkspaceBody::WorkspaceBody(Editor& editor, window::MainWindow& window,
                             const window::WindowViews::Factory& edit_page,
                             const window::WindowViews::Factory& map_page,
                             const window::WindowViews::Factory& edit_panel, QWidget* parent)
    : QWidget(parent), editor_(editor), window_(window) {
  setObjectName(QStringLiteral("workspace-body"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);
  // Pages must be added in the order of the Workspace values, since sync() uses the enum's number
  // as the page index.
  pages_ = new QStackedWidget(this);
  row_->addWidget(pages_, 1);

  // Library: sidebar, the column of header, grid and status, info panel.
  auto* library = new QWidget(pages_);
  auto* library_row = new QHBoxLayout(library);
  library_row->setContentsMargins(0, 0, 0, 0);
  library_row->setSpacing(0);
  sidebar_ = new SourcesSidebar(editor_, &window_, library);
  library_row->addWidget(sidebar_);
  auto* column = new QWidget(library);
  auto* column_layout = new QVBoxLayout(column);
  column_layout->setContentsMargins(0, 0, 0, 0);
  column_layout->setSpacing(0);
  column_layout->addWidget(new HeaderBar(editor_, column));
  QWidget* area = photos_area(column);
  auto* area_layout = new QVBoxLayout(area);
  area_layout->setContentsMargins(0, 0, 0, 0);
  // The order here is fixed too: 0 is the grid, 1 the empty state, 2 the photo canvas and 3 the
  // cells for compare and survey. sync() fetches the last two by number, so a page inserted before
  // them would shift its choice.
  grid_pages_ = new QStackedWidget(area);
  grid_pages_->setObjectName(QStringLiteral("grid"));
  grid_ = new GridView(editor_, &window_, grid_pages_);
  grid_pages_->addWidget(grid_);
  // The empty state, with its own import button.
  empty_ = new QWidget(grid_pages_);
  empty_->setObjectName(QStringLiteral("empty-library"));
  auto* empty_column = new QVBoxLayout(empty_);
  empty_column->addStretch(1);
  // Title and text start blank; sync() finds both labels by object name and fills them, so those
  // names must stay the same in both places.
  auto* title = new QLabel(empty_);
  title->setObjectName(QStringLiteral("empty-title"));
  title->setAlignment(Qt::AlignCenter);
  QFont big = title->font();
  big.setPixelSize(16);
  big.setBold(true);
  title->setFont(big);
  auto* text = new QLabel(empty_);
  text->setObjectName(QStringLiteral("empty-text"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  auto* import = new QPushButton(qs(text_of(LibraryText::ImportPhotos)), empty_);
  import->setObjectName(QStringLiteral("empty-import"));
  connect(import, &QPushButton::clicked, this, [this] { window::choose_import_sources(window_); });
  empty_column->addWidget(title);
  empty_column->addWidget(text);
  empty_column->addWidget(import, 0, Qt::AlignHCenter);
  empty_column->addStretch(1);
  grid_pages_->addWidget(empty_);
  // The loupe shows the current photo on the photo canvas.
  grid_pages_->addWidget(window::make_photo_area(editor_, grid_pages_));
  grid_pages_->addWidget(new PhotoCells(editor_, grid_pages_));
  area_layout->addWidget(grid_pages_);
  column_layout->addWidget(area, 1);
  column_layout->addWidget(new StatusBar(editor_, column));
  library_row->addWidget(column, 1);
  info_ = new InfoPanel(editor_, library);
  library_row->addWidget(info_);
  pages_->addWidget(library);

  if (edit_page) {
    // Edit: the page with its own panels, toolbar and photo area, which
    // shows or hides its panels itself. The tool's hint joins its edit bar
    // and the filmstrip goes below its photo.
    QWidget* page = edit_page(editor_, window_, pages_);
    // The supplied page is searched by object name. Without a "photos-area" the whole page takes
    // the focus role and no filmstrip is made.
    auto* photos = page->findChild<QWidget*>(QStringLiteral("photos-area"));
    edit_photos_ = photos ? photos : page;
    auto* bar = page->findChild<QWidget*>(QStringLiteral("edit-bar"));
    // The hint is added only when the page has an "edit-bar" with a box layout; otherwise no label
    // is made here, which is why sync() tests hint_ before using it.
    if (auto* row = bar ? qobject_cast<QBoxLayout*>(bar->layout()) : nullptr) row->addWidget(edit_hint_label(bar), 1);
    if (auto* column = photos ? qobject_cast<QBoxLayout*>(photos->layout()) : nullptr) {
      filmstrip_ = new Filmstrip(editor_, photos);
      column->addWidget(filmstrip_);
    }
    pages_->addWidget(page);
  } else {
    // Edit: the centre column (the edit bar, the photo, the filmstrip), then
    // the right-hand panel.
    auto* page = new QWidget(pages_);
    auto* edit_row = new QHBoxLayout(page);
    edit_row->setContentsMargins(0, 0, 0, 0);
    edit_row->setSpacing(0);
    auto* centre = new QWidget(page);
    auto* centre_column = new QVBoxLayout(centre);
    centre_column->setContentsMargins(0, 0, 0, 0);
    centre_column->setSpacing(0);
    centre_column->addWidget(edit_bar(centre));
    QWidget* edit = photos_area(centre);
    auto* edit_column = new QVBoxLayout(edit);
    edit_column->setContentsMargins(0, 0, 0, 0);
    edit_column->addWidget(window::make_photo_area(editor_, edit));
    centre_column->addWidget(edit, 1);
    filmstrip_ = new Filmstrip(editor_, centre);
    centre_column->addWidget(filmstrip_);
    edit_row->addWidget(centre, 1);
    edit_photos_ = edit;
    // This panel factory is used only when no edit page is supplied. sync() shows and hides the
    // panel it returns.
    if (edit_panel) {
      edit_panel_ = edit_panel(editor_, window_, page);
      edit_row->addWidget(edit_panel_);
    }
    pages_->addWidget(page);
  }
  // The map page is needed even without a factory: the placeholder holds its index, so that the
  // slideshow stays the fourth page.
  QWidget* map = map_page ? map_page(editor_, window_, pages_) : window::placeholder_view("map-area", pages_);
  map->setProperty("lf_key_context", QStringLiteral("Photos"));
  pages_->addWidget(map);
  pages_->addWidget(new SlideshowView(editor_, pages_));

  connect(&editor_, &Editor::changed, this, &WorkspaceBody::sync);
  apply_palette(this, sidebar_, info_);
  // Passing this as the context ends the connection when the body is destroyed, so the lambda
  // cannot run on deleted widgets.
  connect(&ui::components::theme(), &ui::components::Theme::changed, this,
          [this] { apply_palette(this, sidebar_, info_); });
  // Applies the editor's present state, as no signal has arrived yet. It must follow the building
  // above, because sync() uses the pages and panels without checking most of them.
  sync();
}

// Runs on every editor change, so most steps compare first and touch a widget only when its value
// differs.
void WorkspaceBody::sync() {
  const int index = static_cast<int>(editor_.workspace);
  if (pages_->currentIndex() != index) pages_->setCurrentIndex(index);
  sidebar_->setVisible(editor_.panels_shown);
  // The info and edit panels give way to the learn column, so they need panels_shown on and
  // learn_open off; the sidebar depends on panels_shown alone.
  info_->setVisible(editor_.panels_shown && !editor_.learn_open);
  if (edit_panel_) edit_panel_->setVisible(editor_.panels_shown && !editor_.learn_open);
  // The learn column stands at the right of the row while it is open.
  QWidget* learn = window_.learn_column();
  // The column is taken into the row the first time it is open with a library loaded; addWidget
  // makes the body its parent. From then on the parent test skips this step, and the next line
  // just shows or hides it.
  if (learn && editor_.library && editor_.learn_open && learn->parentWidget() != this) row_->addWidget(learn);
  if (learn && learn->parentWidget() == this) learn->setVisible(editor_.learn_open);

  const QString hint = qs(text_of(edit_hint(editor_.tool, editor_.shown)));
  if (hint_ && hint_->full_text() != hint) hint_->set_full_text(hint);
  if (filmstrip_) filmstrip_->setVisible(editor_.host().preferences().filmstrip);

  const library::Library* library = editor_.library ? &*editor_.library : nullptr;
  QWidget* view = grid_;
  // An empty list wins over the chosen view: loupe, compare and survey also give way to the empty
  // state. A missing library counts as fresh, while a search without matches gets the "no photos
  // here" texts.
  if (!library || library->entries.empty()) {
    const bool fresh = nothing_chosen(library);
    empty_->findChild<QLabel*>(QStringLiteral("empty-title"))
        ->setText(qs(text_of(fresh ? LibraryText::YourPhotosGoHere : LibraryText::NoPhotosHere)));
    empty_->findChild<QLabel*>(QStringLiteral("empty-text"))
        ->setText(qs(text_of(fresh ? LibraryText::YourPhotosGoHereText : LibraryText::NoPhotosHereText)));
    view = empty_;
  } else if (editor_.library_view == LibraryView::Loupe) {
    view = grid_pages_->widget(2);
  } else if (editor_.library_view == LibraryView::Compare || editor_.library_view == LibraryView::Survey) {
    // Compare and survey share one widget, so switching between them does not change the page.
    view = grid_pages_->widget(3);
  }
  if (grid_pages_->currentWidget() != view) grid_pages_->setCurrentWidget(view);

  // The window focuses the body when the focus goes nowhere: it goes on to
  // what shows photos, where the photo keys apply.
  QWidget* focus = editor_.workspace == Workspace::Library ? grid_pages_->currentWidget()
                   : editor_.workspace == Workspace::Edit  ? edit_photos_
                                                           : pages_->currentWidget();
  if (focusProxy() != focus) {
    // With a proxy set, hasFocus() answers for the proxy, so it has to be read before the proxy is
    // replaced. Focus moves to the new target only if the body held it, so typing elsewhere is not
    // interrupted.
    const bool had_focus = hasFocus();
    setFocusProxy(focus);
    if (had_focus) focus->setFocus(Qt::OtherFocusReason);
  }
}

window::WindowViews::Factory workspace_factory(window::WindowViews::Factory edit_page,
                                               window::WindowViews::Factory edit_panel,
                                               window::WindowViews::Factory map) {
  // The factories are moved into the closure, which can therefore build a body after this function
  // has returned.
  return [edit_page = std::move(edit_page), edit_panel = std::move(edit_panel), map = std::move(map)](
             Editor& editor, window::MainWindow& window, QWidget* parent) -> QWidget* {
    // The constructor takes the map before the edit panel, unlike this function's parameters. All
    // three share one type, so the compiler would not notice a swap.
    return new WorkspaceBody(editor, window, edit_page, map, edit_panel, parent);
  };
}

QWidget* make_workspace_body(Editor& editor, window::MainWindow& window, QWidget* parent) {
  // Empty factories select the built-in edit page without a right-hand panel, and the map
  // placeholder. The constructor only calls the factories and keeps none, so temporaries are
  // enough.
  return new WorkspaceBody(editor, window, {}, {}, {}, parent);
}

}  // namespace photo_app::editor::library_view
