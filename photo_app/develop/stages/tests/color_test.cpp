/*
 * Checks the colour stage one pixel at a time: a 1 × 1 image goes through apply_color and the
 * result is compared with a value worked out in the test. Sliders act on encoded values in some
 * controls and on linear light in others, so inputs are often written as decoded(x) to give the
 * stage a round encoded number. Covered are activation, saturation, vibrance, the hue mixer, black
 * and white, grading, shadow tint and the output range.
 */
#include "photo_app/develop/stages/color.h"

#include <gtest/gtest.h>

#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"
#include "photo_app/develop/stages/tone_math.h"

namespace photo_app::develop {
namespace {

using namespace testing;

std::array<float, 3> run(std::array<float, 3> c, const ColorParams& p) {
  auto img = uniform_image(1, 1, c);
  apply_color(img, p, tables());
  return pixel(img, 0, 0);
}

TEST(ColorStage, SwitchesOnOnlyForActiveControls) {
  ColorParams p;
  EXPECT_FALSE(color_stage_active(p));
  p.blending = 80;  // blending alone does nothing
  EXPECT_FALSE(color_stage_active(p));
  ColorParams lum;
  lum.midtones.luminance = 10;  // grading luminance alone activates
  EXPECT_TRUE(grading_active(lum));
  ColorParams sat0;
  sat0.shadows.hue = 200;  // a hue without saturation does not
  EXPECT_FALSE(color_stage_active(sat0));
  ColorParams bw;
  bw.black_white = true;
  EXPECT_TRUE(color_stage_active(bw));
}

TEST(ColorStage, SaturationMinusHundredGivesTheEncodedLuma) {
  ColorParams p;
  p.saturation = -100;
  auto out = run({0.5f, 0.2f, 0.05f}, p);
  // The weights are applied to encoded channels, then the sum is decoded. This differs from the
  // black-and-white conversion tested below, which weights linear light.
  const float y = luminance(encoded(0.5f), encoded(0.2f), encoded(0.05f));
  for (float v : out) EXPECT_NEAR(v, decoded(y), 2e-4f);
}

TEST(ColorStage, PositiveVibranceSparesSkinTones) {
  ColorParams p;
  p.vibrance = 60;
  // Encoded (0.8, 0.6, 0.5) has hue 40 degrees (skin), (0.5, 0.6, 0.8) 220.
  auto skin_in = std::array<float, 3>{decoded(0.8f), decoded(0.6f), decoded(0.5f)};
  // The sky colour is the skin colour with red and blue swapped, so both have the same encoded
  // maximum, minimum and spread of 0.3. Only the hue can make their gains differ.
  auto sky_in = std::array<float, 3>{decoded(0.5f), decoded(0.6f), decoded(0.8f)};
  auto spread = [](std::array<float, 3> c) { return encoded(std::max({c[0], c[1], c[2]})) - encoded(std::min({c[0], c[1], c[2]})); };
  float skin_gain = spread(run(skin_in, p)) / 0.3f - 1, sky_gain = spread(run(sky_in, p)) / 0.3f - 1;
  // With c = 0.3 and V = 0.6, (1 − c)² is 0.49. Skin gains 0.147, taking the spread from 0.3 to
  // about 0.344, while the sky gains 0.294 and reaches about 0.388.
  EXPECT_NEAR(skin_gain, 0.5f * 0.49f * 0.6f, 2e-3f);  // f·(1 − c)²·V with f = 0.5
  EXPECT_NEAR(sky_gain, 0.49f * 0.6f, 2e-3f);
  // Negative vibrance treats every hue alike.
  p.vibrance = -60;
  EXPECT_NEAR(spread(run(skin_in, p)), spread(run(sky_in, p)), 2e-3f);
}

// A grey has no hue, so it belongs to no band. All bands are set to 100 at once, so a grey wrongly
// given to one of them would show up.
TEST(ColorStage, GreyIgnoresTheMixerAndTheBandMix) {
  ColorParams p;
  p.hsl_hue.fill(100);
  p.hsl_saturation.fill(100);
  p.hsl_luminance.fill(100);
  auto grey = run({0.3f, 0.3f, 0.3f}, p);
  for (float v : grey) EXPECT_NEAR(v, 0.3f, 2e-4f);
  ColorParams bw;
  bw.black_white = true;
  bw.bw_mix.fill(100);
  grey = run({0.3f, 0.3f, 0.3f}, bw);
  for (float v : grey) EXPECT_NEAR(v, 0.3f, 2e-4f);
}

TEST(ColorStage, BlackAndWhiteWithoutMixIsTheLinearLuminance) {
  ColorParams p;
  p.black_white = true;
  auto out = run({0.6f, 0.2f, 0.1f}, p);
  const float y = luminance(0.6f, 0.2f, 0.1f);
  for (float v : out) EXPECT_NEAR(v, y, 3e-4f);
  // A red band mix brightens a red pixel by up to 2^(1.2 · weight).
  p.bw_mix[0] = 100;
  auto red = run({0.6f, 0.0f, 0.0f}, p);
  // Green and blue are 0, so the luminance is just 0.2126 · 0.6, about 0.128. Times 2^1.2 that is
  // about 0.293, below the cap of 1.
  EXPECT_NEAR(red[0], std::min(0.2126f * 0.6f * std::exp2(1.2f), 1.0f), 1e-3f);
}

TEST(ColorStage, MixerTurnsHueOfItsBand) {
  ColorParams p;
  p.hsl_hue[5] = 100;  // blue band: +30 degrees
  auto in = std::array<float, 3>{decoded(0.2f), decoded(0.2f), decoded(0.9f)};  // hue 240
  auto out = run(in, p);
  float r = encoded(out[0]), g = encoded(out[1]), b = encoded(out[2]);
  float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // hue_sextant counts in sixths of a turn, hence the factor 60: hue 240 plus the band's 30
  // degrees is 270.
  EXPECT_NEAR(60 * hue_sextant(r, g, b, mx - mn), 270.0f, 0.5f);
  // A pixel of another band is left alone.
  auto green = std::array<float, 3>{decoded(0.2f), decoded(0.9f), decoded(0.2f)};
  auto g_out = run(green, p);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(g_out[k], green[k], 2e-4f);
}

TEST(ColorStage, GradingWeightsSplitAtThePivot) {
  ColorParams p;
  p.shadows.luminance = 100;  // F = 1.4 in pure shadow
  struct Case {
    float luma, factor;
  };
  // Balance 0, blending 50: p = 0.5, k = 0.3; luma 0.2 is pure shadow,
  // 0.8 pure highlight, 0.5 half and half (ws = 0.5).
  for (Case c : {Case{0.2f, 1.4f}, Case{0.5f, 1.2f}, Case{0.8f, 1.0f}}) {
    auto out = run({decoded(c.luma), decoded(c.luma), decoded(c.luma)}, p);
    // Luma 0.2 goes to 0.28 and 0.5 to 0.6, where half the weight gives half of the extra 0.4; 0.8
    // stays put.
    EXPECT_NEAR(encoded(out[0]), std::min(c.luma * c.factor, 1.0f), 5e-4f) << c.luma;
  }
  auto t = wheel_tint({0, 100, 0});
  // A wheel at hue 0 is pure red less its own luminance weight, scaled by 0.25: about 0.197 for
  // red and -0.053 for green. The tint thus shifts colour without adding luminance.
  EXPECT_NEAR(t[0], (1 - 0.2126f) * 0.25f, 1e-6f);
  EXPECT_NEAR(t[1], -0.2126f * 0.25f, 1e-6f);
  // Without saturation the tint is exactly zero, whatever the hue and the luminance slider say.
  EXPECT_EQ(wheel_tint({120, 0, 50}), (std::array<float, 3>{0, 0, 0}));
}

TEST(ColorStage, OutputStaysInTheUnitRange) {
  ColorParams p;
  p.saturation = 100;
  p.vibrance = 100;
  p.global = {300, 100, 100};
  p.shadow_tint = -100;
  // An input channel above 1, pure black and a bright saturated yellow, each with the sliders
  // pushed to extremes.
  for (auto c : {std::array<float, 3>{1.7f, 0.0f, 0.3f}, std::array<float, 3>{0.0f, 0.0f, 0.0f},
                 std::array<float, 3>{0.9f, 0.95f, 0.1f}}) {
    for (float v : run(c, p)) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  }
}

TEST(ColorStage, ShadowTintShiftsGreenInTheShadows) {
  ColorParams p;
  p.shadow_tint = 100;
  auto dark = run({decoded(0.1f), decoded(0.1f), decoded(0.1f)}, p);
  // The tint fades out as the encoded luma nears 0.45. At 0.1 the position is about 0.22, so most
  // of the 0.05 green shift remains; the 0.6 pixel below is past the end and must not move.
  float y = 0.1f / 0.45f;
  EXPECT_NEAR(encoded(dark[1]), 0.1f - 0.05f * (1 - smooth_step(y)), 3e-4f);
  auto bright = run({decoded(0.6f), decoded(0.6f), decoded(0.6f)}, p);
  EXPECT_NEAR(bright[1], decoded(0.6f), 1e-4f);
}

}  // namespace
}  // namespace photo_app::develop
