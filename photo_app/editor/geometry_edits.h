#pragma once
// The two edits that work on the geometry of the shown photo: the
// straighten angle, which keeps the crop box inside the turned picture, and
// the crop aspect ratio, which fits the box to it. Quick repeats of either
// merge into one undo step.

#include <optional>
#include <string>

#include "photo_app/editor/editor.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor {

inline constexpr float kMaxStraightenDegrees = 45.0f;
// The smallest crop box side, as a fraction of the frame, the canvas lets
// the user drag to.
inline constexpr double kMinCropFraction = 0.02;

// The crop box after straightening a turned frame of `width` × `height`
// pixels by `degrees`: unchanged when its corners lie inside the turned
// picture, else shrunk about its centre (40 halving steps) until they do.
// When no size fits at that centre, the centre first moves toward the
// frame's centre until a box of the smallest size fits.
settings::Crop fit_crop_to_angle(settings::Crop crop, double width, double height, float degrees);

// The crop box of the given width-over-height ratio (in pixels) for a frame
// of aspect `frame_aspect`: the largest that keeps one side of the box,
// centred on the old box and kept inside the frame.
settings::Crop fit_crop_to_ratio(settings::Crop crop, double frame_aspect, float ratio);

// Sets the shown photo's straighten angle (clamped to ±45°) with the step
// label given ("Straightened", "Levelled"); merge key "straighten"; skill
// "straighten".
void apply_straighten(Editor& editor, const std::string& label, float degrees);

// Stores the crop aspect ratio of the shown photo; with a ratio, fits the
// crop box to it as the step "Crop" (merge key "crop-aspect"). A ratio that
// is not a positive finite number counts as free.
void commit_crop(Editor& editor, std::optional<float> ratio);

}  // namespace photo_app::editor
