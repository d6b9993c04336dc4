#include "photo_app/develop/stages/highlights_shadows.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tone_math.h"
#include "photo_app/develop/transfer_rows.h"

namespace photo_app::develop {

void apply_highlights_shadows(imaging::FloatImage& image, float highlights, float shadows, double diagonal,
                              const TransferTables& tables, PlanePool* pool) {
  const uint32_t w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  Plane l = log_luminance_plane(image, pool);
  Plane lb = gaussian_blur(l, w, h, float(std::max(0.015 * diagonal, 1.0)), pool);
  const float sh = shadows / 100.0f, hi = highlights / 100.0f;
  parallel_rows(h, [&](size_t y) {
    constexpr uint32_t kRun = 256;
    float base[kRun], encoded[kRun];
    const float* l_row = l.data() + y * w;
    const float* b = lb.data() + y * w;
    float* row = image.row(uint32_t(y));
    for (uint32_t i0 = 0; i0 < w; i0 += kRun) {
      const uint32_t n = std::min(kRun, w - i0);
      for (uint32_t i = 0; i < n; ++i) base[i] = std::min(std::exp2(0.4f * l_row[i0 + i] + 0.6f * b[i0 + i]), 4.0f);
      encode_extended_run(tables, base, encoded, n);
      float* px = row + 3 * size_t(i0);
      for (uint32_t i = 0; i < n; ++i, px += 3) {
        const float f = encoded[i];
        float ws = 1.0f - smooth_step(std::clamp(f / 0.55f, 0.0f, 1.0f));
        ws *= ws;
        float wh = smooth_step(std::clamp((std::min(f, 1.0f) - 0.45f) / 0.55f, 0.0f, 1.0f));
        wh *= wh;
        apply_stop_gain(px, 1.6f * sh * ws + 1.2f * hi * wh);
      }
    }
  });
  give_plane(pool, std::move(l));
  give_plane(pool, std::move(lb));
}

}  // namespace photo_app::develop
