#pragma once
// Small texts several parts share: the one-line exposure summary of a photo,
// colour labels by name, and free keyword text split into keywords.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/library/photo.h"

namespace photo_app::imaging {

// The label number a text names without regard to ASCII case and surrounding
// white space ("none" 0, "red" 1, "yellow" 2, "green" 3, "blue" 4,
// "purple" 5), else kNoLabel.
inline constexpr uint8_t kNoLabel = 255;
uint8_t parse_label(std::string_view text);

// The known parts of shutter, aperture, ISO and focal length, as
// "1/250 s, f/2.8, ISO 200, 50 mm"; empty when none is known.
std::string exposure_summary(const library::Photo& photo);

// The keywords of a text cut at every "," and ";": each cleaned like a
// catalog keyword, empty ones dropped, repeats (ASCII case ignored) dropped,
// first forms in order of appearance.
std::vector<std::string> parse_keywords(std::string_view text);

}  // namespace photo_app::imaging
