/*
 * Converts tool error codes to their names and back through one table indexed by the code's
 * number.
 */
#include "photo_app/ai/schema/tool_result.h"

#include <array>

namespace photo_app::ai {
namespace {

// Must keep the enum's order and length: swapping two entries would silently swap the names of two
// codes.
constexpr std::array<std::string_view, 13> kCodeNames = {
    "denied",         "expired",      "busy",      "off",          "no_document", "restricted", "invalid_arguments",
    "unknown_tool",   "not_found",    "rate_limited", "too_large", "cancelled",   "failed",
};

}  // namespace

std::string_view tool_error_code_name(ToolErrorCode code) { return kCodeNames[static_cast<std::size_t>(code)]; }

std::optional<ToolErrorCode> parse_tool_error_code(std::string_view name) {
  for (std::size_t i = 0; i < kCodeNames.size(); ++i)
    if (kCodeNames[i] == name) return static_cast<ToolErrorCode>(i);
  return std::nullopt;
}

}  // namespace photo_app::ai
