#pragma once
// Stand-ins for views other parts of the application provide: an empty
// element with the view's element id, and a workspace body that shows one
// such element per workspace (the Edit workspace's holds the photo area)
// with the learn column at its right while that is open.

#include <QWidget>

class QStackedWidget;

namespace photo_app::editor::window {

class MainWindow;

QWidget* placeholder_view(const char* id, QWidget* parent);

class WorkspacePlaceholder : public QWidget {
 public:
  WorkspacePlaceholder(MainWindow& window, QWidget* parent);
  // The row the learn column goes into.
  QWidget* row() const { return const_cast<WorkspacePlaceholder*>(this); }
  void sync();

 private:
  MainWindow& window_;
  QStackedWidget* pages_ = nullptr;
};

}  // namespace photo_app::editor::window
