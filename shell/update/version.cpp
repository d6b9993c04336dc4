/*
 * Reads a version by cutting one piece at a time off the front of the text, and applies the same
 * rules to the program's own version.
 */
#include "shell/update/version.h"

#include <array>

#include "base/check.h"
#include "shell/version.h"

namespace shell::update {
namespace {

std::optional<std::uint32_t> parse_piece(std::string_view piece) {
  // Nine digits reach at most 999999999, so the sum below cannot overflow 32 bits.
  if (piece.empty() || piece.size() > 9) return std::nullopt;
  if (piece.size() > 1 && piece.front() == '0') return std::nullopt;
  std::uint32_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  std::array<std::uint32_t, 3> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::size_t dot = text.find('.');
    const bool last = i + 1 == numbers.size();
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    auto number = parse_piece(text.substr(0, dot));
    if (!number) return std::nullopt;
    numbers[i] = *number;
    if (!last) text.remove_prefix(dot + 1);
  }
  return Version{numbers[0], numbers[1], numbers[2]};
}

Version running_version() {
  static const std::optional<Version> version = parse_version(kAppVersion);
  base::check(version.has_value(), "the program's version reads as a version");
  return *version;
}

}  // namespace shell::update
