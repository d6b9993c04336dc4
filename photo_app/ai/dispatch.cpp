/*
 * Routes a tool call by name through a fixed table to the function that carries it out. Each table
 * entry is an instance of one template that reads the JSON arguments into the tool's own record
 * first, which gives tools with different argument types the same signature. The window is looked
 * up before the name, and the state noted at that point is handed to the tool.
 */
#include "photo_app/ai/dispatch.h"

#include <algorithm>
#include <array>
#include <utility>

#include "photo_app/ai/adjust_tool.h"
#include "photo_app/ai/crop_tool.h"
#include "photo_app/ai/export_tool.h"
#include "photo_app/ai/frame.h"
#include "photo_app/ai/look_tools.h"
#include "photo_app/ai/search_tool.h"
#include "photo_app/ai/status_tools.h"
#include "photo_app/ai/tag_tool.h"

namespace photo_app::ai {

namespace {

using Branch = ToolCallOutcome (*)(editor::Editor&, const DispatchState&, const json::Value&);

// Arguments refused by the reader never reach the tool.
template <class Args, ToolCallOutcome (*Tool)(editor::Editor&, const DispatchState&, Args)>
ToolCallOutcome read_then_run(editor::Editor& editor, const DispatchState& state, const json::Value& args) {
  auto read = read_tool_args<Args>(args);
  if (!read) return read.error();
  return Tool(editor, state, std::move(*read));
}

// The name is what a call must match; run reads the arguments and starts the tool.
struct Tool {
  std::string_view name;
  Branch run;
};

// The size is written out, so it must change with the list: a size larger than the list would
// leave entries with an empty name and a null run.
constexpr std::array<Tool, 10> kTools = {{
    {"app_status", read_then_run<NoArgs, app_status>},
    {"search_photos", read_then_run<SearchArgs, search_photos>},
    {"get_photo", read_then_run<IdArgs, get_photo>},
    {"select_photos", read_then_run<SelectArgs, select_photos>},
    {"tag_photos", read_then_run<TagArgs, tag_photos>},
    {"apply_look", read_then_run<LookArgs, apply_look>},
    {"adjust", read_then_run<AdjustArgs, adjust>},
    {"auto_tone", read_then_run<IdsArgs, auto_tone>},
    {"crop_straighten", read_then_run<CropArgs, crop_straighten>},
    {"export_photos", read_then_run<ExportArgs, export_photos>},
}};

// Built from kTools at compile time, so the published names keep the order and spelling of the
// table.
constexpr std::array<std::string_view, 10> kNames = [] {
  std::array<std::string_view, 10> names{};
  for (std::size_t i = 0; i < kTools.size(); ++i) names[i] = kTools[i].name;
  return names;
}();

}  // namespace

std::span<const std::string_view> dispatched_tool_names() { return kNames; }

ToolCallOutcome dispatch_tool_call(const ToolCall& call) {
  // Without a window even an unknown tool gets this answer.
  auto window = find_main_window();
  if (!window) return window.error();
  editor::Editor& editor = *window->editor;
  const DispatchState state = note_dispatch_state(*window, editor);
  const auto tool = std::find_if(kTools.begin(), kTools.end(), [&](const Tool& t) { return t.name == call.tool; });
  // This test must come before the call through tool, because the end iterator points at no entry.
  if (tool == kTools.end()) return ToolError{ToolErrorCode::unknown_tool, std::string(kUnknownTool)};
  return tool->run(editor, state, call.args);
}

}  // namespace photo_app::ai
