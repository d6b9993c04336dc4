#pragma once
// The geometry pass: every output pixel maps back through the edit's geometry
// to the (spot-corrected, possibly reduced) source and is sampled there, with
// lateral colour fringes corrected by scaling red and blue about the centre
// and the lens vignette corrected. Also the search for those fringe scales.

#include <cstdint>
#include <functional>
#include <utility>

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

// Called with each finished output row and its index, on the thread that
// filled it, so the per-pixel stages that follow can change the row while it
// is in cache.
using WarpRowDone = std::function<void(float* row, uint32_t y)>;

// Renders width × height output pixels; geometry is for the full source size,
// `source` may be reduced (its scale is its width / the full width).
imaging::FloatImage warp_image(const imaging::FloatImage& source, const Geometry& geometry, uint32_t width,
                               uint32_t height, const WarpParams& params, const WarpRowDone& row_done = {});

// The same output rows [first, end) at a time, into `out` of the output size.
void warp_rows(const imaging::FloatImage& source, const Geometry& geometry, const WarpParams& params,
               imaging::FloatImage& out, uint32_t first, uint32_t end, const WarpRowDone& row_done = {});
// True when each band of output rows reads a band of source rows: without
// perspective or lens distortion.
bool warp_reads_bands(const Geometry& geometry);
// The source rows [first, end) that output rows [out_first, out_end) of a
// width × height warp may read, for a source of source_height rows.
std::pair<uint32_t, uint32_t> warp_source_rows(uint32_t source_height, const Geometry& geometry,
                                               const WarpParams& params, uint32_t width, uint32_t height,
                                               uint32_t out_first, uint32_t out_end);

// True when every output pixel of that warp lands on its own source pixel, so
// the warp only copies the source (with bicubic sampling, negative values cut).
bool warp_keeps_pixels(uint32_t source_width, uint32_t source_height, const Geometry& geometry, uint32_t width,
                       uint32_t height, const WarpParams& params);
// That warp done on the source's own pixels, for a caller that owns them.
void warp_in_place(imaging::FloatImage& image, const WarpParams& params, const WarpRowDone& row_done = {});

}  // namespace photo_app::develop
