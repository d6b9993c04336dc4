#pragma once
// Reading what an element id of a repeated element carries after its
// prefix: a decimal number ("folder-12") or a text ("kw-remove-beach").

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace photo_app::editor::listeners {

// The number that makes up all of `id` after `prefix`: decimal digits only,
// no sign, no spaces; none for anything else or a number past 64 bits.
inline std::optional<std::int64_t> number_after(std::string_view id, std::string_view prefix) {
  if (!id.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = id.substr(prefix.size());
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The text after `prefix`; none when it is empty or the prefix is missing.
inline std::optional<std::string_view> text_after(std::string_view id, std::string_view prefix) {
  if (!id.starts_with(prefix) || id.size() == prefix.size()) return std::nullopt;
  return id.substr(prefix.size());
}

}  // namespace photo_app::editor::listeners
