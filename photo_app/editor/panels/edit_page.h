#pragma once
// The Edit workspace's page of the main window: the edit bar with the
// toolbar above the photo area, the left panel at its left and the right
// panel at its right, both shown while the side panels are on. The learn
// column takes the right panel's place while it is open.

#include <QPointer>
#include <QWidget>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::window {
class MainWindow;
}

namespace photo_app::editor::panels {

class EditLeftPanel;
class EditRightPanel;
class EditToolbar;

class EditPage : public QWidget {
 public:
  EditPage(Editor& editor, window::MainWindow& window, QWidget* parent = nullptr);
  void sync();
  EditLeftPanel* left() const { return left_; }
  EditRightPanel* right() const { return right_; }
  EditToolbar* toolbar() const { return toolbar_; }

 private:
  QPointer<Editor> editor_;
  window::MainWindow& window_;
  EditLeftPanel* left_ = nullptr;
  EditRightPanel* right_ = nullptr;
  EditToolbar* toolbar_ = nullptr;
};

// The factory the main window takes for its Edit page.
QWidget* make_edit_page(Editor& editor, window::MainWindow& window, QWidget* parent);

}  // namespace photo_app::editor::panels
