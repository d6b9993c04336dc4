#pragma once
// The crop and spot controls of the Edit workspace's right panel, on the
// shown photo. (A gesture on the photo itself is saved when the mouse is
// released, by the photo area's end_drag.)

#include <cstddef>
#include <optional>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::commands {

// "crop-reset": the whole frame, angle 0; quarter turns, mirror and
// perspective stay. "Crop", merge key "crop-reset".
void reset_crop(Editor& editor);
// The chosen spot's softness and strength ("spot-feather", "spot-opacity").
void spot_feather(Editor& editor, std::optional<std::size_t> spot, double value);
void spot_opacity(Editor& editor, std::optional<std::size_t> spot, double value);
// "delete-spot": the chosen spot out of the list; no spot is chosen after.
void delete_spot(Editor& editor, std::optional<std::size_t> spot);
// "remove-spots": every spot fix, red-eye fixes too.
void remove_spots(Editor& editor);

}  // namespace photo_app::editor::commands
