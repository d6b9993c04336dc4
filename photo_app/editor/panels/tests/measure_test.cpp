// The two measuring commands' measurements on small generated renders whose
// answer is known: horizons and upright lines at known angles, featureless
// and diagonal pictures, grey cards, colour casts and saturated patches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "photo_app/develop/render.h"
#include "photo_app/editor/panels/auto_straighten.h"
#include "photo_app/editor/panels/tests/pictures.h"
#include "photo_app/editor/panels/white_balance.h"

namespace photo_app::editor::panels {
namespace {

using imaging::FloatImage;
using namespace testing;

TEST(MeasureTilt, FindsTheTiltOfHorizonsAndUprights) {
  struct Case {
    const char* what;
    FloatImage image;
    float expected;
  };
  const Case cases[] = {
      {"level horizon", horizon(320, 213, 0), 0},
      {"horizon up 2.5°", horizon(320, 213, 2.5f), -2.5f},
      {"horizon down 4°", horizon(320, 213, -4), 4},
      {"horizon up 12°", horizon(320, 213, 12), -12},
      {"uprights leaning 3°", uprights(320, 213, 3), 3},
      {"portrait horizon", horizon(213, 320, 6), -6},
  };
  for (const Case& c : cases) {
    const auto tilt = measure_tilt(c.image);
    ASSERT_TRUE(tilt) << c.what;
    EXPECT_NEAR(*tilt, c.expected, 0.5f) << c.what;
    // Quarter degrees from -20 to 20.
    EXPECT_EQ(std::fmod(*tilt * 4.0f, 1.0f), 0.0f) << c.what;
  }
}

TEST(MeasureTilt, GivesNothingWithoutAClearDirection) {
  struct Case {
    const char* what;
    FloatImage image;
  };
  const Case cases[] = {
      {"flat colour", flat(320, 213, {0.4f, 0.5f, 0.6f})},
      {"gentle gradient", picture(320, 213, [](float x, float) { return std::array<float, 3>{0.4f + x / 3200.0f, 0.5f, 0.5f}; })},
      {"lines at 40°", horizon(320, 213, 40)},
      {"lines at 30°", uprights(320, 213, 30)},
      {"15 pixels wide", horizon(15, 400, 2)},
      {"15 pixels high", horizon(400, 15, 2)},
  };
  for (const Case& c : cases) EXPECT_FALSE(measure_tilt(c.image)) << c.what;
}

TEST(MeasureTilt, TheStraightenAngleCancelsTheTilt) {
  // Rendered through the pipeline with the angle it asks for, the horizon
  // measures level.
  for (float degrees : {2.5f, -7.0f}) {
    auto source = std::make_shared<const FloatImage>(horizon(960, 640, degrees));
    settings::Settings s = settings::default_settings();
    develop::RenderOptions options;
    options.has_long_edge = true;
    options.long_edge = 320;
    const auto first = develop::render_photo({source, 960, 640}, s, options);
    ASSERT_TRUE(first);
    const auto tilt = measure_tilt(*first);
    ASSERT_TRUE(tilt);
    s.crop.angle = levelled_angle(0, *tilt);
    const auto second = develop::render_photo({source, 960, 640}, s, options);
    ASSERT_TRUE(second);
    const auto after = measure_tilt(*second);
    ASSERT_TRUE(after) << degrees;
    EXPECT_LE(std::abs(*after), 0.5f) << degrees << " turned by " << s.crop.angle;
  }
}

TEST(LevelledAngle, RoundsToTenthsHalvesAwayFromZero) {
  struct Case {
    float current, measured, expected;
  };
  const Case cases[] = {{0, 1.25f, -1.3f}, {0, -1.25f, 1.3f}, {2.0f, 0.75f, 1.3f}, {0, 0, 0}, {-3.0f, 0.25f, -3.3f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(levelled_angle(c.current, c.measured), c.expected);
}

TEST(MeasureWhiteBalance, TableOfRenders) {
  struct Case {
    const char* what;
    FloatImage image;
    TemperatureTint expected;
  };
  const Case cases[] = {
      {"grey card", flat(64, 48, {0.18f, 0.18f, 0.18f}), {0, 0}},
      // R = 2 B: 100 × log2(2) / -0.9 = -111.1, clamped.
      {"red cast", flat(64, 48, {0.4f, 0.3f, 0.2f}), {-100, std::round(100 * std::log2(0.3f / std::sqrt(0.08f)) / 0.35f)}},
      {"blue cast", flat(64, 48, {0.2f, 0.22f, 0.25f}), {std::round(100 * std::log2(0.2f / 0.25f) / -0.9f),
                                                         std::round(100 * std::log2(0.22f / std::sqrt(0.05f)) / 0.35f)}},
      {"green cast", flat(64, 48, {0.2f, 0.3f, 0.2f}), {0, 100}},
      // Nearly black: no pixel is a candidate, so all count.
      {"almost black", flat(64, 48, {0.02f, 0.01f, 0.01f}), {-100, -100}},
      // Saturated: no candidate either; the mean of all pixels.
      {"saturated patch", flat(64, 48, {0.8f, 0.2f, 0.2f}), {-100, -100}},
  };
  for (const Case& c : cases) {
    const TemperatureTint got = measure_white_balance(c.image);
    EXPECT_EQ(got.temperature, c.expected.temperature) << c.what;
    EXPECT_EQ(got.tint, c.expected.tint) << c.what;
  }
}

TEST(MeasureWhiteBalance, OnlyGreyLookingPixelsCountWhenThereAreEnough) {
  // A grey card filling half the picture beside saturated red: the red is no
  // candidate (max - min 0.6 over half of max 0.4), so the card alone counts.
  const FloatImage half = picture(64, 48, [](float x, float) {
    return x < 32 ? std::array<float, 3>{0.3f, 0.3f, 0.3f} : std::array<float, 3>{0.8f, 0.2f, 0.2f};
  });
  EXPECT_EQ(measure_white_balance(half), (TemperatureTint{0, 0}));
  // Fifteen grey pixels are too few: every pixel counts.
  const FloatImage few = picture(64, 48, [](float x, float y) {
    return (y < 1 && x < 15) ? std::array<float, 3>{0.3f, 0.3f, 0.3f} : std::array<float, 3>{0.8f, 0.2f, 0.2f};
  });
  EXPECT_EQ(measure_white_balance(few).temperature, -100);
}

}  // namespace
}  // namespace photo_app::editor::panels
