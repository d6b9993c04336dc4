/*
 * Checks the tone curve in three layers: the spline through control points, the tables sampled
 * from settings, and the stage that applies those tables to an image. Table tests compare entries
 * with formulas written out in the test. Stage tests pass a master table plus optional channel
 * tables, then read pixels back in linear light, while the curves themselves work on encoded
 * values.
 */
#include "photo_app/develop/stages/tone_curve.h"

#include <gtest/gtest.h>

#include <vector>

#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"

namespace photo_app::develop {
namespace {

using namespace testing;

// Entries lie 1/1024 apart, so x = 0.25 reads entry 256 with no interpolation. An x between
// entries takes the nearest one, and x must stay within 0..1.
float entry_at(const ToneLut& lut, float x) { return lut.entries[size_t(std::lround(x * 1024.0f))]; }

TEST(CurveSpline, PassesThroughItsPointsAndStaysMonotone) {
  // The slopes are 1.6, 0.2 and 1.1; such a nearly flat middle piece is where an ordinary cubic
  // could overshoot and fall back.
  std::vector<CurvePoint> pts{{0, 0}, {0.25f, 0.4f}, {0.5f, 0.45f}, {1, 1}};
  auto s = build_curve_spline(pts);
  ASSERT_TRUE(s);
  for (const auto& p : pts) EXPECT_NEAR(eval_curve_spline(*s, p.x), p.y, 1e-6f);
  // Beyond its end points the curve holds their values instead of extrapolating.
  EXPECT_EQ(eval_curve_spline(*s, -1.0f), 0.0f);
  EXPECT_EQ(eval_curve_spline(*s, 2.0f), 1.0f);
  float prev = -1.0f;
  for (int i = 0; i <= 100; ++i) {
    float y = eval_curve_spline(*s, i / 100.0f);
    EXPECT_GE(y, prev - 1e-6f);
    prev = y;
  }
  // One point does not define a curve, so no spline comes back.
  EXPECT_FALSE(build_curve_spline(std::vector<CurvePoint>{{0.5f, 0.5f}}));
}

TEST(ToneTable, NeutralSettingsAndAStraightCurveGiveTheIdentity) {
  EXPECT_TRUE(build_master_table({}).identity);
  ToneCurveParams straight;
  straight.rgb = {{0, 0}, {1, 1}};
  ToneLut lut = build_master_table(straight);
  EXPECT_TRUE(lut.identity);
  // For a channel, a straight or empty curve yields no table at all, not one flagged as identity.
  EXPECT_FALSE(build_channel_table(std::vector<CurvePoint>{{0, 0}, {1, 1}}));
  EXPECT_FALSE(build_channel_table(std::vector<CurvePoint>{}));
}

TEST(ToneTable, ContrastKeepsItsPivotsAndSpreadsAroundThem) {
  ToneCurveParams p;
  p.contrast = 100;
  ToneLut lut = build_master_table(p);
  ASSERT_FALSE(lut.identity);
  EXPECT_FLOAT_EQ(lut.entries[0], 0.0f);
  EXPECT_FLOAT_EQ(lut.entries[1024], 1.0f);
  // The contrast term is zero at 0, 0.45 and 1. Since 0.45 falls between entries 460 and 461, this
  // check interpolates and needs a wider tolerance.
  EXPECT_NEAR(lookup_tone(lut, 0.45f), 0.45f, 1e-4f);
  EXPECT_LT(entry_at(lut, 0.25f), 0.25f);
  EXPECT_GT(entry_at(lut, 0.75f), 0.75f);
  // b = x + 1.6 (1 − x)(x − 0.45) x at x = 0.25.
  EXPECT_NEAR(entry_at(lut, 0.25f), 0.25f + 1.6f * 0.75f * (-0.2f) * 0.25f, 1e-6f);
}

TEST(ToneTable, WhitesAndBlacksFollowTheirCubicTerms) {
  ToneCurveParams p;
  p.whites = 100;
  p.blacks = -100;
  ToneLut lut = build_master_table(p);
  const float x = 0.5f;
  const float c = x + x * x * x * 0.25f;
  // Blacks act on the whites result c, not on x, so the order matters: c = 0.53125, then e is
  // about 0.5107.
  const float e = c - (1 - c) * (1 - c) * (1 - c) * 0.2f;
  EXPECT_NEAR(entry_at(lut, x), e, 1e-6f);
}

TEST(ToneTable, ParametricShadowsFadeTowardsBlack) {
  ToneCurveParams p;
  p.shadows = 100;
  ToneLut lut = build_master_table(p);
  EXPECT_FLOAT_EQ(lut.entries[0], 0.0f);
  // Middle of the shadows band (0..0.25) gets the full bump of 0.18.
  EXPECT_NEAR(entry_at(lut, 0.125f) - 0.125f, 0.18f, 1e-5f);
  // Below 0.08 only the fraction S(h / 0.08) of the bump is added.
  const float h = 0.04f, lo = -0.125f, hi = 0.375f;
  // The bump is a squared sine over the band widened by 0.125 on both sides, peaking at 0.125. At
  // h = 0.04 it is about 0.741, and the fade halves it, leaving a lift of about 0.067.
  const float bump = std::pow(std::sin(float(M_PI) * (h - lo) / (hi - lo)), 2.0f);
  EXPECT_NEAR(lookup_tone(lut, h) - h, 0.18f * bump * smooth_step(0.5f), 2e-4f);
  // Highlights and lights are untouched by a shadows value.
  EXPECT_NEAR(lookup_tone(lut, 0.9f), 0.9f, 1e-6f);
}

TEST(ToneTable, FallingCurveBecomesNonDecreasing) {
  ToneCurveParams p;
  p.rgb = {{0, 1}, {1, 0}};
  ToneLut lut = build_master_table(p);
  for (int i = 1; i < kToneLutSize; ++i) EXPECT_GE(lut.entries[i], lut.entries[i - 1]);
  EXPECT_FLOAT_EQ(lut.entries[1024], 1.0f);  // the running maximum of the first entry
}

TEST(ToneTable, LookupExtendsLinearlyAboveOne) {
  ToneCurveParams p;
  p.whites = 50;
  ToneLut lut = build_master_table(p);
  // Rise per unit of input over the last table segment; 1.5 lies half a unit past the end, hence
  // the 0.5 below.
  const float slope = (lut.entries[1024] - lut.entries[1023]) * 1024.0f;
  EXPECT_NEAR(lookup_tone(lut, 1.5f), lut.entries[1024] + slope * 0.5f, 1e-5f);
  // Below 0 there is no extension: the first entry is returned.
  EXPECT_FLOAT_EQ(lookup_tone(lut, -0.3f), lut.entries[0]);
  const float mid = lookup_tone(lut, 0.5f + 0.5f / 1024.0f);
  EXPECT_NEAR(mid, (lut.entries[512] + lut.entries[513]) / 2.0f, 1e-6f);
}

TEST(ToneStage, IdentityStillPullsOverBrightPixelsIntoRange) {
  struct Case {
    std::array<float, 3> in;
    std::array<float, 3> out;
  };
  // Moving each channel towards the luminance y by the same factor f brings the largest to exactly
  // 1 and keeps y. Here y is about 0.469 and f about 0.515, so green goes from 0.2 to about 0.331.
  const float y = luminance(1.5f, 0.2f, 0.1f);
  const float f = (1 - y) / (1.5f - y);
  const Case cases[] = {
      {{1.5f, 0.2f, 0.1f}, {1.0f, y + (0.2f - y) * f, y + (0.1f - y) * f}},
      {{2.0f, 1.0f, 0.5f}, {1, 1, 1}},
      {{0.3f, 0.6f, 0.9f}, {0.3f, 0.6f, 0.9f}},
  };
  for (const Case& c : cases) {
    auto img = uniform_image(2, 2, c.in);
    apply_tone_curve(img, identity_tone_lut(), {}, tables());
    auto p = pixel(img, 1, 1);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.out[k], 1e-6f);
    // Luminance survives the pull unless it was above 1 already, as in the second case (about
    // 1.18), which ends as white.
    EXPECT_NEAR(luminance(p[0], p[1], p[2]), std::min(luminance(c.in[0], c.in[1], c.in[2]), 1.0f), 1e-6f);
  }
}

TEST(ToneStage, MasterTableActsOnLuminanceOnly) {
  ToneCurveParams p;
  p.contrast = 60;
  const ToneLut lut = build_master_table(p);
  auto img = uniform_image(1, 3, {0.1f, 0.2f, 0.05f});
  img.row(1)[0] = img.row(1)[1] = img.row(1)[2] = 0.0f;  // black is not scaled
  apply_tone_curve(img, lut, {}, tables());
  auto q = pixel(img, 0, 0);
  const float y0 = luminance(0.1f, 0.2f, 0.05f);
  // The table is indexed by encoded luminance, so the expected value is encoded, looked up and
  // decoded again.
  const float want = testing::decoded(lookup_tone(lut, encoded(y0)));
  EXPECT_NEAR(luminance(q[0], q[1], q[2]), want, 2e-5f);
  EXPECT_NEAR(q[0] / q[1], 0.5f, 1e-5f);  // ratios, so hue and saturation stay
  EXPECT_EQ(pixel(img, 0, 1), (std::array<float, 3>{0, 0, 0}));
}

TEST(ToneStage, ChannelCurvesApplyPerChannel) {
  ChannelTables ch;
  // Lifts encoded blue from 0 to 0.2, about 0.033 in linear light. The two empty tables must leave
  // red and green at exactly 0.
  ch[2] = build_channel_table(std::vector<CurvePoint>{{0, 0.2f}, {1, 1}});
  ASSERT_TRUE(ch[2]);
  auto img = uniform_image(1, 1, {0.0f, 0.0f, 0.0f});
  apply_tone_curve(img, identity_tone_lut(), ch, tables());
  auto p = pixel(img, 0, 0);
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[1], 0.0f);
  EXPECT_NEAR(p[2], testing::decoded(0.2f), 1e-4f);
}

}  // namespace
}  // namespace photo_app::develop
