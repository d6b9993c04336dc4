/*
 * Applies the colour controls to runs of pixels: encode into a stack buffer, adjust there, decode
 * back into the image. ColorPass turns sliders into factors and flags once, and the flags choose a
 * loop built without the unused steps. Within a pixel the order is saturation and vibrance, mixer,
 * black and white, grading, shadow tint, and each step works on the result of the one before. Hue
 * and chroma are the exception: they are measured once, before saturation changes the colour. When
 * saturation and vibrance are the sole work, an AVX2 loop takes groups of eight and the scalar
 * loop finishes the remainder.
 */
#include "photo_app/develop/stages/color.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/cpu.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/rgb_lanes.h"
#include "photo_app/develop/stages/tone_math.h"
#include "photo_app/develop/transfer_rows.h"

namespace photo_app::develop {
namespace {

bool any_nonzero(const std::array<float, 8>& v) {
  return std::any_of(v.begin(), v.end(), [](float x) { return x != 0.0f; });
}

// Centre hues of the eight bands; red closes the circle at 360.
constexpr float kBandCentres[9] = {0, 30, 60, 120, 180, 240, 270, 300, 360};

// Weights of the two bands whose centres enclose hue H (degrees): lower band
// index and the upper band's share.
void band_weights(float hue, int& lower, float& t) {
  // Hues come from 60 × a sextant in 0..6: at most one turn to undo.
  float h = hue;
  // The wrap keeps h inside the table of centres.
  if (h >= 360.0f) h -= 360.0f;
  if (h < 0.0f) h += 360.0f;
  // Stopping at 7 keeps k + 1 within the nine centres. Hue 45 gives k = 1 and t = (45 − 30) / 30 =
  // 0.5, an even mix of bands 1 and 2.
  int k = 0;
  while (k < 7 && h >= kBandCentres[k + 1]) ++k;
  lower = k;
  t = (h - kBandCentres[k]) / (kBandCentres[k + 1] - kBandCentres[k]);
}

// The modulo closes the circle: hue 330 has lower band 7 and blends half of it with band 0.
float band_sum(const std::array<float, 8>& v, int lower, float t) {
  return v[lower] * (1.0f - t) + v[(lower + 1) % 8] * t;
}

// Saturation and vibrance of the encoded colours of eight pixels at a time,
// each lane with the steps of ColorPass::run's scalar loop: std::max(a, b) is
// maxps(b, a) and std::min(a, b) minps(b, a), NaN and signed zeros alike;
// the sextant's branches become selects. Returns the pixels done (whole
// groups of eight).
__attribute__((target("avx2"))) uint32_t saturate_avx2(float* e, uint32_t n, float P, float V, bool need_hue) {
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const __m256 kr = _mm256_set1_ps(0.2126f), kg = _mm256_set1_ps(0.7152f), kb = _mm256_set1_ps(0.0722f);
  const __m256 p = _mm256_set1_ps(P), v = _mm256_set1_ps(V);
  // The skin test matters for positive vibrance only; otherwise f stays 1 and the hue work is
  // skipped.
  const bool skin_test = V > 0.0f;
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8, e += 24) {
    RgbLanes c = load_rgb8(e);
    const __m256 mx = _mm256_max_ps(_mm256_max_ps(c.b, c.g), c.r);
    const __m256 chroma = _mm256_sub_ps(mx, _mm256_min_ps(_mm256_min_ps(c.b, c.g), c.r));
    __m256 f = one;
    if (need_hue && skin_test) {
      const __m256 red_max = _mm256_and_ps(_mm256_cmp_ps(c.r, c.g, _CMP_GE_OQ), _mm256_cmp_ps(c.r, c.b, _CMP_GE_OQ));
      const __m256 green_max = _mm256_and_ps(_mm256_cmp_ps(c.g, c.r, _CMP_GE_OQ), _mm256_cmp_ps(c.g, c.b, _CMP_GE_OQ));
      __m256 from_red = _mm256_div_ps(_mm256_sub_ps(c.g, c.b), chroma);
      from_red = _mm256_blendv_ps(from_red, _mm256_add_ps(from_red, _mm256_set1_ps(6.0f)),
                                  _mm256_cmp_ps(from_red, zero, _CMP_LT_OQ));
      const __m256 from_green = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(c.b, c.r), chroma), _mm256_set1_ps(2.0f));
      const __m256 from_blue = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(c.r, c.g), chroma), _mm256_set1_ps(4.0f));
      // The outer blend takes red last, so red wins when it ties with another channel for the
      // maximum, and green wins over blue.
      const __m256 sextant = _mm256_blendv_ps(_mm256_blendv_ps(from_blue, from_green, green_max), from_red, red_max);
      __m256 hue = _mm256_mul_ps(_mm256_set1_ps(60.0f), sextant);
      // Grey pixels have divided by a chroma of 0 above and may hold NaN or infinity; this
      // replaces their hue with 0.
      hue = _mm256_blendv_ps(hue, zero, _mm256_cmp_ps(chroma, _mm256_set1_ps(1e-6f), _CMP_LE_OQ));
      const __m256 skin = _mm256_and_ps(_mm256_cmp_ps(hue, _mm256_set1_ps(15.0f), _CMP_GE_OQ),
                                        _mm256_cmp_ps(hue, _mm256_set1_ps(55.0f), _CMP_LT_OQ));
      f = _mm256_blendv_ps(one, _mm256_set1_ps(0.5f), skin);
    }
    const __m256 lum = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(kr, c.r), _mm256_mul_ps(kg, c.g)), _mm256_mul_ps(kb, c.b));
    const __m256 rest = _mm256_sub_ps(one, chroma);
    // Multiplied in the same order as the scalar expression for o, because another grouping could
    // round differently and make pixels depend on which loop handled them.
    const __m256 o = _mm256_add_ps(one, _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(f, rest), rest), v));
    const __m256 k = _mm256_mul_ps(p, o);
    c.r = _mm256_add_ps(lum, _mm256_mul_ps(_mm256_sub_ps(c.r, lum), k));
    c.g = _mm256_add_ps(lum, _mm256_mul_ps(_mm256_sub_ps(c.g, lum), k));
    c.b = _mm256_add_ps(lum, _mm256_mul_ps(_mm256_sub_ps(c.b, lum), k));
    store_rgb8(e, c);
  }
  // The caller resumes at this index: for n = 20 it is 16, leaving four pixels.
  return i;
}

}  // namespace

