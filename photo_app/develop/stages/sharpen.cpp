#include "photo_app/develop/stages/sharpen.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/detail_planes.h"

namespace photo_app::develop {

bool sharpen_is_per_pixel(float radius, float masking) {
  return !(masking > 0.0f) && gaussian_blur_copies(std::max(radius, 0.35f));
}

void sharpen_run_per_pixel(float* px, uint32_t n, float amount, const TransferTables& tables) {
  const float gain = amount / 100.0f * 1.2f;
  float luma[kPixelRun], blue[kPixelRun], red[kPixelRun];
  split_detail_run(px, n, tables, luma, blue, red);
  // The general formula with the luma as its own blur and no mask, so
  // infinite or NaN samples come out as they would there.
  for (uint32_t i = 0; i < n; ++i) luma[i] = luma[i] + (luma[i] - luma[i]) * gain * 1.0f;
  merge_detail_run(luma, blue, red, n, px, tables);
}

void apply_sharpen(imaging::FloatImage& image, float amount, float radius, float masking,
                   const TransferTables& tables, PlanePool* pool) {
  const uint32_t w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  const float sigma = std::max(radius, 0.35f);
  const bool masked = masking > 0.0f;
  const float gain = amount / 100.0f * 1.2f;
  if (sharpen_is_per_pixel(radius, masking)) {
    // Small previews: the blur would hand back the luma itself, so the planes
    // are split, sharpened and merged pixel by pixel without being stored.
    parallel_runs(image, [&](float* px, uint32_t n, size_t, uint32_t) { sharpen_run_per_pixel(px, n, amount, tables); });
    return;
  }
  Plane luma = split_encoded_luma(image, tables, pool);
  Plane blurred = gaussian_blur(luma, w, h, sigma, pool);
  Plane edge_blur;
  const float threshold = masking / 100.0f * 0.05f;
  if (masked) edge_blur = gaussian_blur(luma, w, h, std::max(2.0f * radius, 1.0f), pool);
  parallel_rows(h, [&](size_t y) {
    const size_t o = y * w;
    for (uint32_t i = 0; i < w; ++i) {
      float v = luma[o + i];
      float g = 1.0f;
      if (masked) {
        float e = std::fabs(v - edge_blur[o + i]);
        g = smooth_step(std::clamp((e - threshold) / (threshold + 0.005f), 0.0f, 1.0f));
      }
      luma[o + i] = v + (v - blurred[o + i]) * gain * g;
    }
  });
  merge_encoded_luma(luma, image, tables);
  give_plane(pool, std::move(luma));
  give_plane(pool, std::move(blurred));
  give_plane(pool, std::move(edge_blur));
}

}  // namespace photo_app::develop
