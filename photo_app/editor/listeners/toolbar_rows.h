#pragma once
// The Edit toolbar's buttons: the three compare buttons, the four tool
// buttons (made with toolbar_toggle_button) and the zoom button, and the
// callback through which the workspace body asks for the toolbar's elements.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "photo_app/editor/listeners/library_rows.h"
#include "ui/components/button.h"

namespace photo_app::editor::listeners {

// "before-after", "split", "side-by-side": the compare views of the shown
// photo. Split turns the other two off and records no learn skill.
void before_after_clicked(const EditorRef& editor);
void split_clicked(const EditorRef& editor);
void side_by_side_clicked(const EditorRef& editor);
// "zoom-one": actual pixels, or the whole photo again.
void zoom_one_clicked(const EditorRef& editor);

// A tool button's click: the tool, or none when that tool is the one open
// at the time of the click.
void tool_clicked(const EditorRef& editor, EditTool tool);

// What a tool button is built from.
struct ToolButtonSpec {
  EditorRef editor;
  EditTool current = EditTool::None;  // read when the button is built
  std::string id;                     // "tool-crop", "tool-spots", "tool-masks", "tool-red-eye"
  std::string label;
  std::optional<std::string> icon;
  EditTool tool = EditTool::Crop;     // the button's own tool
  std::optional<ui::components::Tip> tip;
};
// The variant a selected tool button is drawn in, and a plain one.
inline constexpr ui::components::button::ButtonVariant kSelectedToolVariant =
    ui::components::button::ButtonVariant::Primary;
inline constexpr ui::components::button::ButtonVariant kPlainToolVariant =
    ui::components::button::ButtonVariant::Ghost;
// The button: drawn selected while its tool is the current one; its click
// toggles against the tool current when it is clicked.
ui::components::button::Button toolbar_toggle_button(const ToolButtonSpec& spec);

// The toolbar's elements for the workspace body's toolbar row, built by the
// Edit workspace's toolbar body inside an Editor update; none once the
// Editor is gone.
using ToolbarBody = std::function<std::vector<QWidget*>(Editor& editor, QWidget& window)>;
std::vector<QWidget*> toolbar_elements(const EditorRef& editor, QWidget& window, const ToolbarBody& body);

}  // namespace photo_app::editor::listeners
