#pragma once
// Where a new healing or clone spot copies from: the calmest nearby disc whose
// brightness best matches the spot's surroundings.

#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

struct SpotSource {
  float source_x = 0.0f;  // fractions of the image's width and height
  float source_y = 0.0f;
};

// x, y: the spot centre as fractions of width and height; radius: a fraction
// of the image's longer side.
SpotSource find_spot_source(const imaging::FloatImage& image, float x, float y, float radius);

// Mean colour of the 48 ring samples (24 angles on circles of 1.05 R and
// 1.25 R) around a centre in pixels; shared with the healing spots.
struct RingMean {
  float r = 0, g = 0, b = 0;
};
RingMean ring_mean(const imaging::FloatImage& image, double cx, double cy, double radius);

}  // namespace photo_app::develop