// A wheel with just a hue set does not count, since its tint is zero without saturation.
bool grading_active(const ColorParams& p) {
  for (const auto* w : {&p.shadows, &p.midtones, &p.highlights, &p.global})
    if (w->saturation > 0.0f || w->luminance != 0.0f) return true;
  return false;
}

// The band mix for black and white is left out because it is read only when black_white is on;
// blending and balance likewise matter only with an active wheel.
bool color_stage_active(const ColorParams& p) {
  return p.shadow_tint != 0.0f || p.vibrance != 0.0f || p.saturation != 0.0f || any_nonzero(p.hsl_hue) ||
         any_nonzero(p.hsl_saturation) || any_nonzero(p.hsl_luminance) || grading_active(p) || p.black_white;
}

std::array<float, 3> wheel_tint(const GradingWheel& wheel) {
  if (!(wheel.saturation > 0.0f)) return {0, 0, 0};
  auto q = saturated_hue_color(degrees_to_sextant(wheel.hue));
  // The hue's own luminance is taken off so that the tint shifts colour rather than brightness.
  float y = luminance(q[0], q[1], q[2]);
  float f = wheel.saturation / 100.0f * 0.25f;
  return {(q[0] - y) * f, (q[1] - y) * f, (q[2] - y) * f};
}

