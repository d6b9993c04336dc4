#pragma once
// Shared small operations: built-in look names, colour-label colours and the
// equality of the recent-colour slots.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/components/palette.h"

namespace ui::components {

// The localised display name of a built-in look; "Look" for any other id.
std::string_view look_display_name(std::string_view look_id);
std::string_view look_display_name(std::string_view look_id, int language);

// Label 0 none, 1 red, 2 yellow, 3 green, 4 blue, 5 purple.
Hsla label_color(int label);

using ColorTriple = std::array<std::uint8_t, 3>;
using RecentColors = std::array<std::optional<ColorTriple>, 6>;
bool optional_triples_eq(const RecentColors& a, const RecentColors& b);

}  // namespace ui::components
