#pragma once
// The geometry pass: every output pixel maps back through the edit's geometry
// to the (spot-corrected, possibly reduced) source and is sampled there, with
// lateral colour fringes corrected by scaling red and blue about the centre
// and the lens vignette corrected. Also the search for those fringe scales.

#include <cstdint>

#include "photo_app/develop/geometry.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

struct FringeShifts {
  float red = 0;  // radial scale offsets
  float blue = 0;
};

// Estimates the red and blue scale offsets that best line their edges up with
// green's, on a copy reduced below 1024 pixels; zero for tiny images.
FringeShifts find_fringe_shifts(const imaging::FloatImage& source);

struct WarpParams {
  bool bicubic = false;
  FringeShifts fringe;
  float vignette = 0;            // lens vignette / 100 × 1.2
  float vignette_midpoint = 0.5f;  // lens vignette midpoint / 100 × 0.6 + 0.2
};

// Linear grey shown where an output pixel has no source position.
inline constexpr float kWarpBackground = 0.2f;

// Renders width × height output pixels; geometry is for the full source size,
// `source` may be reduced (its scale is its width / the full width).
imaging::FloatImage warp_image(const imaging::FloatImage& source, const Geometry& geometry, uint32_t width,
                               uint32_t height, const WarpParams& params);

// True when every output pixel of that warp lands on its own source pixel, so
// the warp only copies the source (with bicubic sampling, negative values cut).
bool warp_keeps_pixels(const imaging::FloatImage& source, const Geometry& geometry, uint32_t width, uint32_t height,
                       const WarpParams& params);
// That warp done on the source's own pixels, for a caller that owns them.
void warp_in_place(imaging::FloatImage& image, const WarpParams& params);

}  // namespace photo_app::develop
