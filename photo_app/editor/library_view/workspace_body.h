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
namespace photo_app::editor::map {
class ElidedLabel;
}

namespace photo_app::editor::library_view {

class Filmstrip;
class GridView;
class SourcesSidebar;
class InfoPanel;

class WorkspaceBody : public QWidget {
 public:
  // `edit_page` makes the whole Edit workspace (panels, toolbar and photo
  // area); without one, the Edit workspace is the photo area with the panel
  // `edit_panel` makes at its right (none: no panel).
  WorkspaceBody(Editor& editor, window::MainWindow& window, const window::WindowViews::Factory& edit_page,
                const window::WindowViews::Factory& map,
                const window::WindowViews::Factory& edit_panel, QWidget* parent);
  void sync();
  GridView* grid() const { return grid_; }

 private:
  QWidget* edit_bar(QWidget* parent);
  QWidget* edit_hint_label(QWidget* parent);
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
  map::ElidedLabel* hint_ = nullptr;
  Filmstrip* filmstrip_ = nullptr;
};

// The factory of `WindowViews::workspace`, its Edit workspace the page
// `edit_page` makes, or else the photo area beside the panel `edit_panel` makes:
// `views.workspace = workspace_factory(views.edit_page, views.edit_panel)`;
// the Map workspace is the page `map` makes, else an empty "map-area".
window::WindowViews::Factory workspace_factory(window::WindowViews::Factory edit_page,
                                               window::WindowViews::Factory edit_panel = {},
                                               window::WindowViews::Factory map = {});
// The same without an Edit panel.
QWidget* make_workspace_body(Editor& editor, window::MainWindow& window, QWidget* parent);

}  // namespace photo_app::editor::library_view
