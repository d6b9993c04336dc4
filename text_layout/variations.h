#pragma once
// Variable-font axis values turned into normalised coordinates as the
// OpenType font variations format prescribes: user values in 16.16 fixed
// point, clamped to each axis' range and mapped to −1..1 against its default,
// then through the "avar" segment maps (and, for "avar" version 2, its
// variation deltas), rounded to 2.14 at the end.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text_layout/records.h"

namespace text_layout {

struct AxisRange {
  uint32_t tag = 0;
  float min = 0;
  float def = 0;
  float max = 0;
};

// The axes of an "fvar" table in their order; empty for a missing or short table.
std::vector<AxisRange> read_axes(std::string_view fvar);

// One 2.14 coordinate per axis of `fvar`, in axis order. A later setting for a
// tag replaces an earlier one; tags the font lacks are ignored; axes without a
// setting stay at 0. Empty when the font has no axes.
std::vector<int> normalize_coordinates(std::string_view fvar, std::string_view avar,
                                       std::span<const FontVariation> settings);

}  // namespace text_layout