// Scales the sliders once. Balance −100..100 moves the pivot from 0.75 to 0.25, and blending
// 0..100 widens the ramp from 0.1 to 0.5, so the division by the width in run stays away from
// zero. The parameters must not change afterwards: run reads some values from them and others from
// the copies made here.
ColorPass::ColorPass(const ColorParams& p, const TransferTables& tables)
    : p_(p),
      tables_(tables),
      P_(1.0f + p.saturation / 100.0f),
      V_(p.vibrance / 100.0f),
      T_(p.shadow_tint / 100.0f),
      mixer_(any_nonzero(p.hsl_hue) || any_nonzero(p.hsl_saturation) || any_nonzero(p.hsl_luminance)),
      grading_(grading_active(p)),
      pivot_(0.5f - 0.25f * p.balance / 100.0f),
      width_(0.1f + 0.4f * p.blending / 100.0f),
      ts_(wheel_tint(p.shadows)),
      tm_(wheel_tint(p.midtones)),
      th_(wheel_tint(p.highlights)),
      tg_(wheel_tint(p.global)) {
  saturate_ = P_ != 1.0f || V_ != 0.0f;
  need_bands_ = mixer_ || p.black_white;
  // Negative vibrance needs no hue, as it treats skin tones like other colours.
  need_hue_ = need_bands_ || V_ > 0.0f;
  rest_ = need_bands_ || grading_ || T_ != 0.0f;
}

