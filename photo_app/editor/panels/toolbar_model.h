#pragma once
// The Edit toolbar as a table: the three compare buttons, a divider, the
// tool buttons (red eye in Advanced mode only), a second divider and the zoom
// button, each with its tip, key, icon and the button look it takes when on
// and when off.

#include <optional>
#include <string_view>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/panels/panel_texts.h"
#include "ui/components/button.h"

namespace photo_app::editor::panels {

enum class ToolbarKind : std::uint8_t { BeforeAfter, Split, SideBySide, Tool, Divider, Zoom };

struct ToolbarEntry {
  ToolbarKind kind;
  std::string_view id;  // empty for the dividers
  PanelText label = PanelText::Count;  // also the tip's title; Count: none
  PanelText detail = PanelText::Count;
  std::string_view key;    // binding text of the key cap; empty: none
  PanelText alias = PanelText::Count;
  std::string_view icon;   // empty: none
  EditTool tool = EditTool::None;
  std::string_view tour;   // tour target name; empty: none
  ui::components::button::ButtonVariant on = ui::components::button::ButtonVariant::Secondary;
  ui::components::button::ButtonVariant off = ui::components::button::ButtonVariant::Ghost;
};

// Ten entries in Advanced mode, nine in Simple mode (no red eye).
std::vector<ToolbarEntry> toolbar_entries(bool advanced);

// Whether an entry's button is drawn on: a compare mode of the shown photo
// (all off without one), or the tool that is open.
bool toolbar_entry_on(const ToolbarEntry& entry, const Editor& editor);

// What a click on an entry does: a compare toggle, the tool (none when it is
// the open one) or the zoom toggle.
void toolbar_click(const ToolbarEntry& entry, Editor& editor);

}  // namespace photo_app::editor::panels
