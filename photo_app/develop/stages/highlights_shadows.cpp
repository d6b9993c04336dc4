#include "photo_app/develop/stages/highlights_shadows.h"

#include <algorithm>
#include <cmath>

#include <immintrin.h>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/cpu.h"
#include "photo_app/develop/exp_log.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tone_math.h"
#include "photo_app/develop/transfer_rows.h"

namespace photo_app::develop {

namespace {

// std::clamp(v, 0, 1) of eight lanes: maxps(0, v) then minps(1, ·) keep a
// NaN as it does.
__attribute__((target("avx2"))) inline __m256 clamp_lanes(__m256 v) {
  return _mm256_min_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(_mm256_setzero_ps(), v));
}

__attribute__((target("avx2"))) inline __m256 smooth_step_lanes(__m256 x) {
  return _mm256_mul_ps(_mm256_mul_ps(x, x), _mm256_sub_ps(_mm256_set1_ps(3.0f), _mm256_mul_ps(_mm256_set1_ps(2.0f), x)));
}

// The gains of apply_run's loop for eight encoded values at a time, with its
// steps; returns the values done.
__attribute__((target("avx2"))) uint32_t gains_avx2(const float* encoded, uint32_t n, float sh, float hi, float* gains) {
  const __m256 one = _mm256_set1_ps(1.0f), third = _mm256_set1_ps(0.55f);
  const __m256 shadows = _mm256_set1_ps(1.6f * sh), highlights = _mm256_set1_ps(1.2f * hi);
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 f = _mm256_loadu_ps(encoded + i);
    __m256 ws = _mm256_sub_ps(one, smooth_step_lanes(clamp_lanes(_mm256_div_ps(f, third))));
    ws = _mm256_mul_ps(ws, ws);
    __m256 wh = smooth_step_lanes(clamp_lanes(_mm256_div_ps(_mm256_sub_ps(_mm256_min_ps(one, f), _mm256_set1_ps(0.45f)), third)));
    wh = _mm256_mul_ps(wh, wh);
    _mm256_storeu_ps(gains + i, _mm256_add_ps(_mm256_mul_ps(shadows, ws), _mm256_mul_ps(highlights, wh)));
  }
  return i;
}

}  // namespace

HighlightsShadows::HighlightsShadows(const imaging::FloatImage& image, float highlights, float shadows,
                                     double diagonal, const TransferTables& tables, PlanePool* pool)
    : tables_(tables), width_(image.width), shadows_(shadows / 100.0f), highlights_(highlights / 100.0f) {
  if (image.empty()) return;
  // The log luminance is made row by row for the blur and again for each run
  // in apply_run, from the same pixels: it is never stored whole.
  blurred_ = gaussian_blur_of_rows(image.width, image.height, float(std::max(0.015 * diagonal, 1.0)),
                                   [&](size_t y, float* row) { log_luminance_row(image.row(uint32_t(y)), row, width_); },
                                   pool);
}

void HighlightsShadows::apply_run(float* px, uint32_t n, size_t y, uint32_t x0) const {
  // Each step over the whole run, so the exponentials go eight at a time and
  // the weights vectorise.
  float l[kPixelRun], base[kPixelRun], encoded[kPixelRun], gains[kPixelRun];
  log_luminance_row(px, l, n);
  const float* b = blurred_.data() + y * width_ + x0;
  const float sh = shadows_, hi = highlights_;
  for (uint32_t i = 0; i < n; ++i) base[i] = 0.4f * l[i] + 0.6f * b[i];
  // GCC cannot see that the loop above sets the n values the calls read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  exp2_run(base, base, n);
  for (uint32_t i = 0; i < n; ++i) base[i] = std::min(base[i], 4.0f);
  encode_extended_run(tables_, base, encoded, n);
#pragma GCC diagnostic pop
  for (uint32_t i = has_avx2() ? gains_avx2(encoded, n, sh, hi, gains) : 0; i < n; ++i) {
    const float f = encoded[i];
    float ws = 1.0f - smooth_step(std::clamp(f / 0.55f, 0.0f, 1.0f));
    ws *= ws;
    float wh = smooth_step(std::clamp((std::min(f, 1.0f) - 0.45f) / 0.55f, 0.0f, 1.0f));
    wh *= wh;
    gains[i] = 1.6f * sh * ws + 1.2f * hi * wh;
  }
  apply_stop_gains(px, gains, n);
}

void HighlightsShadows::release(PlanePool* pool) { give_plane(pool, std::move(blurred_)); }

void apply_highlights_shadows(imaging::FloatImage& image, float highlights, float shadows, double diagonal,
                              const TransferTables& tables, PlanePool* pool) {
  if (image.empty()) return;
  HighlightsShadows stage(image, highlights, shadows, diagonal, tables, pool);
  parallel_runs(image, [&](float* px, uint32_t n, size_t y, uint32_t x0) { stage.apply_run(px, n, y, x0); });
  stage.release(pool);
}

}  // namespace photo_app::develop
