/*
 * Runs toolbar clicks as commands on the Editor and builds the tool buttons whose clicks come back
 * to tool_clicked. The Editor is reached through update_editor alone, and the functions here keep
 * no state of their own.
 */
#include "photo_app/editor/listeners/toolbar_rows.h"

#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/photo_view.h"
#include "photo_app/editor/update.h"

namespace photo_app::editor::listeners {

namespace cmd = photo_app::editor::commands;

void before_after_clicked(const EditorRef& editor) { update_editor(editor, cmd::toggle_before_after); }

void split_clicked(const EditorRef& editor) { update_editor(editor, cmd::toggle_split); }

void side_by_side_clicked(const EditorRef& editor) { update_editor(editor, cmd::toggle_side_by_side); }

void zoom_one_clicked(const EditorRef& editor) { update_editor(editor, fit_photo); }

void tool_clicked(const EditorRef& editor, EditTool tool) {
  // The tool is read again here: the button may have been built while another was open.
  update_editor(editor, [tool](Editor& e) { cmd::set_tool(e, e.tool == tool ? EditTool::None : tool); });
}

ui::components::button::Button toolbar_toggle_button(const ToolButtonSpec& spec) {
  using ui::components::button::Button;
  // spec.current only picks the look; the click handler captures the button's own tool and leaves
  // the toggle to tool_clicked. With Crop open, the crop button is drawn Primary and its click
  // sets None.
  Button button = Button::make(spec.id, spec.label)
                      .variant(spec.tool == spec.current ? kSelectedToolVariant : kPlainToolVariant)
                      .on_click([editor = spec.editor, tool = spec.tool](QWidget&) { tool_clicked(editor, tool); });
  if (spec.icon) button = std::move(button).icon(*spec.icon);
  if (spec.tip) button = std::move(button).tip(*spec.tip);
  return button;
}

std::vector<QWidget*> toolbar_elements(const EditorRef& editor, QWidget& window, const ToolbarBody& body) {
  std::vector<QWidget*> elements;
  // An empty body would throw when called, so it is tested first; elements then stays empty.
  if (body) update_editor(editor, [&](Editor& e) { elements = body(e, window); });
  return elements;
}

}  // namespace photo_app::editor::listeners
