#include "photo_app/develop/stages/tone_math.h"

#include <algorithm>

#include "photo_app/develop/exp_log.h"
#include "photo_app/develop/parallel.h"

namespace photo_app::develop {

Plane log_luminance_plane(const imaging::FloatImage& image, PlanePool* pool) {
  const uint32_t w = image.width;
  Plane l = take_plane(pool, size_t(w) * image.height);
  parallel_rows(image.height, [&](size_t y) {
    const float* p = image.row(uint32_t(y));
    float* out = l.data() + y * w;
    for (uint32_t i = 0; i < w; ++i, p += 3) out[i] = luminance(p[0], p[1], p[2]) + 1e-4f;
    log2_run(out, out, w);
  });
  return l;
}

void apply_stop_gains(float* px, const float* gains, size_t n) {
  constexpr size_t kChunk = 256;
  float f[kChunk];
  for (size_t i0 = 0; i0 < n; i0 += kChunk) {
    const size_t m = std::min(kChunk, n - i0);
    for (size_t i = 0; i < m; ++i) f[i] = std::clamp(gains[i0 + i], -3.0f, 3.0f);
    exp2_run(f, f, m);
    for (size_t i = 0; i < m; ++i) {
      if (gains[i0 + i] == 0.0f) continue;
      float* p = px + 3 * (i0 + i);
      p[0] *= f[i];
      p[1] *= f[i];
      p[2] *= f[i];
    }
  }
}

}  // namespace photo_app::develop
