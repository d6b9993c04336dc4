#pragma once
// Version numbers as the update information writes them: "major.minor.patch".

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace shell::update {

struct Version {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;

  // Numeric, number by number: 1.10.0 is newer than 1.2.1.
  friend auto operator<=>(const Version&, const Version&) = default;
};

// Exactly three dot-separated pieces, each "0" or 1 to 9 digits without a
// leading zero; no sign, space, prefix or suffix.
std::optional<Version> parse_version(std::string_view text);

// The version of the running program.
Version running_version();

}  // namespace shell::update
