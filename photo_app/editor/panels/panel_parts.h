#pragma once
// Small pieces the Edit workspace's side panels share: a muted wrapping
// hint, a block with padding around one child, and the panel's title.

#include <string>

#include <QWidget>

namespace ui::components {
class WrappedTextWidget;
}

namespace photo_app::editor::panels {

// A wrapping 12/16 text in the muted colour, which follows the palette.
ui::components::WrappedTextWidget* muted_text(const std::string& text, QWidget* parent = nullptr);
// A 13/18 line in the body colour.
ui::components::WrappedTextWidget* title_text(const std::string& text, QWidget* parent = nullptr);
// `child` inside a block with the given padding.
QWidget* padded(QWidget* child, int left, int top, int right, int bottom, QWidget* parent = nullptr);

}  // namespace photo_app::editor::panels
