#pragma once
// The one entry of an assistant's call into the application: on the main
// thread it finds the main window, notes the open library, picks the tool
// by its exact name, reads the arguments into the tool's record and runs
// the tool, which answers at once or hands back a pending change. It never
// waits for the user.

#include <span>
#include <string_view>

#include "photo_app/ai/tool_call.h"

namespace photo_app::ai {

ToolCallOutcome dispatch_tool_call(const ToolCall& call);

// The names dispatch_tool_call knows, in the catalogue's order.
std::span<const std::string_view> dispatched_tool_names();

}  // namespace photo_app::ai
