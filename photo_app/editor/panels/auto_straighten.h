#pragma once
// Levelling the shown photo in one step: a small render of the photo as it is
// turned now (without its crop) is searched for the dominant direction of
// its strong edges within 20 degrees of level or plumb, and the straighten
// angle is changed so that this direction becomes exactly level or plumb.

#include <optional>

#include "photo_app/editor/editor.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::editor::panels {

// The tilt of a linear render's strong edges, in degrees from level or plumb
// (-20 to 20 in quarter degrees); none when the render is under 16 pixels on
// a side, holds fewer than 50 strong edge points, or no direction holds 6 per
// cent of all edge weight.
std::optional<float> measure_tilt(const imaging::FloatImage& render);

// The straighten angle that cancels a measured tilt: (current - measured) in
// tenths of a degree, halves rounded away from zero.
float levelled_angle(float current, float measured);

// Measures the shown photo and stores the new angle as the step "Levelled";
// shows "No clear horizon or straight lines found. …" when nothing usable is
// found. Nothing without a shown photo whose source is loaded.
void auto_straighten(Editor& editor);

}  // namespace photo_app::editor::panels
