// The stages' fast paths against their formulas written out pixel by pixel:
// the same floats, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "photo_app/develop/geometry.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/resample.h"
#include "photo_app/develop/stages/color.h"
#include "photo_app/develop/stages/detail_planes.h"
#include "photo_app/develop/stages/highlights_shadows.h"
#include "photo_app/develop/stages/sharpen.h"
#include "photo_app/develop/stages/tone_curve.h"
#include "photo_app/develop/stages/tone_math.h"
#include "photo_app/develop/stages/warp.h"
#include "photo_app/develop/stages/white_balance.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/develop/transfer_tables.h"

namespace photo_app::develop {
namespace {

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The geometry pass of an unturned photo as its general loop computes it:
// each row's positions from its start and step, one bilinear sample each,
// the lens vignette, the grey outside.
imaging::FloatImage warp_by_pixel(const imaging::FloatImage& source, const Geometry& g, uint32_t width,
                                  uint32_t height, const WarpParams& params) {
  imaging::FloatImage out(width, height);
  const double p = double(source.width) / g.source_width;
  const double cx = g.source_width / 2.0, cy = g.source_height / 2.0, half_diagonal = std::hypot(cx, cy);
  const OutputMapper map(g);
  for (uint32_t j = 0; j < height; ++j) {
    const double v = (double(j) + 0.5) / height;
    const Point start = map(0.5 / width, v), next = map(1.5 / width, v);
    for (uint32_t i = 0; i < width; ++i) {
      float* px = out.row(j) + 3 * i;
      const double x = start.x + double(i) * (next.x - start.x), y = start.y;
      if (!std::isfinite(x) || !std::isfinite(y) || x < -0.5 || x > g.source_width + 0.5 || y < -0.5 || y > g.source_height + 0.5) {
        px[0] = px[1] = px[2] = kWarpBackground;
        continue;
      }
      Rgb c = sample_float_bilinear(source, x * p, y * p);
      if (params.vignette != 0.0f) {
        const float m = params.vignette_midpoint * 0.5f;
        const float r = float(std::hypot(x - cx, y - cy) / half_diagonal);
        const float h = smooth_step(std::clamp((r - m) / (1.05f - m), 0.0f, 1.0f));
        const float f = std::exp2(h * h * params.vignette);
        for (float& k : c) k *= f;
      }
      px[0] = c[0], px[1] = c[1], px[2] = c[2];
    }
  }
  return out;
}

// Unturned rows sample shared source columns worked out once per pass;
// every pixel must be the one its own sample gives, at the right edge of the
// source too (where a pixel's four floats would run past the image).
TEST(WarpImage, UnturnedRowsEqualSamplingEachPixel) {
  const imaging::FloatImage source = testing::generated_photo(97, 61);
  struct Case {
    const char* name;
    settings::Settings settings;
    uint32_t width, height;
    float vignette;
  };
  settings::Settings cropped = settings::default_settings();
  cropped.crop = {0.13f, 0.05f, 1.0f, 0.9f, 0.0f};
  settings::Settings flipped = settings::default_settings();
  flipped.orientation.flip = true;
  const Case cases[] = {{"reduced", settings::default_settings(), 60, 38, 0.0f},
                        {"enlarged", settings::default_settings(), 211, 133, 0.0f},
                        {"cropped to the right edge", cropped, 150, 84, 0.0f},
                        {"flipped, with lens vignette", flipped, 97, 61, 0.7f}};
  for (const Case& c : cases) {
    // The photo as loaded at a third of its full size.
    const Geometry g = build_geometry(c.settings, 291, 183, false);
    WarpParams params;
    params.vignette = c.vignette;
    const imaging::FloatImage fast = warp_image(source, g, c.width, c.height, params);
    const imaging::FloatImage slow = warp_by_pixel(source, g, c.width, c.height, params);
    ASSERT_EQ(fast.pixels.size(), slow.pixels.size()) << c.name;
    for (size_t k = 0; k < fast.pixels.size(); ++k)
      ASSERT_TRUE(same_bits(fast.pixels[k], slow.pixels[k])) << c.name << ", sample " << k;
  }
}

TEST(ColorMatrix, RunsEqualTheFormulaPerPixel) {
  ColorMatrix matrix;
  matrix.m = {1.3f, -0.2f, 0.05f, 0.1f, 0.9f, -0.4f, -0.03f, 0.2f, 1.7f};
  matrix.identity = false;
  std::vector<float> samples = {NAN, 0.5f, 0.2f, -1.0f, 0.1f, 0.1f, INFINITY, 0.0f, 0.0f, -0.0f, 0.0f, 0.0f};
  for (int k = 0; k < 60; ++k) samples.push_back(std::sin(float(k)) * 1.5f);
  for (uint32_t n : {1u, 2u, 7u, 24u}) {
    std::vector<float> got(samples.begin(), samples.begin() + 3 * n);
    apply_color_matrix_run(matrix, got.data(), n);
    const auto& m = matrix.m;
    for (uint32_t i = 0; i < n; ++i) {
      const float r = samples[3 * i], g = samples[3 * i + 1], b = samples[3 * i + 2];
      for (int c = 0; c < 3; ++c) {
        const float want = std::max(m[3 * c] * r + m[3 * c + 1] * g + m[3 * c + 2] * b, 0.0f);
        ASSERT_TRUE(same_bits(got[3 * i + c], want)) << "pixel " << i << " of " << n << ", channel " << c;
      }
    }
  }
}

// Pixels of every kind for the per-pixel passes: ordinary colours, greys,
// skin tones, values above 1 and below 0, zero, infinite and NaN samples.
std::vector<float> pass_samples() {
  std::vector<float> v = {NAN, 0.5f, 0.2f, INFINITY, 0.1f, 0.3f, -0.2f, 2.5f, 0.0f, 1.0f, 1.0f, 1.0f,
                          0.0f, 0.0f, 0.0f, 0.4f, 0.4f, 0.4f, 0.8f, 0.5f, 0.35f, 3.0f, 2.0f, 1.5f};
  for (int k = 0; k < 1200; ++k) v.push_back(0.55f + 0.6f * std::sin(float(k) * 0.37f) * std::cos(float(k) * 0.011f));
  return v;
}

// The tone curve's pass, pixel by pixel as the stage states it.
void tone_by_pixel(float* p, uint32_t n, const ToneLut& master, const TransferTables& t) {
  for (uint32_t i = 0; i < n; ++i, p += 3) {
    float r = p[0], g = p[1], b = p[2];
    if (!master.identity) {
      const float lum = luminance(r, g, b);
      const float decoded = decode_extended(t, std::max(lookup_tone(master, encode_extended(t, lum)), 0.0f));
      if (lum > 1e-6f) {
        const float f = decoded / lum;
        r *= f, g *= f, b *= f;
      }
    }
    pull_into_range(r, g, b);
    p[0] = r, p[1] = g, p[2] = b;
  }
}

// The colour pass with saturation and vibrance alone, pixel by pixel.
void saturation_by_pixel(float* p, uint32_t n, float saturation, float vibrance, const TransferTables& t) {
  const float P = 1.0f + saturation / 100.0f, V = vibrance / 100.0f;
  for (uint32_t i = 0; i < n; ++i, p += 3) {
    float c[3];
    for (int k = 0; k < 3; ++k) c[k] = encode_extended(t, p[k]);
    const float mx = std::max(c[0], std::max(c[1], c[2]));
    const float chroma = mx - std::min(c[0], std::min(c[1], c[2]));
    const float hue = (V <= 0.0f || chroma <= 1e-6f) ? 0.0f : 60.0f * hue_sextant(c[0], c[1], c[2], chroma);
    const float lum = luminance(c[0], c[1], c[2]);
    const float f = (V > 0.0f && hue >= 15.0f && hue < 55.0f) ? 0.5f : 1.0f;
    const float k = P * (1.0f + f * (1.0f - chroma) * (1.0f - chroma) * V);
    for (int j = 0; j < 3; ++j) p[j] = decode_srgb(t, lum + (c[j] - lum) * k);
  }
}

// The tone and colour passes go eight pixels at a time where they can; every
// float must be the one of the steps taken pixel by pixel.
TEST(PixelPasses, ToneAndSaturationEqualTheirStepsPixelByPixel) {
  const TransferTables t = build_transfer_tables();
  const std::vector<float> samples = pass_samples();
  ToneCurveParams curve;
  curve.contrast = 15;
  curve.rgb = {{0, 0}, {0.25f, 0.22f}, {0.75f, 0.8f}, {1, 1}};
  const ToneLut shaped = build_master_table(curve), identity = identity_tone_lut();
  for (uint32_t n : {1u, 7u, 8u, 19u, 256u}) {
    for (const ToneLut* master : {&shaped, &identity}) {
      std::vector<float> got(samples.begin(), samples.begin() + 3 * n), want = got;
      ToneCurvePass(*master, ChannelTables{}, t).apply_run(got.data(), n);
      tone_by_pixel(want.data(), n, *master, t);
      for (size_t k = 0; k < got.size(); ++k)
        ASSERT_TRUE(same_bits(got[k], want[k])) << "tone, " << n << " pixels, sample " << k;
    }
    for (float vibrance : {20.0f, -30.0f, 0.0f}) {
      ColorParams params;
      params.saturation = 8;
      params.vibrance = vibrance;
      std::vector<float> got(samples.begin(), samples.begin() + 3 * n), want = got;
      ColorPass(params, t).apply_run(got.data(), n);
      saturation_by_pixel(want.data(), n, params.saturation, vibrance, t);
      for (size_t k = 0; k < got.size(); ++k)
        ASSERT_TRUE(same_bits(got[k], want[k])) << "vibrance " << vibrance << ", " << n << " pixels, sample " << k;
    }
  }
}

// Highlights and shadows, pixel by pixel with the library's exp2 and log2 as
// the stage states it, against the stage's runs.
TEST(PixelPasses, HighlightsAndShadowsEqualTheirStepsPixelByPixel) {
  const TransferTables t = build_transfer_tables();
  imaging::FloatImage image = testing::generated_photo(203, 97);
  // Bright, black and over-bright pixels in the first row (a NaN would
  // spread through the whole blurred plane and hide everything else).
  const float odd[] = {0.0f, 0.0f, 0.0f, 2.5f, 1.0f, 0.2f, 1.0f, 1.0f, 1.0f, 6.0f, 5.0f, 4.0f, 0.9f, 0.02f, 0.5f};
  std::copy(std::begin(odd), std::end(odd), image.pixels.begin());
  const float highlights = -35, shadows = 30;
  const double diagonal = std::hypot(203.0, 97.0);
  imaging::FloatImage want = image;
  Plane l(size_t(203) * 97);
  for (size_t i = 0; i < l.size(); ++i) {
    const float* p = &want.pixels[3 * i];
    l[i] = std::log2(luminance(p[0], p[1], p[2]) + 1e-4f);
  }
  const Plane b = gaussian_blur(l, 203, 97, float(std::max(0.015 * diagonal, 1.0)));
  for (size_t i = 0; i < l.size(); ++i) {
    const float f = encode_extended(t, std::min(std::exp2(0.4f * l[i] + 0.6f * b[i]), 4.0f));
    float ws = 1.0f - smooth_step(std::clamp(f / 0.55f, 0.0f, 1.0f));
    ws *= ws;
    float wh = smooth_step(std::clamp((std::min(f, 1.0f) - 0.45f) / 0.55f, 0.0f, 1.0f));
    wh *= wh;
    const float gain = 1.6f * (shadows / 100.0f) * ws + 1.2f * (highlights / 100.0f) * wh;
    if (gain == 0.0f) continue;
    const float factor = std::exp2(std::clamp(gain, -3.0f, 3.0f));
    for (int c = 0; c < 3; ++c) want.pixels[3 * i + c] *= factor;
  }
  apply_highlights_shadows(image, highlights, shadows, diagonal, t);
  for (size_t k = 0; k < image.pixels.size(); ++k)
    ASSERT_TRUE(same_bits(image.pixels[k], want.pixels[k])) << "sample " << k;
}

// Small-preview sharpening changes each pixel on its own: split into detail
// planes, the luma sharpened against itself, merged and clipped. Its one-pass
// form must give the floats of those steps, for samples above 1, below 0,
// infinite and NaN too, and runs that do not fill whole groups of eight.
TEST(SharpenPerPixel, EqualsSplittingSharpeningAndMergingThePlanes) {
  const TransferTables tables = build_transfer_tables();
  std::vector<float> samples = {NAN, 0.5f, 0.2f, INFINITY, 0.1f, 0.3f, -0.2f, 2.5f, 0.0f, 1.0f, 1.0f, 1.0f};
  for (int k = 0; k < 900; ++k) samples.push_back(0.6f + 0.55f * std::sin(float(k) * 0.37f));
  const float amount = 40;
  for (uint32_t n : {1u, 5u, 8u, 13u, 256u, 300u}) {
    std::vector<float> got(samples.begin(), samples.begin() + 3 * n), want = got;
    sharpen_run_per_pixel(got.data(), n, amount, tables);
    std::vector<float> luma(n), blue(n), red(n);
    split_detail_run(want.data(), n, tables, luma.data(), blue.data(), red.data());
    for (float& y : luma) y = y + (y - y) * (amount / 100.0f * 1.2f) * 1.0f;
    merge_detail_run(luma.data(), blue.data(), red.data(), n, want.data(), tables);
    for (size_t k = 0; k < got.size(); ++k)
      ASSERT_TRUE(same_bits(got[k], want[k])) << n << " pixels, sample " << k << ": " << got[k] << " vs " << want[k];
  }
}

}  // namespace
}  // namespace photo_app::develop
