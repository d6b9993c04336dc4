/*
 * Folds white balance, exposure and primary calibration into one 3 × 3 matrix and multiplies
 * pixels by it in place. build_color_matrix scales each row of calibration_matrix by that
 * channel's gain and the exposure factor, so calibration acts first and the gains act on its
 * result. apply_color_matrix then hands the image row by row to apply_color_matrix_run, the SSE
 * loop that other passes can also call on their own runs. The matrix is only read while rows run
 * in parallel, and each call writes its own row.
 */
#include "photo_app/develop/stages/white_balance.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tone_math.h"

namespace photo_app::develop {

// A temperature of 100 with tint 0 gives red 2^0.45 ≈ 1.37, green 1 and blue 2^−0.45 ≈ 0.73 before
// the division by luminance.
std::array<float, 3> white_balance_gains(float temperature, float tint) {
  float t = temperature / 100.0f;
  float n = tint / 100.0f;
  float r = std::exp2(0.45f * t);
  float g = std::exp2(-0.35f * n);
  float b = std::exp2(-0.45f * t);
  float l = luminance(r, g, b);
  return {r / l, g / l, b / l};
}

bool calibration_neutral(const Calibration& c) {
  return c.red_hue == 0 && c.red_saturation == 0 && c.green_hue == 0 && c.green_saturation == 0 &&
         c.blue_hue == 0 && c.blue_saturation == 0;
}

std::array<float, 9> calibration_matrix(const Calibration& cal) {
  std::array<float, 9> c{1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (calibration_neutral(cal)) return c;
  const float hues[3] = {cal.red_hue, cal.green_hue, cal.blue_hue};
  const float sats[3] = {cal.red_saturation, cal.green_saturation, cal.blue_saturation};
  for (int k = 0; k < 3; ++k) {
    std::array<float, 3> p{0, 0, 0};
    p[k] = 1.0f;
    p = rotate_hue(p, hues[k] / 100.0f * 30.0f);
    float y = luminance(p[0], p[1], p[2]);
    // A saturation slider of 100 gives 1.5 and −100 gives 0.5, the factor on the primary's
    // distance from its own luminance y, which itself stays put.
    float f = 1.0f + sats[k] / 100.0f / 2.0f;
    for (int ch = 0; ch < 3; ++ch) c[ch * 3 + k] = (p[ch] - y) * f + y;
  }
  for (int row = 0; row < 3; ++row) {
    float sum = c[row * 3] + c[row * 3 + 1] + c[row * 3 + 2];
    // A row whose sum is nearly zero stays as it is, since dividing by it would blow the
    // coefficients up.
    if (std::fabs(sum) > 1e-4f)
      for (int k = 0; k < 3; ++k) c[row * 3 + k] /= sum;
  }
  return c;
}

ColorMatrix build_color_matrix(float temperature, float tint, float exposure, const Calibration& calibration) {
  auto gains = white_balance_gains(temperature, tint);
  float e = std::exp2(exposure);
  auto c = calibration_matrix(calibration);
  ColorMatrix out;
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 3; ++k) out.m[row * 3 + k] = gains[row] * e * c[row * 3 + k];
  // Exact comparison is intended: the slightest change of a gain must still run the stage.
  out.identity = calibration_neutral(calibration) && gains[0] == 1.0f && gains[1] == 1.0f && gains[2] == 1.0f && e == 1.0f;
  return out;
}

void apply_color_matrix_run(const ColorMatrix& matrix, float* p, uint32_t n) {
  const auto& m = matrix.m;
  // Three output channels in the lanes of one vector, each with the scalar
  // steps (m0·r + m1·g) + m2·b; maxps(0, v) keeps a NaN as std::max does.
  const __m128 red = _mm_setr_ps(m[0], m[3], m[6], 0), green = _mm_setr_ps(m[1], m[4], m[7], 0),
               blue = _mm_setr_ps(m[2], m[5], m[8], 0), zero = _mm_setzero_ps();
  auto mix = [&](__m128 rgb) {
    const __m128 r = _mm_shuffle_ps(rgb, rgb, 0x00), g = _mm_shuffle_ps(rgb, rgb, 0x55), b = _mm_shuffle_ps(rgb, rgb, 0xAA);
    return _mm_max_ps(zero, _mm_add_ps(_mm_add_ps(_mm_mul_ps(red, r), _mm_mul_ps(green, g)), _mm_mul_ps(blue, b)));
  };
  // Writes exactly three floats. A four-float store would overwrite the next pixel's red before
  // the loop has read it.
  auto store = [](float* px, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(px), v);
    _mm_store_ss(px + 2, _mm_movehl_ps(v, v));
  };
  // Four floats are read per pixel, the fourth the next pixel's red; the
  // run's last pixel is read alone.
  uint32_t i = 0;
  // Testing i + 1 < n rather than i < n - 1 keeps n = 0 from wrapping round in unsigned
  // arithmetic.
  for (; i + 1 < n; ++i, p += 3) store(p, mix(_mm_loadu_ps(p)));
  if (i < n) store(p, mix(_mm_setr_ps(p[0], p[1], p[2], 0.0f)));
}

void apply_color_matrix(imaging::FloatImage& image, const ColorMatrix& matrix) {
  parallel_rows(image.height, [&](size_t y) { apply_color_matrix_run(matrix, image.row(uint32_t(y)), image.width); });
}

}  // namespace photo_app::develop
