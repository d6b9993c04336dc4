/*
 * Finds edges as the gap between the encoded luma and its blur, then shrinks the colour
 * differences there by a weight taken from the pixel's hue. The luma plane is only read, so the
 * blur stays valid while rows change in parallel. The merge rewrites the whole image, even where
 * no pixel was desaturated.
 */
#include "photo_app/develop/stages/fringe_removal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/detail_planes.h"
#include "photo_app/develop/stages/tone_math.h"

namespace photo_app::develop {

// Half a sine wave: 0 at 255, 1 at 297.5 and 0 again at 340, so the effect has no hard border in
// hue.
float purple_fringe_weight(float hue) {
  return hue >= 255.0f && hue <= 340.0f ? std::sin(std::numbers::pi_v<float> * (hue - 255.0f) / 85.0f) : 0.0f;
}

float green_fringe_weight(float hue) {
  return hue >= 70.0f && hue <= 165.0f ? std::sin(std::numbers::pi_v<float> * (hue - 70.0f) / 95.0f) : 0.0f;
}

void apply_fringe_removal(imaging::FloatImage& image, float purple, float green, const TransferTables& tables) {
  const uint32_t w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  DetailPlanes d = split_detail_planes(image, tables);
  Plane blurred = gaussian_blur(d.encoded_luma, w, h, 2.0f);
  parallel_rows(h, [&](size_t y) {
    const size_t o = y * w;
    for (uint32_t i = 0; i < w; ++i) {
      const float lum = d.encoded_luma[o + i];
      // A gap of 0.01 or less counts as no edge, and 0.06 or more as a full one.
      float e = smooth_step(std::clamp((std::fabs(lum - blurred[o + i]) - 0.01f) / 0.05f, 0.0f, 1.0f));
      if (e == 0.0f) continue;
      float r = lum + d.red_diff[o + i];
      float b = lum + d.blue_diff[o + i];
      // Solves the luma equation for green, which the planes do not store.
      float g = (lum - 0.2126f * r - 0.0722f * b) / 0.7152f;
      float chroma = std::max(r, std::max(g, b)) - std::min(r, std::min(g, b));
      if (chroma <= 1e-6f) continue;
      float hue = 60.0f * hue_sextant(r, g, b, chroma);
      float m = e * (green / 20.0f * green_fringe_weight(hue) + purple / 20.0f * purple_fringe_weight(hue));
      // The cap keeps the factor from going negative, which would flip the colours.
      float keep = 1.0f - std::min(m, 1.0f);
      d.red_diff[o + i] *= keep;
      d.blue_diff[o + i] *= keep;
    }
  });
  merge_detail_planes(d, image, tables);
}

}  // namespace photo_app::develop
