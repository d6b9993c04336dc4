#pragma once
// What one AI tool call answers: an output (text, optional data, optional
// image) or an error with its code. The tools make these, AI Connect carries
// them to the assistant unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/value.h"

namespace photo_app::ai {

// In the order of their names on the bridge.
enum class ToolErrorCode : std::uint8_t {
  denied,
  expired,
  busy,
  off,
  no_document,
  restricted,
  invalid_arguments,
  unknown_tool,
  not_found,
  rate_limited,
  too_large,
  cancelled,
  failed,
};

// The code's name on the bridge ("invalid_arguments").
std::string_view tool_error_code_name(ToolErrorCode code);
// Exactly one of the thirteen names, or none.
std::optional<ToolErrorCode> parse_tool_error_code(std::string_view name);

struct ToolError {
  ToolErrorCode code = ToolErrorCode::failed;
  std::string message;  // a sentence for the user or the assistant

  friend bool operator==(const ToolError&, const ToolError&) = default;
};

struct Image {
  std::string mime;  // the media type
  std::string data;  // the encoded image as Base64 text
  friend bool operator==(const Image&, const Image&) = default;
};

struct ToolOutput {
  std::string text;
  std::optional<json::Value> data;
  std::optional<Image> image;
  friend bool operator==(const ToolOutput&, const ToolOutput&) = default;
};

using ToolResult = std::variant<ToolOutput, ToolError>;

}  // namespace photo_app::ai
