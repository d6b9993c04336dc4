/*
 * Splits the image into luma and colour differences, smooths each kind in its own way and merges
 * them back. The luma gets an edge-keeping filter built from box means, the differences a Gaussian
 * blur mixed in by strength. A slider at 0 skips its part, but the split and merge still run.
 */
#include "photo_app/develop/stages/noise_reduction.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/detail_planes.h"

namespace photo_app::develop {
namespace {

// Replaces x by x + (target − x)·t, element by element.
void move_towards(Plane& x, const Plane& target, float t, uint32_t width, uint32_t height) {
  parallel_rows(height, [&](size_t y) {
    const size_t o = y * width;
    for (uint32_t i = 0; i < width; ++i) x[o + i] += (target[o + i] - x[o + i]) * t;
  });
}

// Fits luma as a * luma + c in each box, then averages a and c over the boxes around a pixel. The
// noise must be above 0, since eps is what keeps v / (v + eps) defined in flat areas.
void reduce_luma_noise(Plane& luma, uint32_t w, uint32_t h, float noise, double scale) {
  const float eps = (noise / 100.0f) * (noise / 100.0f) * 0.004f;
  const uint32_t k = uint32_t(std::max(round_half_away(2.0 * scale), 1.0));
  Plane sq(luma.size());
  parallel_rows(h, [&](size_t y) {
    const size_t o = y * w;
    for (uint32_t i = 0; i < w; ++i) sq[o + i] = luma[o + i] * luma[o + i];
  });
  Plane mean = box_mean(luma, w, h, k);
  Plane mean_sq = box_mean(sq, w, h, k);
  // a into sq, c into mean: each entry is read before it is replaced.
  parallel_rows(h, [&](size_t y) {
    const size_t o = y * w;
    for (uint32_t i = 0; i < w; ++i) {
      float mu = mean[o + i];
      // Mean of squares minus squared mean is the variance; rounding can push it just below zero.
      float v = std::max(mean_sq[o + i] - mu * mu, 0.0f);
      // Near 1 on strong edges, which stay, and near 0 in flat areas, which take the mean. At
      // noise 50 eps is 0.001, so a variance of 0.001 gives 0.5.
      float a = v / (v + eps);
      sq[o + i] = a;
      mean[o + i] = mu - a * mu;
    }
  });
  mean_sq = Plane();
  Plane a_bar = box_mean(sq, w, h, k);
  Plane c_bar = box_mean(mean, w, h, k);
  const float t = std::min(noise / 50.0f, 1.0f);
  parallel_rows(h, [&](size_t y) {
    const size_t o = y * w;
    for (uint32_t i = 0; i < w; ++i) {
      float f = a_bar[o + i] * luma[o + i] + c_bar[o + i];
      luma[o + i] += (f - luma[o + i]) * t;
    }
  });
}

}  // namespace

void apply_noise_reduction(imaging::FloatImage& image, float noise, float color_noise, double scale,
                           const TransferTables& tables) {
  const uint32_t w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  DetailPlanes d = split_detail_planes(image, tables);
  if (noise > 0.0f) reduce_luma_noise(d.encoded_luma, w, h, noise, scale);
  if (color_noise > 0.0f) {
    const float t = std::min(color_noise / 25.0f, 1.0f);
    // At scale 1 a slider of 25 gives sigma 2.25. The mix t is already full there, so higher
    // settings only widen the blur.
    const float sigma = float(std::max(scale, 0.25) * (color_noise / 100.0 * 5.0 + 1.0));
    for (Plane* plane : {&d.blue_diff, &d.red_diff}) {
      Plane blurred = gaussian_blur(*plane, w, h, sigma);
      move_towards(*plane, blurred, t, w, h);
    }
  }
  merge_detail_planes(d, image, tables);
}

}  // namespace photo_app::develop
