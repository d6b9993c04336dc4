/*
 * Applies one mask's adjustments to a copy of the image and blends that copy back by weight.
 * adjust_mask_copy runs the stages in place, each on the result of the one before, and
 * mix_by_weight then needs the finished copy at the same size as the image. The tone step works on
 * linear pixels but shapes its curve on encoded luminance.
 */
#include "photo_app/develop/stages/local_adjust.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/dehaze.h"
#include "photo_app/develop/stages/sharpen.h"
#include "photo_app/develop/stages/texture_clarity.h"
#include "photo_app/develop/stages/tone_math.h"
#include "photo_app/develop/stages/white_balance.h"

namespace photo_app::develop {

// A field added to the adjustments must be tested here too, or a mask that sets only that field
// counts as neutral.
bool local_neutral(const settings::Local& v) {
  return v.exposure == 0 && v.contrast == 0 && v.highlights == 0 && v.shadows == 0 && v.whites == 0 &&
         v.blacks == 0 && v.temperature == 0 && v.tint == 0 && v.saturation == 0 && v.texture == 0 &&
         v.clarity == 0 && v.dehaze == 0 && v.sharpness == 0;
}

LocalToneParams local_tone_params(const settings::Local& v) {
  LocalToneParams p;
  p.gains = white_balance_gains(v.temperature, v.tint);
  p.exposure = std::exp2(v.exposure);
  p.contrast = v.contrast / 100.0f;
  p.highlights = v.highlights / 100.0f;
  p.shadows = v.shadows / 100.0f;
  p.whites = v.whites / 100.0f;
  p.blacks = v.blacks / 100.0f;
  p.saturation = 1.0f + v.saturation / 100.0f;
  return p;
}

void apply_local_tone(imaging::FloatImage& image, const LocalToneParams& p, const TransferTables& tables) {
  const float gr = p.gains[0] * p.exposure, gg = p.gains[1] * p.exposure, gb = p.gains[2] * p.exposure;
  // Without a tone slider the loop skips the trip through the transfer tables.
  const bool tone = p.contrast != 0 || p.highlights != 0 || p.shadows != 0 || p.whites != 0 || p.blacks != 0;
  const uint32_t w = image.width;
  parallel_rows(image.height, [&](size_t y) {
    float* px = image.row(uint32_t(y));
    for (uint32_t i = 0; i < w; ++i, px += 3) {
      float r = px[0] * gr, g = px[1] * gg, b = px[2] * gb;
      float lum = luminance(r, g, b);
      if (tone && lum > 1e-6f) {
        float e = encode_extended(tables, lum);
        // The weights use the value capped at 1, while the curve adds to the uncapped e, so detail
        // above white is kept.
        float d = std::min(e, 1.0f);
        float a = smooth_step(std::clamp((d - 0.45f) / 0.55f, 0.0f, 1.0f));
        a *= a;
        float s = 1.0f - smooth_step(std::clamp(d / 0.55f, 0.0f, 1.0f));
        s *= s;
        float id = 1.0f - d;
        // The contrast term is 0 at d = 0, 0.45 and 1, which pins black, pivot and white. At d =
        // 0.75 a contrast of 1 adds 1.6 * 0.3 * 0.75 * 0.25 = 0.09.
        float e2 = e + 1.6f * p.contrast * (d - 0.45f) * d * id + 0.25f * p.highlights * a +
                   0.25f * p.shadows * s * id + 0.25f * p.whites * d * d * d + 0.2f * p.blacks * id * id * id;
        // One ratio for all three channels changes the luminance without changing their
        // proportions.
        float f = decode_extended(tables, std::max(e2, 0.0f)) / lum;
        r *= f;
        g *= f;
        b *= f;
      }
      if (p.saturation != 1.0f) {
        float l = luminance(r, g, b);
        // A factor of 0 leaves grey at l; above 1 a weak channel can fall below zero, hence the
        // floor.
        r = std::max(l + (r - l) * p.saturation, 0.0f);
        g = std::max(l + (g - l) * p.saturation, 0.0f);
        b = std::max(l + (b - l) * p.saturation, 0.0f);
      }
      pull_into_range(r, g, b);
      px[0] = r;
      px[1] = g;
      px[2] = b;
    }
  });
}

void soften(imaging::FloatImage& image, float sharpness, double scale) {
  imaging::FloatImage blurred = gaussian_blur(image, float(std::max(2.0 * scale, 0.6)));
  const float f = sharpness / 100.0f;
  const size_t row = size_t(image.width) * 3;
  parallel_rows(image.height, [&](size_t y) {
    float* v = image.pixels.data() + y * row;
    const float* b = blurred.pixels.data() + y * row;
    // At sharpness -100, f is -1 and the sample becomes its blur; at -50 it goes halfway.
    for (size_t k = 0; k < row; ++k) v[k] = v[k] - (b[k] - v[k]) * f;
  });
}

void adjust_mask_copy(imaging::FloatImage& copy, const settings::Local& v, double scale, double diagonal,
                      const TransferTables& tables) {
  apply_local_tone(copy, local_tone_params(v), tables);
  if (v.dehaze != 0.0f) apply_dehaze(copy, v.dehaze, diagonal, tables);
  apply_texture_clarity(copy, v.texture, v.clarity, diagonal, tables);
  // The masking of 0 sharpens without an edge mask, and lets apply_sharpen work pixel by pixel
  // when the blur at this radius would only copy.
  if (v.sharpness > 0.0f)
    apply_sharpen(copy, v.sharpness, float(std::max(scale, 0.35)), 0.0f, tables);
  else if (v.sharpness < 0.0f)
    soften(copy, v.sharpness, scale);
}

void mix_by_weight(imaging::FloatImage& image, const imaging::FloatImage& adjusted, std::span<const float> weights) {
  const uint32_t w = image.width;
  parallel_rows(image.height, [&](size_t y) {
    float* px = image.row(uint32_t(y));
    const float* a = adjusted.row(uint32_t(y));
    const float* t = weights.data() + y * w;
    for (uint32_t i = 0; i < w; ++i) {
      const float wt = t[i];
      for (int c = 0; c < 3; ++c) {
        const float v = px[3 * i + c];
        // The test keeps v untouched at weight 0, where an infinite adjusted sample would
        // otherwise give NaN. With v = 0.4, an adjusted 0.8 and weight 0.25 the result is 0.5.
        px[3 * i + c] = wt > 0.0f ? v + (a[3 * i + c] - v) * wt : v;
      }
    }
  });
}

}  // namespace photo_app::develop
