/*
 * Samples a float RGB image with a 4 × 4 cubic filter and shrinks images by averaging whole
 * blocks. The sampler splits a position into a tap index and a fraction, turns the fraction into
 * four weights per axis, then sums along rows before columns. The reduction fills its output rows
 * in parallel, with an accumulator for each row.
 */
#include "photo_app/develop/resample.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/check.h"
#include "photo_app/develop/parallel.h"

namespace photo_app::develop {

namespace {

void catmull_rom_weights(double t, double w[4]) {
  double t2 = t * t, t3 = t2 * t;
  w[0] = -0.5 * t3 + t2 - 0.5 * t;
  w[1] = 1.5 * t3 - 2.5 * t2 + 1.0;
  w[2] = -1.5 * t3 + 2.0 * t2 + 0.5 * t;
  w[3] = 0.5 * t3 - 0.5 * t2;
}

// Clamps a tap index that may be far outside (or not finite) into 0..n − 1.
int64_t clamp_tap(double v, int64_t n) {
  if (!(v > 0.0)) return 0;
  if (v >= double(n - 1)) return n - 1;
  return int64_t(v);
}

}  // namespace

Rgb sample_float_bicubic(const imaging::FloatImage& image, double x, double y) {
  base::check(!image.empty(), "sampling an empty image");
  double fx = x - 0.5, fy = y - 0.5;
  double ix = std::floor(fx), iy = std::floor(fy);
  double wx[4], wy[4];
  catmull_rom_weights(fx - ix, wx);
  catmull_rom_weights(fy - iy, wy);
  int64_t cols[4], rows[4];
  for (int k = 0; k < 4; ++k) {
    // Taps past an edge repeat the edge pixel: with ix = 0, the columns −1, 0, 1, 2 become 0, 0,
    // 1, 2.
    cols[k] = clamp_tap(ix - 1 + k, image.width);
    rows[k] = clamp_tap(iy - 1 + k, image.height);
  }
  double acc[3] = {0, 0, 0};
  for (int j = 0; j < 4; ++j) {
    const float* row = image.row(uint32_t(rows[j]));
    double rowacc[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      const float* p = row + 3 * cols[i];
      rowacc[0] += wx[i] * p[0];
      rowacc[1] += wx[i] * p[1];
      rowacc[2] += wx[i] * p[2];
    }
    for (int c = 0; c < 3; ++c) acc[c] += wy[j] * rowacc[c];
  }
  Rgb out;
  for (int c = 0; c < 3; ++c) out[c] = std::max(float(acc[c]), 0.0f);
  return out;
}

imaging::FloatImage downscale_by(const imaging::FloatImage& image, uint32_t factor) {
  if (factor <= 1) return image;
  const uint32_t w = image.width, h = image.height;
  // Rounded up, in 64 bits so the sum cannot wrap: width 10 by factor 4 gives 3 columns, averaging
  // 4, 4 and 2 pixels.
  const uint32_t ow = uint32_t((uint64_t(w) + factor - 1) / factor);
  const uint32_t oh = uint32_t((uint64_t(h) + factor - 1) / factor);
  imaging::FloatImage out(ow, oh);
  parallel_rows(oh, [&](size_t j) {
    std::vector<double> acc(size_t(ow) * 4, 0.0);
    uint64_t y0 = uint64_t(j) * factor;
    uint64_t y1 = std::min<uint64_t>(y0 + factor, h);
    for (uint64_t y = y0; y < y1; ++y) {
      const float* in = image.row(uint32_t(y));
      for (uint32_t x = 0; x < w; ++x) {
        double* a = acc.data() + size_t(x / factor) * 4;
        a[0] += in[3 * x];
        a[1] += in[3 * x + 1];
        a[2] += in[3 * x + 2];
        // Counts the pixels that really fell into the block, so partial edge blocks divide by
        // their own size.
        a[3] += 1.0;
      }
    }
    float* o = out.row(uint32_t(j));
    for (uint32_t i = 0; i < ow; ++i) {
      const double* a = acc.data() + size_t(i) * 4;
      o[3 * i] = float(a[0] / a[3]);
      o[3 * i + 1] = float(a[1] / a[3]);
      o[3 * i + 2] = float(a[2] / a[3]);
    }
  });
  return out;
}

}  // namespace photo_app::develop
