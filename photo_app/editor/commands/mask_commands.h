#pragma once
// The masks panel's commands on the shown photo's local adjustments: the
// eye of a row, invert, duplicate, delete, softness, amount and the thirteen
// sliders of what a mask changes. Each names its mask by the id the panel
// captured when it drew the control; a mask that has gone since changes
// nothing. The merge key names the control, not the mask.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor::commands {

// The id a new mask takes: one more than the highest id among the masks of
// both lists (the shown photo's working settings and the stored record), so
// a new mask never repeats an id in use; 1 when neither has a mask. Past the
// largest id, the smallest one neither list uses.
std::uint32_t new_mask_id(std::span<const settings::Mask> working, std::span<const settings::Mask> stored);

void toggle_mask_visible(Editor& editor, std::uint32_t mask);
void toggle_mask_invert(Editor& editor, std::uint32_t mask);
// A copy of the mask at the end of the list (at most 32), which the panel
// then shows.
void duplicate_mask(Editor& editor, std::uint32_t mask);
// Every mask with that id out of the list; none is chosen afterwards.
void delete_mask(Editor& editor, std::uint32_t mask);
// Softness of a circle (radial) mask; other areas keep theirs.
void mask_feather(Editor& editor, std::uint32_t mask, double value);
void mask_amount(Editor& editor, std::uint32_t mask, double value);

// The sliders of what a mask changes, in the panel's order: key ("l-exposure"
// …) and the field it stores into (exposure as the slider value / 20, in stops).
struct LocalSlider {
  std::string_view key;
  float settings::Local::*field;
  float min, max;
  float scale;  // stored = slider value / scale
};
std::span<const LocalSlider> local_sliders();
// A local slider by its key; nothing for an unknown key. Its merge key is
// "mask-" and the slider's key, so a drag of one slider is one step.
void local_slider(Editor& editor, std::uint32_t mask, std::string_view key, double value);

}  // namespace photo_app::editor::commands
