#pragma once
// The main window's workspace body: the Library workspace (sources sidebar,
// header bar, grid, status bar, info panel), the Edit workspace's photo area,
// the map's and the slideshow's places; the learn column takes the place of
// the right-hand panel while it is open.

#include <QWidget>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/window/main_window.h"

class QStackedWidget;
class QHBoxLayout;

namespace photo_app::editor::window {
class MainWindow;
}

namespace photo_app::editor::library_view {

class GridView;
class SourcesSidebar;
class InfoPanel;

class WorkspaceBody : public QWidget {
 public:
  // `edit_panel` makes the Edit workspace's right-hand panel (none: no panel).
  WorkspaceBody(Editor& editor, window::MainWindow& window, const window::WindowViews& views,
                QWidget* parent);
  void sync();
  GridView* grid() const { return grid_; }

 private:
  Editor& editor_;
  window::MainWindow& window_;
  QHBoxLayout* row_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QStackedWidget* grid_pages_ = nullptr;
  GridView* grid_ = nullptr;
  SourcesSidebar* sidebar_ = nullptr;
  InfoPanel* info_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* edit_panel_ = nullptr;
  QWidget* edit_photos_ = nullptr;
};

// The factory of `WindowViews::workspace`, its Edit workspace holding the
// panel `edit_panel` makes: `views.workspace = workspace_factory(views.edit_panel)`.
window::WindowViews::Factory workspace_factory(window::WindowViews::Factory edit_panel);
// The same with the other views' Edit page (else `edit_panel`) and Map page.
window::WindowViews::Factory workspace_factory_of(window::WindowViews views);
// The same without an Edit panel.
QWidget* make_workspace_body(Editor& editor, window::MainWindow& window, QWidget* parent);

}  // namespace photo_app::editor::library_view