// One loop per combination of flags. n must not exceed kPixelRun, the size of the stack buffer.
template <bool kSaturate, bool kHue, bool kRest>
void ColorPass::run(float* pixels, uint32_t n) const {
  const ColorParams& p = p_;
  const TransferTables& tables = tables_;
  const float P = P_, V = V_, T = T_;
  const bool mixer = mixer_, grading = grading_, need_bands = need_bands_;
  const float pivot = pivot_, width = width_;
  const auto &ts = ts_, &tm = tm_, &th = th_, &tg = tg_;
  // The run is encoded and decoded in bulk around the per-pixel work.
  float run_buffer[3 * kPixelRun];
  encode_extended_run(tables, pixels, run_buffer, 3 * size_t(n));
  // Saturation and vibrance alone, the common edit, go eight pixels at a time.
  uint32_t done = 0;
  // Excluded when later steps are needed, because those want each pixel's original hue and chroma,
  // which the vector loop does not hand back.
  if constexpr (kSaturate && !kRest)
    if (has_avx2()) done = saturate_avx2(run_buffer, n, P, V, kHue);
  float* px = run_buffer + 3 * size_t(done);
  for (uint32_t i = done; i < n; ++i, px += 3) {
    std::array<float, 3> c{px[0], px[1], px[2]};
    const float mx = std::max(c[0], std::max(c[1], c[2]));
    // At a chroma of 1e-6 or less the hue below is set to 0 instead of dividing by almost nothing.
    const float chroma = mx - std::min(c[0], std::min(c[1], c[2]));
    // Hue serves the skin test of vibrance and the band weights only.
    const float hue = (!kHue || chroma <= 1e-6f) ? 0.0f : 60.0f * hue_sextant(c[0], c[1], c[2], chroma);

    if (kSaturate) {
      float lum = luminance(c[0], c[1], c[2]);
      // Skin hues get half the vibrance: with V = 0.5 and chroma 0.2, o is 1.16 for skin and 1.32
      // elsewhere. The squared term leaves vivid colours nearly alone.
      float f = (V > 0.0f && hue >= 15.0f && hue < 55.0f) ? 0.5f : 1.0f;
      float o = 1.0f + f * (1.0f - chroma) * (1.0f - chroma) * V;
      const float k = P * o;
      for (float& x : c) x = lum + (x - lum) * k;
    }

    if constexpr (kRest) {
      int band = 0;
      float t = 0.0f;
      if (need_bands) band_weights(hue, band, t);
      // Fades the brightness effect of the band sliders near grey, where hue is unreliable: chroma
      // 0.25 gives half, 0.5 and above the full effect.
      const float chroma_weight = std::min(2.0f * chroma, 1.0f);

      if (mixer && chroma > 1e-4f) {
        // A slider at 100 turns the hue by 30 degrees.
        c = rotate_hue(c, band_sum(p.hsl_hue, band, t) / 100.0f * 30.0f);
        float lum = luminance(c[0], c[1], c[2]);
        float s = 1.0f + band_sum(p.hsl_saturation, band, t) / 100.0f;
        for (float& x : c) x = lum + (x - lum) * s;
        float gain = std::exp2(chroma_weight * 0.8f * band_sum(p.hsl_luminance, band, t) / 100.0f);
        for (float& x : c) x *= gain;
      }

      if (p.black_white) {
        // Weighed in linear light and after the mixer, so mixer changes also show in the grey.
        // Grading follows and can still tone it.
        float lin = luminance(decode_srgb(tables, c[0]), decode_srgb(tables, c[1]), decode_srgb(tables, c[2]));
        float grey = std::min(lin * std::exp2(chroma_weight * 1.2f * band_sum(p.bw_mix, band, t) / 100.0f), 1.0f);
        c[0] = c[1] = c[2] = encode_srgb(tables, grey);
      }

      if (grading) {
        float lum = clamp01(luminance(c[0], c[1], c[2]));
        // The highlight ramp: with pivot 0.5 and width 0.3 it runs from 0 at luminance 0.2 to 1 at
        // 0.8. Shadows take the complement, while midtones peak at the pivot.
        float x = std::clamp((lum - (pivot - width)) / (2.0f * width), 0.0f, 1.0f);
        float wh = smooth_step(x), ws = 1.0f - wh;
        float wm = std::clamp(1.0f - std::fabs(lum - pivot) / (width + 0.25f), 0.0f, 1.0f);
        float F =
            1.0f +
            0.4f * (ws * p.shadows.luminance + wm * p.midtones.luminance + wh * p.highlights.luminance) / 100.0f +
            0.4f * p.global.luminance / 100.0f;
        // Tints are added before the gain, so F scales them together with the colour.
        for (int k = 0; k < 3; ++k) c[k] = (c[k] + ws * ts[k] + wm * tm[k] + wh * th[k] + tg[k]) * F;
      }

      if (T != 0.0f) {
        // The ramp ends at luminance 0.45. Only green moves, by a factor of −0.05 at a slider of
        // 100, so positive values lean to magenta.
        float v = std::clamp(luminance(c[0], c[1], c[2]) / 0.45f, 0.0f, 1.0f);
        c[1] += (1.0f - smooth_step(v)) * (-0.05f * T);
      }
    }

    px[0] = c[0];
    px[1] = c[1];
    px[2] = c[2];
  }
  // The source pixels are first overwritten here.
  lookup_transfer_run(tables.decode, run_buffer, pixels, 3 * size_t(n));
}

void ColorPass::apply_run(float* px, uint32_t n) const {
  // The common edits use only the saturation controls: the choices are fixed
  // per render, so each gets its own loop without the unused branches.
  with_flag(saturate_, [&](auto s) {
    with_flag(need_hue_, [&](auto h) {
      with_flag(rest_, [&](auto r) { run<decltype(s)::value, decltype(h)::value, decltype(r)::value>(px, n); });
    });
  });
}

// One pass object serves all runs; apply_run is const and keeps its buffer on its own stack, so
// parallel calls do not disturb each other.
void apply_color(imaging::FloatImage& image, const ColorParams& p, const TransferTables& tables) {
  const ColorPass pass(p, tables);
  parallel_runs(image, [&](float* px, uint32_t n, size_t, uint32_t) { pass.apply_run(px, n); });
}

}  // namespace photo_app::develop
