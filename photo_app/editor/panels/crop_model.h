#pragma once
// What the crop options show, as plain records: the seven Shape chips with
// the ratio each carries and which are lit for the shown photo's aspect
// lock, and the straighten slider.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "photo_app/editor/panels/develop_sliders.h"

namespace photo_app::editor::panels {

struct AspectChip {
  std::string id;     // "aspect-{index}"
  std::string label;  // "Free", "As taken", "1:1" …
  std::optional<float> ratio;  // width over height; none: free
  bool selected = false;
};

// Two ratios count as the same lock when they differ by less than 0.001.
inline constexpr float kSameRatio = 0.001f;

// The chips for a photo of full_width × full_height and its lock (none:
// free). "As taken" carries the photo's own ratio (a height of 0 counts as
// 1); a ratio that is not finite or not above 0 counts as free, on the chip
// and in the lock.
std::vector<AspectChip> aspect_chips(std::uint32_t full_width, std::uint32_t full_height, std::optional<float> lock);

// "crop-angle": "Straighten" or, with industry names, "Angle"; -45..45 in
// tenths of a degree, one decimal shown.
SliderRow crop_angle_row(float angle, bool pro_names);

}  // namespace photo_app::editor::panels
