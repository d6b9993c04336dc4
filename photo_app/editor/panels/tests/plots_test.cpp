// The numbers behind the histogram, the grading wheel and its pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "photo_app/editor/panels/plots.h"

namespace photo_app::editor::panels {
namespace {

TEST(Histogram, PeakLeavesOutTheClippedEndBins) {
  develop::Histogram white;
  white.red[255] = white.green[255] = white.blue[255] = 1000;
  EXPECT_EQ(histogram_peak(white), 1u);
  // The clipped bin is cut at the top of the usable height: 6 px below the top.
  EXPECT_EQ(histogram_bar(1000, histogram_peak(white), 88), 82);

  develop::Histogram mixed;
  mixed.red[0] = 5000;
  mixed.green[17] = 400;
  mixed.blue[254] = 900;
  mixed.red[128] = 100;
  EXPECT_EQ(histogram_peak(mixed), 900u);
  // Square-root scale: a quarter of the peak reaches half the usable height.
  EXPECT_FLOAT_EQ(histogram_bar(225, 900, 88), 41);
  EXPECT_FLOAT_EQ(histogram_bar(0, 900, 88), 0);
}

TEST(Wheel, PointerGivesHueByDirectionAndSaturationByDistance) {
  struct Case {
    const char* where;
    float dx, dy;
    WheelPick expected;
  };
  const Case cases[] = {
      {"centre", 0, 0, {0, 0}},
      {"right, half way", 33, 0, {0, 50}},
      {"straight above", 0, -40, {90, 61}},
      {"straight below", 0, 66, {270, 100}},
      {"left beyond the rim", -200, 0, {180, 100}},
      {"up and right", 20, -20, {45, 43}},
  };
  for (const Case& c : cases) {
    const WheelPick pick = wheel_pick(c.dx, c.dy, 132);
    EXPECT_EQ(pick.hue, c.expected.hue) << c.where;
    EXPECT_EQ(pick.saturation, c.expected.saturation) << c.where;
  }
}

TEST(Wheel, MarkerSitsAtTheColour) {
  const auto centre = wheel_marker(123, 0);
  EXPECT_FLOAT_EQ(centre[0], 0.5f);
  EXPECT_FLOAT_EQ(centre[1], 0.5f);
  const auto top = wheel_marker(90, 100);
  EXPECT_NEAR(top[0], 0.5f, 1e-6f);
  EXPECT_NEAR(top[1], 0.0f, 1e-6f);
  const auto left = wheel_marker(180, 50);
  EXPECT_NEAR(left[0], 0.25f, 1e-6f);
  EXPECT_NEAR(left[1], 0.5f, 1e-6f);
}

TEST(Wheel, PictureIsGreyAtTheCentrePureAtTheRimClearOutside) {
  const auto image = wheel_image();
  ASSERT_EQ(image.size(), 128u * 128u * 4u);
  auto px = [&](int row, int col) { return &image[(std::size_t(row) * 128 + col) * 4]; };
  // Next to the centre: nearly grey 0.55, opaque.
  const std::uint8_t* c = px(64, 64);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], 140, 3) << i;
  EXPECT_EQ(c[3], 255);
  // Right rim: red; top rim: hue 90, a yellow-green.
  const std::uint8_t* right = px(64, 126);
  EXPECT_GT(right[0], 240);
  EXPECT_LT(right[2], 20);
  const std::uint8_t* top = px(1, 64);
  EXPECT_GT(top[1], 240);
  EXPECT_NEAR(top[0], 127, 12);
  // Corners are outside the circle.
  EXPECT_EQ(px(0, 0)[3], 0);
  EXPECT_EQ(px(127, 127)[3], 0);
  // The outermost pixels fade out.
  EXPECT_LT(px(64, 127)[3], 255);
}

TEST(Wheel, PureHuesBySector) {
  struct Case {
    float hue;
    std::array<float, 3> expected;
  };
  const Case cases[] = {{0, {1, 0, 0}}, {30, {1, 0.5f, 0}}, {120, {0, 1, 0}}, {180, {0, 1, 1}},
                        {270, {0.5f, 0, 1}}, {300, {1, 0, 1}}, {360, {1, 0, 0}}, {-60, {1, 0, 1}}};
  for (const Case& c : cases) {
    const auto got = pure_hue(c.hue);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-6f) << c.hue << " " << k;
  }
}

}  // namespace
}  // namespace photo_app::editor::panels
