/*
 * Describes the toolbar as data and gives each entry its behaviour by kind. A caller gets the
 * entries from toolbar_entries, asks toolbar_entry_on how to draw each one and passes a clicked
 * one to toolbar_click. No state is kept here: on and off are read from the Editor every time.
 */
#include "photo_app/editor/panels/toolbar_model.h"

#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/photo_view.h"

namespace photo_app::editor::panels {

namespace {

using ui::components::button::ButtonVariant;
using T = PanelText;

}  // namespace

std::vector<ToolbarEntry> toolbar_entries(bool advanced) {
  const ToolbarEntry divider{ToolbarKind::Divider, {}};
  // Fields are filled by position, so before-after spells out its empty tool and tour just to
  // reach the two button looks at the end. The other entries stop early and take the defaults.
  std::vector<ToolbarEntry> entries{
      {ToolbarKind::BeforeAfter, "before-after", T::BeforeAfter, T::BeforeAfterTip, "\\", T::Count,
       "icons/square-split-horizontal.svg", EditTool::None, {}, ButtonVariant::Primary, ButtonVariant::Secondary},
      {ToolbarKind::Split, "split", T::Split, T::SplitTip, "y"},
      {ToolbarKind::SideBySide, "side-by-side", T::SideBySide, T::SideBySideTip},
      divider,
      {ToolbarKind::Tool, "tool-crop", T::Crop, T::CropTip, "r", T::Count, "icons/crop.svg", EditTool::Crop,
       "tool: crop"},
      {ToolbarKind::Tool, "tool-spots", T::Spots, T::SpotsTip, "q", T::SpotHealing, "icons/bandage.svg",
       EditTool::Spots, "tool: spots"},
      {ToolbarKind::Tool, "tool-masks", T::Masks, T::MasksTip, "m", T::LocalAdjustments, "icons/paintbrush.svg",
       EditTool::Masks, "tool: masks"},
  };
  // Appended here so that red eye lands after masks and before the second divider.
  if (advanced)
    entries.push_back({ToolbarKind::Tool, "tool-red-eye", T::RedEye, T::RedEyeTip, {}, T::Count, "icons/eye.svg",
                       EditTool::RedEye});
  entries.push_back(divider);
  entries.push_back({ToolbarKind::Zoom, "zoom-one", T::Count, T::ActualPixelsOrFit, {}, T::Count, "icons/zoom-in.svg"});
  return entries;
}

bool toolbar_entry_on(const ToolbarEntry& entry, const Editor& editor) {
  // Null without a photo, which turns the compare modes off. The tool case doesn't use it, so an
  // open tool still reads as on.
  const ShownPhoto* shown = editor.shown ? &*editor.shown : nullptr;
  switch (entry.kind) {
    case ToolbarKind::BeforeAfter: return shown && shown->show_before;
    case ToolbarKind::Split: return shown && shown->split;
    case ToolbarKind::SideBySide: return shown && shown->side_by_side;
    case ToolbarKind::Tool: return editor.tool == entry.tool;
    // Dividers and the zoom button have no on state.
    default: return false;
  }
}

void toolbar_click(const ToolbarEntry& entry, Editor& editor) {
  switch (entry.kind) {
    case ToolbarKind::BeforeAfter: return commands::toggle_before_after(editor);
    case ToolbarKind::Split: return commands::toggle_split(editor);
    case ToolbarKind::SideBySide: return commands::toggle_side_by_side(editor);
    // With Crop open, clicking crop sets None and closes it, while clicking spots switches
    // straight to Spots.
    case ToolbarKind::Tool: return commands::set_tool(editor, editor.tool == entry.tool ? EditTool::None : entry.tool);
    case ToolbarKind::Zoom: return fit_photo(editor);
    case ToolbarKind::Divider: return;
  }
}

}  // namespace photo_app::editor::panels
