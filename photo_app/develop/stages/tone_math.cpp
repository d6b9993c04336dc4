/*
 * Computes luminance and log luminance for rows of pixels, and applies gains given in stops. The
 * log functions build on luminance_run, while apply_stop_gains goes the other way, from log2 gains
 * back to linear factors. Where AVX2 is available, helpers handle whole groups of eight and return
 * how far they got, and a scalar loop continues from there.
 */
#include "photo_app/develop/stages/tone_math.h"

#include <algorithm>

#include "photo_app/develop/cpu.h"
#include "photo_app/develop/exp_log.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/rgb_lanes.h"

namespace photo_app::develop {

Plane log_luminance_plane(const imaging::FloatImage& image, PlanePool* pool) {
  const uint32_t w = image.width;
  Plane l = take_plane(pool, size_t(w) * image.height);
  // Each row writes its own slice of w values, so rows can run in parallel without locking.
  parallel_rows(image.height, [&](size_t y) { log_luminance_row(image.row(uint32_t(y)), l.data() + y * w, w); });
  return l;
}

namespace {

// The luminance of eight pixels at a time, with luminance's operations in its
// order; returns the pixels done.
__attribute__((target("avx2"))) size_t luminance_avx2(const float* p, size_t n, float* lum) {
  const __m256 kr = _mm256_set1_ps(0.2126f), kg = _mm256_set1_ps(0.7152f), kb = _mm256_set1_ps(0.0722f);
  size_t i = 0;
  for (; i + 8 <= n; i += 8, p += 24) {
    const RgbLanes c = load_rgb8(p);
    // Another order of additions could round differently from the scalar tail, making a pixel's
    // value depend on its position in the run.
    _mm256_storeu_ps(lum + i,
                     _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(kr, c.r), _mm256_mul_ps(kg, c.g)), _mm256_mul_ps(kb, c.b)));
  }
  return i;
}

}  // namespace

void luminance_run(const float* pixels, size_t n, float* out) {
  for (size_t i = has_avx2() ? luminance_avx2(pixels, n, out) : 0; i < n; ++i)
    out[i] = luminance(pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]);
}

void log_luminance_row(const float* pixels, float* out, size_t n) {
  luminance_run(pixels, n, out);
  // The offset keeps the logarithm finite at black: luminance 0 gives log2(1e-4), about −13.3.
  for (size_t i = 0; i < n; ++i) out[i] += 1e-4f;
  log2_run(out, out, n);
}

namespace {

// Pixels times their factors where the gain is not 0, eight at a time
// (a NaN gain is not 0); returns the pixels done.
__attribute__((target("avx2"))) size_t multiply_gained_avx2(float* px, const float* gains, const float* factors,
                                                            size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8, px += 24) {
    const __m256 gained = _mm256_cmp_ps(_mm256_loadu_ps(gains + i), _mm256_setzero_ps(), _CMP_NEQ_UQ);
    // Groups with no gain are skipped without touching the pixels; the loop header still advances
    // px.
    if (!_mm256_movemask_ps(gained)) continue;
    const __m256 f = _mm256_loadu_ps(factors + i);
    RgbLanes c = load_rgb8(px);
    c.r = _mm256_blendv_ps(c.r, _mm256_mul_ps(c.r, f), gained);
    c.g = _mm256_blendv_ps(c.g, _mm256_mul_ps(c.g, f), gained);
    c.b = _mm256_blendv_ps(c.b, _mm256_mul_ps(c.b, f), gained);
    store_rgb8(px, c);
  }
  return i;
}

}  // namespace

void apply_stop_gains(float* px, const float* gains, size_t n) {
  constexpr size_t kChunk = 256;
  float f[kChunk];
  const bool vector = has_avx2();
  for (size_t i0 = 0; i0 < n; i0 += kChunk) {
    const size_t m = std::min(kChunk, n - i0);
    // The clamp limits factors to between 1/8 and 8: a gain of 5 stops is applied as 3, so times
    // 8.
    for (size_t i = 0; i < m; ++i) f[i] = std::clamp(gains[i0 + i], -3.0f, 3.0f);
    exp2_run(f, f, m);
    for (size_t i = vector ? multiply_gained_avx2(px + 3 * i0, gains + i0, f, m) : 0; i < m; ++i) {
      // The test uses the original gain, so untouched pixels do not depend on exp2_run giving
      // exactly 1 for 0.
      if (gains[i0 + i] == 0.0f) continue;
      float* p = px + 3 * (i0 + i);
      p[0] *= f[i];
      p[1] *= f[i];
      p[2] *= f[i];
    }
  }
}

}  // namespace photo_app::develop
