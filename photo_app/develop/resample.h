#pragma once
// Sampling a FloatImage at real positions and reducing it by whole factors.
// Pixel (i, j) covers [i, i + 1) × [j, j + 1), so samplers subtract 0.5.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/check.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

using Rgb = std::array<float, 3>;

// Bilinear; positions outside the image take the edge pixels, NaN gives NaN.
// Inline: the geometry pass calls it for every output pixel.
inline Rgb sample_float_bilinear(const imaging::FloatImage& image, double x, double y) {
  base::check(!image.empty(), "sampling an empty image");
  if (std::isnan(x) || std::isnan(y)) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan, nan};
  }
  const double w = image.width, h = image.height;
  double fx = std::min(std::max(x - 0.5, 0.0), w - 1.0);
  double fy = std::min(std::max(y - 0.5, 0.0), h - 1.0);
  uint32_t x0 = uint32_t(fx), y0 = uint32_t(fy);
  uint32_t x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
  float tx = float(fx - x0), ty = float(fy - y0);
  const float* r0 = image.row(y0);
  const float* r1 = image.row(y1);
  Rgb out;
  for (int c = 0; c < 3; ++c) {
    float a = r0[3 * x0 + c], b = r0[3 * x1 + c];
    float d = r1[3 * x0 + c], e = r1[3 * x1 + c];
    float top = a + (b - a) * tx;
    float bottom = d + (e - d) * tx;
    out[c] = top + (bottom - top) * ty;
  }
  return out;
}

// Catmull-Rom 4 × 4; negative overshoot is cut at 0, values above 1 stay.
Rgb sample_float_bicubic(const imaging::FloatImage& image, double x, double y);

// Box-average reduction by a whole factor; edge blocks average what they cover.
imaging::FloatImage downscale_by(const imaging::FloatImage& image, uint32_t factor);

}  // namespace photo_app::develop
