#pragma once
// The Edit workspace's right-hand column while no tool is active: a 320 px
// frame as high as the workspace, with the panel background and a border on
// its left edge, holding the develop panel in the "develop-scroll" scroller.
// The main window's workspace body places it between the photo area and the
// learn column (`window::WindowViews::edit_panel`).

#include <QWidget>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::panels {

inline constexpr int kRightPanelWidth = 320;

// The Editor must outlive the column.
QWidget* make_develop_column(Editor& editor, QWidget* parent = nullptr);

}  // namespace photo_app::editor::panels
