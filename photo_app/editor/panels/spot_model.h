#pragma once
// What the spot and red-eye options show, as plain records: the title and
// hint of each tool, its sliders (new spots' size in thousandths of the long
// side, the chosen spot's softness and strength), and the count of fixes.

#include <cstddef>
#include <optional>
#include <string>

#include "photo_app/editor/panels/develop_sliders.h"
#include "photo_app/editor/switches.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor::panels {

struct SpotTexts {
  std::string title, hint;
};
// The spots tool's, or the red-eye tool's for EditTool::RedEye.
SpotTexts spot_texts(EditTool tool);

SliderRow spot_size_row(float spot_size);     // "spot-size", size × 1000, 3..150, reset 25
SliderRow spot_feather_row(float feather);    // "spot-feather", 0..100, reset 50
SliderRow spot_opacity_row(float opacity);    // "spot-opacity", 0..100, reset 100

// The chosen spot when its index is inside the list.
std::optional<std::size_t> chosen_spot(const settings::Settings& settings, std::optional<std::size_t> selected);

// "Spots fixed: {n}", counting every spot, red-eye fixes too.
std::string spots_fixed_text(const settings::Settings& settings);

}  // namespace photo_app::editor::panels
