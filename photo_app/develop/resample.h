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

// The two source rows and the vertical weight of bilinear samples at one y, so
// a pass that samples a whole output row at one y works them out once.
struct BilinearRows {
  const float* r0;
  const float* r1;
  float ty;
};
inline BilinearRows bilinear_rows(const imaging::FloatImage& image, double y) {
  const double h = image.height;
  const double fy = std::min(std::max(y - 0.5, 0.0), h - 1.0);
  const uint32_t y0 = uint32_t(fy), y1 = std::min(y0 + 1, image.height - 1);
  return {image.row(y0), image.row(y1), float(fy - y0)};
}

// A bilinear sample at a position x that is not NaN on the given rows.
inline Rgb sample_bilinear_on(const imaging::FloatImage& image, const BilinearRows& rows, double x) {
  const double w = image.width;
  const double fx = std::min(std::max(x - 0.5, 0.0), w - 1.0);
  const uint32_t x0 = uint32_t(fx), x1 = std::min(x0 + 1, image.width - 1);
  const float tx = float(fx - x0), ty = rows.ty;
  Rgb out;
  for (int c = 0; c < 3; ++c) {
    float a = rows.r0[3 * x0 + c], b = rows.r0[3 * x1 + c];
    float d = rows.r1[3 * x0 + c], e = rows.r1[3 * x1 + c];
    float top = a + (b - a) * tx;
    float bottom = d + (e - d) * tx;
    out[c] = top + (bottom - top) * ty;
  }
  return out;
}

// Bilinear; positions outside the image take the edge pixels, NaN gives NaN.
// Inline: the geometry pass calls it for every output pixel.
inline Rgb sample_float_bilinear(const imaging::FloatImage& image, double x, double y) {
  base::check(!image.empty(), "sampling an empty image");
  if (std::isnan(x) || std::isnan(y)) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan, nan};
  }
  return sample_bilinear_on(image, bilinear_rows(image, y), x);
}

// Catmull-Rom 4 × 4; negative overshoot is cut at 0, values above 1 stay.
Rgb sample_float_bicubic(const imaging::FloatImage& image, double x, double y);

// Box-average reduction by a whole factor; edge blocks average what they cover.
imaging::FloatImage downscale_by(const imaging::FloatImage& image, uint32_t factor);

}  // namespace photo_app::develop
