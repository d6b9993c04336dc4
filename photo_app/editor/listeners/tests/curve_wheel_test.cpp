// The tone curve's and grading wheel's pointer rules, as tables.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "photo_app/editor/listeners/curve_wheel.h"

namespace photo_app::editor::listeners {
namespace {

// Left, top, width and height: the box runs from 10 to 210 across and from 20 to 120 down. The
// sizes differ so that a mix-up of the axes shows.
const Bounds kBox{10, 20, 200, 100};
const std::vector<CurvePoint> kLine{{0, 0}, {0.5f, 0.5f}, {1, 1}};

// Pointer coordinates grow downwards, curve values upwards. For the pointer (110, 70), x is (110 -
// 10) / 200 = 0.5 and y is 1 - (70 - 20) / 100 = 0.5.
TEST(CurvePointer, CoordinatesHeldToTheCurve) {
  struct Case {
    Point pointer;
    CurvePoint expected;
  };
  const Case cases[] = {
      {{10, 120}, {0, 0}},     // bottom left
      {{210, 20}, {1, 1}},     // top right
      {{110, 70}, {0.5f, 0.5f}},
      {{-500, 900}, {0, 0}},   // outside: held
      {{900, -500}, {1, 1}},
      {{std::nan(""), 70}, {0, 0.5f}},
  };
  // The case with a NaN across must give 0 there, while its other coordinate is still worked out
  // as usual.
  for (const Case& c : cases) {
    const CurvePoint p = curve_point_at(kBox, c.pointer);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.pointer.x << "," << c.pointer.y;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.pointer.x << "," << c.pointer.y;
  }
}

TEST(CurvePointer, GrabWindowIsNarrowerAcrossThanUp) {
  EXPECT_EQ(grab_curve_point(kLine, {0.53f, 0.55f}), 1u);
  EXPECT_EQ(grab_curve_point(kLine, {0.55f, 0.5f}), std::nullopt) << "0.05 across is too far";
  EXPECT_EQ(grab_curve_point(kLine, {0.5f, 0.57f}), std::nullopt) << "0.07 up is too far";
}

// The last argument is the click count. A double press starts no drag, whether or not it removed a
// point.
TEST(CurvePointer, DoublePressRemovesInnerPointsOnly) {
  const CurvePressResult inner = curve_press(kLine, {0.5f, 0.5f}, 2);
  ASSERT_TRUE(inner.changed);
  EXPECT_EQ(inner.changed->size(), 2u);
  EXPECT_FALSE(inner.drag);
  for (const CurvePoint end : {CurvePoint{0, 0}, CurvePoint{1, 1}}) {
    const CurvePressResult r = curve_press(kLine, end, 2);
    EXPECT_FALSE(r.changed) << "an end point stays";
    EXPECT_FALSE(r.drag);
  }
}

// The new point at 0.25 sorts between 0 and 0.5, so the drag holds index 1. Pressing on the
// existing middle point also drags index 1 but leaves the curve unchanged.
TEST(CurvePointer, PressOnNothingAddsASortedPointAndDragsIt) {
  const CurvePressResult r = curve_press(kLine, {0.25f, 0.1f}, 1);
  ASSERT_TRUE(r.changed);
  ASSERT_EQ(r.changed->size(), 4u);
  EXPECT_EQ(r.drag, 1u);
  EXPECT_FLOAT_EQ((*r.changed)[1].x, 0.25f);
  const CurvePressResult grab = curve_press(kLine, {0.5f, 0.5f}, 1);
  EXPECT_FALSE(grab.changed);
  EXPECT_EQ(grab.drag, 1u);
}

// The pointer at 300 would be (300 - 10) / 200 = 1.45 across; it is held to 1 and then to 0.99,
// one gap before the last point. The same gap keeps it at 0.01 on the left, so the points stay in
// order.
TEST(CurvePointer, DragKeepsAGapToTheNeighbours) {
  // Far right of the box: the inner point stops 0.01 short of the last one.
  auto moved = curve_drag(kLine, 1, kBox, {300, 20});
  ASSERT_TRUE(moved);
  EXPECT_FLOAT_EQ((*moved)[1].x, 0.99f);
  EXPECT_FLOAT_EQ((*moved)[1].y, 1.0f);
  moved = curve_drag(kLine, 1, kBox, {-300, 120});
  ASSERT_TRUE(moved);
  EXPECT_FLOAT_EQ((*moved)[1].x, 0.01f);
  // The three points have indices 0 to 2, so index 3 names no point and nothing is changed.
  EXPECT_FALSE(curve_drag(kLine, 3, kBox, {0, 0}));
}

// Hue is the angle in degrees, counted anticlockwise from the right; amount is the distance from
// the centre in percent of the radius. At (50, 75) the pointer is 25 below the centre of a wheel
// of radius 50, which gives hue 270 and amount 50.
TEST(GradingWheel, HueAndAmountAroundTheCentre) {
  const Bounds wheel{0, 0, 100, 100};
  struct Case {
    Point pointer;
    WheelPick expected;
  };
  const Case cases[] = {
      {{100, 50}, {0, 100}},   // right, at the rim
      {{50, 0}, {90, 100}},    // straight up
      {{0, 50}, {180, 100}},
      {{50, 75}, {270, 50}},   // down, half way
      {{500, 50}, {0, 100}},   // beyond the rim: 100
      {{50, 50}, {0, 0}},      // the centre
  };
  for (const Case& c : cases) EXPECT_EQ(wheel_pick(wheel, c.pointer), c.expected) << c.pointer.x << "," << c.pointer.y;
  // Bounds without a size, or with one that is not a number, have no radius to measure against, so
  // there is no pick.
  EXPECT_EQ(wheel_pick(Bounds{0, 0, 0, 0}, {0, 0}), std::nullopt);
  EXPECT_EQ(wheel_pick(Bounds{0, 0, std::numeric_limits<double>::quiet_NaN(), 10}, {0, 0}), std::nullopt);
}

// The first press and the move each report a pick and the release reports none. The double press
// reports hue 0 and amount 0 wherever it lands, which makes three reports in all.
TEST(GradingWheel, DoubleClickStartsOver) {
  GradingWheelListeners wheel;
  wheel.bounds = Bounds{0, 0, 100, 100};
  std::vector<WheelPick> seen;
  wheel.changed = [&](int hue, int amount) { seen.push_back({hue, amount}); };
  EXPECT_TRUE(wheel.press(Press::left({50, 0})));
  EXPECT_TRUE(wheel.move(Move{{100, 50}, true}));
  EXPECT_TRUE(wheel.release(Press::left({100, 50})));
  EXPECT_TRUE(wheel.press(Press::left({80, 20}, 2)));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (WheelPick{90, 100}));
  EXPECT_EQ(seen[1], (WheelPick{0, 100}));
  EXPECT_EQ(seen[2], (WheelPick{0, 0}));
  EXPECT_FALSE(wheel.move(Move{{10, 10}, true})) << "no drag after a double click";
}

}  // namespace
}  // namespace photo_app::editor::listeners
