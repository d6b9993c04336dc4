#include "photo_app/develop/stages/sharpen.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/detail_planes.h"

namespace photo_app::develop {

void apply_sharpen(imaging::FloatImage& image, float amount, float radius, float masking,
                   const TransferTables& tables) {
  const uint32_t w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  DetailPlanes d = split_detail_planes(image, tables);
  Plane& luma = d.encoded_luma;
  Plane blurred = gaussian_blur(luma, w, h, std::max(radius, 0.35f));
  Plane edge_blur;
  const bool masked = masking > 0.0f;
  const float threshold = masking / 100.0f * 0.05f;
  if (masked) edge_blur = gaussian_blur(luma, w, h, std::max(2.0f * radius, 1.0f));
  const float gain = amount / 100.0f * 1.2f;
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
  merge_detail_planes(d, image, tables);
}

}  // namespace photo_app::develop
