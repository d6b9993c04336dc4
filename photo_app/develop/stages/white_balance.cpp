#include "photo_app/develop/stages/white_balance.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tone_math.h"

namespace photo_app::develop {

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
    float f = 1.0f + sats[k] / 100.0f / 2.0f;
    for (int ch = 0; ch < 3; ++ch) c[ch * 3 + k] = (p[ch] - y) * f + y;
  }
  for (int row = 0; row < 3; ++row) {
    float sum = c[row * 3] + c[row * 3 + 1] + c[row * 3 + 2];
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
  out.identity = calibration_neutral(calibration) && gains[0] == 1.0f && gains[1] == 1.0f && gains[2] == 1.0f && e == 1.0f;
  return out;
}

void apply_color_matrix(imaging::FloatImage& image, const ColorMatrix& matrix) {
  const auto m = matrix.m;
  const uint32_t w = image.width;
  parallel_rows(image.height, [&](size_t y) {
    float* p = image.row(uint32_t(y));
    for (uint32_t i = 0; i < w; ++i, p += 3) {
      float r = p[0], g = p[1], b = p[2];
      p[0] = std::max(m[0] * r + m[1] * g + m[2] * b, 0.0f);
      p[1] = std::max(m[3] * r + m[4] * g + m[5] * b, 0.0f);
      p[2] = std::max(m[6] * r + m[7] * g + m[8] * b, 0.0f);
    }
  });
}

}  // namespace photo_app::develop
