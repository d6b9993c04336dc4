/*
 * Changes local contrast at two scales by comparing each pixel's log luminance with a blurred copy
 * and turning the difference into a gain in stops. Both scales read the plane computed before any
 * pixel changes, so clarity does not see the effect of texture.
 */
#include "photo_app/develop/stages/texture_clarity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/exp_log.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/stages/tone_math.h"

namespace photo_app::develop {

void apply_texture_clarity(imaging::FloatImage& image, float texture, float clarity, double diagonal,
                           const TransferTables& tables) {
  if (texture == 0.0f && clarity == 0.0f) return;
  const uint32_t w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  Plane l = log_luminance_plane(image);
  // Texture then clarity add to one gain per pixel; the last of them applies
  // it, so no separate pass is needed.
  Plane k;
  if (texture != 0.0f) {
    // The blur grows with the diagonal, so the look holds across sizes: 5000 gives 7.5, and small
    // images stop at 0.8.
    Plane lt = gaussian_blur(l, w, h, float(std::max(0.0015 * diagonal, 0.8)));
    const float f = texture / 100.0f * 0.7f;
    const bool apply_now = clarity == 0.0f;
    if (!apply_now) k.resize(l.size());
    parallel_rows(h, [&](size_t y) {
      const size_t o = y * w;
      // Each row writes its own slice of k or a local buffer, so rows can run in parallel.
      float* gains = apply_now ? nullptr : k.data() + o;
      std::vector<float> row_gains;
      if (apply_now) {
        row_gains.resize(w);
        gains = row_gains.data();
      }
      for (uint32_t i = 0; i < w; ++i) gains[i] = std::clamp(l[o + i] - lt[o + i], -2.0f, 2.0f) * f;
      if (apply_now) apply_stop_gains(image.row(uint32_t(y)), gains, w);
    });
  }
  if (clarity != 0.0f) {
    Plane lc = gaussian_blur(l, w, h, float(std::max(0.01 * diagonal, 1.5)));
    const float f = clarity / 100.0f * 0.9f;
    parallel_rows(h, [&](size_t y) {
      const size_t o = y * w;
      std::vector<float> gains(w);
      // The buffer first holds linear luminance; each entry is read before its gain replaces it.
      exp2_run(l.data() + o, gains.data(), w);
      for (uint32_t i = 0; i < w; ++i) {
        float e = encode_srgb(tables, std::min(gains[i], 1.0f));
        // Midtone weight: 1 at e = 0.5, 0.36 at 0.9, never below 0.15.
        float mid = std::max(4.0f * e * (1.0f - e), 0.15f);
        gains[i] = (k.empty() ? 0.0f : k[o + i]) + std::clamp(l[o + i] - lc[o + i], -2.0f, 2.0f) * f * mid;
      }
      apply_stop_gains(image.row(uint32_t(y)), gains.data(), w);
    });
  }
}

}  // namespace photo_app::develop
