#pragma once
// Stand-ins for views other parts of the application provide: an empty
// element with the view's element id, and a workspace body that shows one
// such element per workspace (the Edit workspace's holds the Edit page, or
// the photo area and, when given, the right-hand panel) with the learn column
// at its right while that is open.

#include <QWidget>

#include "photo_app/editor/window/main_window.h"

class QStackedWidget;

namespace photo_app::editor::window {

QWidget* placeholder_view(const char* id, QWidget* parent);

class WorkspacePlaceholder : public QWidget {
 public:
  // The Edit workspace shows the views' Edit page when there is one, else the
  // photo area with the Edit panel at its right.
  WorkspacePlaceholder(MainWindow& window, const WindowViews& views, QWidget* parent);
  // The row the learn column goes into.
  QWidget* row() const { return const_cast<WorkspacePlaceholder*>(this); }
  void sync();

 private:
  MainWindow& window_;
  QStackedWidget* pages_ = nullptr;
};

}  // namespace photo_app::editor::window
