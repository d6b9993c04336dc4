/*
 * Supplies empty named widgets and a workspace body made of a row that holds a stack of pages. The
 * constructor fills the stack once, and after that sync follows the Editor's current workspace by
 * page number. The row has space at its right end, where the window adds the learn column.
 */
#include "photo_app/editor/window/placeholder_views.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "photo_app/editor/window/photo_area.h"

namespace photo_app::editor::window {

QWidget* placeholder_view(const char* id, QWidget* parent) {
  auto* view = new QWidget(parent);
  view->setObjectName(QString::fromUtf8(id));
  view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return view;
}

WorkspacePlaceholder::WorkspacePlaceholder(MainWindow& window, const WindowViews& views, QWidget* parent)
    : QWidget(parent), window_(window) {
  setObjectName(QStringLiteral("workspace-body"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  pages_ = new QStackedWidget(this);
  // The stack stretches, so a column added to the row later keeps its own width and the pages give
  // way.
  row->addWidget(pages_, 1);

  // In the order of the workspace switch: Library, Edit, Map, Slideshow.
  QWidget* library = placeholder_view("photos-area", pages_);
  library->setProperty("lf_key_context", QStringLiteral("Photos"));
  QWidget* edit = nullptr;
  if (views.edit_page) {
    edit = views.edit_page(window.editor(), window, pages_);
  } else {
    // This page has the same object name as the Library page. A search by that name can find
    // either one, though the stack shows one page at a time.
    edit = placeholder_view("photos-area", pages_);
    edit->setProperty("lf_key_context", QStringLiteral("Photos"));
    auto* edit_row = new QHBoxLayout(edit);
    edit_row->setContentsMargins(0, 0, 0, 0);
    edit_row->setSpacing(0);
    edit_row->addWidget(make_photo_area(window.editor(), edit), 1);
    if (views.edit_panel) edit_row->addWidget(views.edit_panel(window.editor(), window, edit));
  }
  QWidget* map = placeholder_view("map-area", pages_);
  map->setProperty("lf_key_context", QStringLiteral("Photos"));
  QWidget* slideshow = placeholder_view("slideshow", pages_);
  // sync uses the workspace's numeric value as the page index, so this order must change together
  // with the values of that type.
  for (QWidget* page : {library, edit, map, slideshow}) pages_->addWidget(page);

  connect(&window.editor(), &Editor::changed, this, &WorkspacePlaceholder::sync);
  // Picks the right page at once, without waiting for the Editor's next change.
  sync();
}

void WorkspacePlaceholder::sync() {
  const int index = static_cast<int>(window_.editor().workspace);
  if (pages_->currentIndex() != index) pages_->setCurrentIndex(index);
}

}  // namespace photo_app::editor::window
