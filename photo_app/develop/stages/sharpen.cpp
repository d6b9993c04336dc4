#include "photo_app/develop/stages/sharpen.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/cpu.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/rgb_lanes.h"
#include "photo_app/develop/stages/detail_planes.h"
#include "photo_app/develop/transfer_rows.h"

namespace photo_app::develop {

bool sharpen_is_per_pixel(float radius, float masking) {
  return !(masking > 0.0f) && gaussian_blur_copies(std::max(radius, 0.35f));
}

namespace {

// Between the encoding and the decoding of n pixels (three encoded values
// each, changed in place): the split into luma and colour differences, the
// sharpening with the luma as its own blur and no mask (the general formula,
// so infinite or NaN samples come out as they would there), and the merge
// with its clamping. The steps of split_detail_run and merge_detail_run.
void sharpen_encoded_scalar(float* e, uint32_t n, float gain) {
  for (uint32_t i = 0; i < n; ++i, e += 3) {
    const float lum = luminance(e[0], e[1], e[2]);
    const float blue_diff = e[2] - lum, red_diff = e[0] - lum;
    const float y = lum + (lum - lum) * gain * 1.0f;
    const float r = y + red_diff, b = y + blue_diff;
    e[0] = clamp01(r);
    e[1] = clamp01((y - 0.2126f * r - 0.0722f * b) / 0.7152f);
    e[2] = clamp01(b);
  }
}

// clamp01 of eight lanes: maxps(0, v) and minps(1, v) keep a NaN as it does.
__attribute__((target("avx2"))) inline __m256 clamp01_lanes(__m256 v) {
  return _mm256_min_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(_mm256_setzero_ps(), v));
}

// Eight pixels at a time, every lane with the scalar steps.
__attribute__((target("avx2"))) void sharpen_encoded_avx2(float* e, uint32_t n, float gain) {
  const __m256 one = _mm256_set1_ps(1.0f), g = _mm256_set1_ps(gain);
  const __m256 kr = _mm256_set1_ps(0.2126f), kg = _mm256_set1_ps(0.7152f), kb = _mm256_set1_ps(0.0722f);
  const auto clamp = clamp01_lanes;
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8, e += 24) {
    const RgbLanes c = load_rgb8(e);
    const __m256 lum = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(kr, c.r), _mm256_mul_ps(kg, c.g)), _mm256_mul_ps(kb, c.b));
    const __m256 blue_diff = _mm256_sub_ps(c.b, lum), red_diff = _mm256_sub_ps(c.r, lum);
    const __m256 y = _mm256_add_ps(lum, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(lum, lum), g), one));
    const __m256 r = _mm256_add_ps(y, red_diff), b = _mm256_add_ps(y, blue_diff);
    const __m256 green = _mm256_div_ps(_mm256_sub_ps(_mm256_sub_ps(y, _mm256_mul_ps(kr, r)), _mm256_mul_ps(kb, b)), kg);
    store_rgb8(e, {clamp(r), clamp(green), clamp(b)});
  }
  sharpen_encoded_scalar(e, n - i, gain);
}

}  // namespace

void sharpen_run_per_pixel(float* px, uint32_t n, float amount, const TransferTables& tables) {
  const float gain = amount / 100.0f * 1.2f;
  const auto sharpen_encoded = has_avx2() ? sharpen_encoded_avx2 : sharpen_encoded_scalar;
  float encoded[3 * kPixelRun];
  for (uint32_t i0 = 0; i0 < n; i0 += kPixelRun) {
    const uint32_t m = std::min(kPixelRun, n - i0);
    float* p = px + 3 * size_t(i0);
    encode_extended_run(tables, p, encoded, 3 * size_t(m));
    sharpen_encoded(encoded, m, gain);
    lookup_transfer_run(tables.decode, encoded, p, 3 * size_t(m));
  }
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
