#pragma once
// Spot corrections on the source image, before the warp: heal (copy texture,
// match the colour of the surroundings), clone (copy as is) and red-eye.

#include <array>
#include <span>

#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace photo_app::develop {

using settings::SpotMode;

// One spot worked out in pixels of the image it applies to.
struct SpotParams {
  SpotMode mode = SpotMode::Heal;
  double cx = 0, cy = 0;  // target centre
  double sx = 0, sy = 0;  // source centre
  double radius = 0.75;
  float edge = 1;      // 1 − feather / 100
  float strength = 1;  // opacity / 100
  std::array<float, 3> offset{0, 0, 0};
};

// A stored spot (positions fractions of the image's width and height, radius
// a fraction of its longer side) in pixels of `image`; the heal offset is the
// mean of the rings around the target minus that around the source.
SpotParams spot_params(const imaging::FloatImage& image, const settings::Spot& spot);

// Rewrites the spot's box of `image`, reading samples from `snapshot` (the
// pixels before this spot), whose top-left pixel lies at (origin_x, origin_y)
// of `image`: a spot never samples its own output.
void apply_spot(imaging::FloatImage& image, const imaging::FloatImage& snapshot, uint32_t origin_x,
                uint32_t origin_y, const SpotParams& spot);

// Applies every spot in list order to a copy of `source`.
imaging::FloatImage apply_spots(const imaging::FloatImage& source, std::span<const settings::Spot> spots);

}  // namespace photo_app::develop
