/*
 * Builds the plain records behind the crop options from a photo's size, its aspect lock and its
 * angle. aspect_chips passes both the photo's own ratio and the lock through usable, so an invalid
 * number means free on either side. crop_angle_row only fills in a slider record, and nothing here
 * changes the photo.
 */
#include "photo_app/editor/panels/crop_model.h"

#include <array>
#include <cmath>

#include "photo_app/editor/panels/panel_texts.h"

namespace photo_app::editor::panels {
namespace {

std::optional<float> usable(std::optional<float> ratio) {
  if (ratio && std::isfinite(*ratio) && *ratio > 0) return ratio;
  return std::nullopt;
}

}  // namespace

std::vector<AspectChip> aspect_chips(std::uint32_t full_width, std::uint32_t full_height, std::optional<float> lock) {
  const float as_taken = static_cast<float>(full_width) / static_cast<float>(full_height == 0 ? 1 : full_height);
  struct Choice {
    std::string label;
    std::optional<float> ratio;
  };
  const std::array<Choice, 7> choices{{
      {panel_string(PanelText::Free), std::nullopt},
      {panel_string(PanelText::AsTaken), usable(as_taken)},
      {"1:1", 1.0f},
      {"4:5", 0.8f},
      {"3:2", 1.5f},
      {"16:9", 16.0f / 9.0f},
      {"2:3", 2.0f / 3.0f},
  }};
  lock = usable(lock);
  std::vector<AspectChip> chips;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const Choice& choice = choices[i];
    // Several chips can be lit at once: a lock of 1.5 on a 6000 by 4000 photo lights both "As
    // taken" and "3:2". Without a lock, the chips that carry no ratio are lit.
    const bool selected = lock ? choice.ratio && std::fabs(*choice.ratio - *lock) < kSameRatio : !choice.ratio;
    chips.push_back({"aspect-" + std::to_string(i), choice.label, choice.ratio, selected});
  }
  return chips;
}

SliderRow crop_angle_row(float angle, bool pro_names) {
  const std::string plain = panel_string(PanelText::Straighten), industry = panel_string(PanelText::Angle);
  SliderRow row;
  row.id = "crop-angle";
  row.label = pro_names ? industry : plain;
  row.other_name = pro_names ? plain : industry;
  row.tooltip = panel_string(PanelText::StraightenTip);
  row.range = {-45, 45, 0, 0.1, 1, std::nullopt};
  row.value = angle;
  return row;
}

}  // namespace photo_app::editor::panels
