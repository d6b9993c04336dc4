/*
 * Checks the colour matrix that combines temperature, tint, exposure and calibration, and the hue
 * rotation of a single colour. Most tests build a matrix or gains from settings and compare them
 * with a property that must hold, such as unchanged greys; some also apply the matrix to a uniform
 * image and read a pixel back.
 */
#include "photo_app/develop/stages/white_balance.h"

#include <gtest/gtest.h>

#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tone_math.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"

namespace photo_app::develop {
namespace {

using namespace testing;

TEST(WhiteBalance, NeutralValuesBuildTheIdentityAndLeaveTheStageOff) {
  ColorMatrix m = build_color_matrix(0, 0, 0, Calibration{});
  EXPECT_TRUE(m.identity);
  // Compared exactly: neutral settings may not leave rounding residue in the matrix.
  EXPECT_EQ(m.m, (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  auto g = white_balance_gains(0, 0);
  EXPECT_EQ(g, (std::array<float, 3>{1, 1, 1}));
}

TEST(WhiteBalance, GainsKeepTheLuminanceOfGrey) {
  struct Case {
    float temperature, tint;
  };
  for (Case c : {Case{4, 0}, Case{-45, 2}, Case{22, 6}, Case{100, -100}}) {
    auto g = white_balance_gains(c.temperature, c.tint);
    // A grey of 1 becomes the gains themselves, so their luminance must stay 1 whatever the
    // temperature and tint.
    EXPECT_NEAR(luminance(g[0], g[1], g[2]), 1.0f, 1e-6f);
  }
  // A warm temperature raises red over blue.
  auto warm = white_balance_gains(4, 0);
  EXPECT_GT(warm[0], 1.0f);
  EXPECT_LT(warm[2], 1.0f);
  EXPECT_FALSE(build_color_matrix(4, 0, 0, Calibration{}).identity);
}

TEST(WhiteBalance, ExposureScalesEveryChannelByPowersOfTwo) {
  struct Case {
    float exposure, factor;
  };
  // The factor is 2 to the power of the exposure: 2.5 gives 5.656854, taking green from 0.4 to
  // about 2.26, so this also shows that nothing is capped at 1.
  for (Case c : {Case{1, 2.0f}, Case{-5, 1.0f / 32.0f}, Case{2.5f, 5.656854f}}) {
    auto img = uniform_image(3, 2, {0.2f, 0.4f, 0.1f});
    ColorMatrix m = build_color_matrix(0, 0, c.exposure, Calibration{});
    ASSERT_FALSE(m.identity);
    apply_color_matrix(img, m);
    auto p = pixel(img, 2, 1);
    EXPECT_NEAR(p[0], 0.2f * c.factor, 1e-6f);
    EXPECT_NEAR(p[1], 0.4f * c.factor, 1e-6f);
    EXPECT_NEAR(p[2], 0.1f * c.factor, 1e-6f);
  }
}

TEST(WhiteBalance, CalibrationKeepsGreyAndClipsNegativeResults) {
  Calibration cal;
  cal.red_hue = 100;
  cal.green_saturation = -60;
  cal.blue_hue = -40;
  cal.blue_saturation = 100;
  auto c = calibration_matrix(cal);
  // Each row must sum to 1, because a grey (v, v, v) then maps to v times that sum in every
  // channel.
  for (int row = 0; row < 3; ++row) EXPECT_NEAR(c[row * 3] + c[row * 3 + 1] + c[row * 3 + 2], 1.0f, 1e-6f);

  auto img = uniform_image(1, 1, {0.3f, 0.3f, 0.3f});
  apply_color_matrix(img, build_color_matrix(0, 0, 0, cal));
  for (float v : pixel(img, 0, 0)) EXPECT_NEAR(v, 0.3f, 1e-6f);

  // Strong saturation pushes some primary mix below zero: clipped, and values
  // above 1 pass.
  Calibration strong;
  strong.red_saturation = 100;
  strong.green_saturation = 100;
  strong.blue_saturation = 100;
  // With green and blue at 0, the result is 1.5 times the matrix's first column, so a negative
  // entry there would show up directly as a negative channel.
  auto sat = uniform_image(1, 1, {1.5f, 0.0f, 0.0f});
  apply_color_matrix(sat, build_color_matrix(0, 0, 0, strong));
  auto p = pixel(sat, 0, 0);
  for (float v : p) EXPECT_GE(v, 0.0f);
  EXPECT_GT(p[0], 1.5f);
}

TEST(WhiteBalance, RedHueShiftTurnsTheRedPrimaryTowardsYellow) {
  auto p = rotate_hue({1, 0, 0}, 30.0f);
  // Hue 30 degrees: red stays the largest, green rises, blue is the smallest.
  float mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
  EXPECT_FLOAT_EQ(mx, p[0]);
  EXPECT_FLOAT_EQ(mn, p[2]);
  // A sextant spans 60 degrees, so the expected position is 0.5.
  EXPECT_NEAR(60.0f * hue_sextant(p[0], p[1], p[2], mx - mn), 30.0f, 1e-3f);
  // The turn keeps the luminance of pure red, 0.2126.
  EXPECT_NEAR(luminance(p[0], p[1], p[2]), 0.2126f, 1e-6f);
  // Greys, black and white never turn.
  for (float v : {0.0f, 0.5f, 1.0f})
    EXPECT_EQ(rotate_hue({v, v, v}, 30.0f), (std::array<float, 3>{v, v, v}));
}

}  // namespace
}  // namespace photo_app::develop
