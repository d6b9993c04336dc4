#pragma once
// The catalogue of the ten AI tools: what the assistant reads about each tool
// (name, title, description, input schema) and its kind. One constant table
// serves the application and the "--mcp" bridge, which needs no window.

#include <cstdint>
#include <span>
#include <string_view>

#include "json/value.h"

namespace photo_app::ai {

// What a tool may do, which decides the checks and approval before it runs.
enum class ToolKind : std::uint64_t {
  reads = 0,            // reads the library (or only changes the window's selection)
  changes_library = 1,  // one undo step per call
  exports = 3,          // writes files outside the library
};

struct ToolSpec {
  std::string_view name;
  std::string_view title;
  std::string_view description;
  json::Value (*input_schema)();  // the argument record's schema document, built afresh
  ToolKind kind;
};

// The ten entries, in the order the assistant lists them.
std::span<const ToolSpec> tool_catalogue();

// The entry whose name equals the text byte for byte, or null.
const ToolSpec* find_tool(std::string_view name);

}  // namespace photo_app::ai
