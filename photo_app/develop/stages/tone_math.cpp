#include "photo_app/develop/stages/tone_math.h"

#include <algorithm>

#include "photo_app/develop/parallel.h"

namespace photo_app::develop {

Plane log_luminance_plane(const imaging::FloatImage& image, PlanePool* pool) {
  const uint32_t w = image.width;
  Plane l = take_plane(pool, size_t(w) * image.height);
  parallel_rows(image.height, [&](size_t y) {
    const float* p = image.row(uint32_t(y));
    float* out = l.data() + y * w;
    for (uint32_t i = 0; i < w; ++i, p += 3) out[i] = std::log2(luminance(p[0], p[1], p[2]) + 1e-4f);
  });
  return l;
}

}  // namespace photo_app::develop
