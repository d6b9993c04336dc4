// The tone curve's pointer rules and drawing samples.
#include <gtest/gtest.h>

#include <vector>

#include "photo_app/develop/stages/tone_curve.h"
#include "photo_app/editor/panels/curve_editing.h"

namespace photo_app::editor::panels {
namespace {

using Points = std::vector<CurvePoint>;

TEST(CurveCoordinates, UpIsBrighterAndBothAreClamped) {
  const AreaBounds area{10, 20, 200, 100};
  struct Case {
    float x, y;
    CurvePoint expected;
  };
  // The last case by hand: (60 - 10) / 200 = 0.25 across, and (120 - 95) / 100 = 0.25 up from the
  // bottom edge at 120. Points outside the area end on its border.
  const Case cases[] = {{10, 120, {0, 0}}, {210, 20, {1, 1}}, {110, 70, {0.5f, 0.5f}},
                        {-50, 400, {0, 0}}, {300, -30, {1, 1}}, {60, 95, {0.25f, 0.25f}}};
  for (const Case& c : cases) EXPECT_EQ(curve_coordinates(area, c.x, c.y), c.expected) << c.x << "," << c.y;
  // A collapsed area divides by one instead of zero.
  EXPECT_EQ(curve_coordinates({0, 0, 0, 0}, 0.5f, 0.5f), (CurvePoint{0.5f, 0.5f}));
}

// A press answers two things: the list to store, empty when nothing changes, and the index to
// drag, empty when no drag starts. Both are checked in each case, since a grab must not store and
// a removal must not drag.
TEST(CurvePress, GrabsRemovesOrAdds) {
  const Points three{{0, 0}, {0.5f, 0.6f}, {1, 1}};
  struct Case {
    const char* what;
    Points points;
    CurvePoint at;
    int clicks;
    std::optional<Points> stored;
    std::optional<std::size_t> drag;
  };
  // The drag index refers to the list after the press: a point added at x 0.25 becomes index 1, so
  // the same press can go on moving it. The third case lies 0.005 beside the middle point but 0.1
  // above it, which is too far to grab and too close in x for a new point.
  const Case cases[] = {
      {"empty curve: first point", {}, {0.3f, 0.4f}, 1, Points{{0.3f, 0.4f}}, 0},
      {"near a point: grab", three, {0.53f, 0.65f}, 1, std::nullopt, 1},
      {"0.04 away in x is no hit, but too close to add", three, {0.505f, 0.7f}, 1, std::nullopt, std::nullopt},
      {"double click a middle point: removed", three, {0.5f, 0.6f}, 2, Points{{0, 0}, {1, 1}}, std::nullopt},
      {"double click the first point: kept", three, {0.01f, 0.02f}, 2, std::nullopt, std::nullopt},
      {"double click the last point: kept", three, {0.99f, 0.97f}, 2, std::nullopt, std::nullopt},
      {"empty place: added in x order", three, {0.25f, 0.1f}, 1, Points{{0, 0}, {0.25f, 0.1f}, {0.5f, 0.6f}, {1, 1}}, 1},
      {"double click an empty place adds too", three, {0.8f, 0.3f}, 2, Points{{0, 0}, {0.5f, 0.6f}, {0.8f, 0.3f}, {1, 1}}, 2},
  };
  for (const Case& c : cases) {
    const CurvePress press = press_curve(c.points, c.at, c.clicks);
    EXPECT_EQ(press.store, c.stored) << c.what;
    EXPECT_EQ(press.drag, c.drag) << c.what;
  }
}

// Sixteen points is the limit. They lie on the diagonal, more than 0.28 away from the press, so it
// cannot pass as a grab of an existing point.
TEST(CurvePress, AFullCurveTakesNoMorePoints) {
  Points full;
  for (int i = 0; i < 16; ++i) full.push_back({i / 15.0f, i / 15.0f});
  const CurvePress press = press_curve(full, {0.5f, 0.1f}, 1);
  EXPECT_FALSE(press.store);
  EXPECT_FALSE(press.drag);
}

// Only x is held between the neighbours, which keeps the list in x order; y follows the pointer.
// That is why x is compared with a tolerance for the 0.01 arithmetic, and y exactly.
TEST(CurveDrag, KeepsThePointBetweenItsNeighbours) {
  const Points points{{0, 0}, {0.4f, 0.5f}, {0.6f, 0.6f}, {1, 1}};
  struct Case {
    std::size_t index;
    CurvePoint to;
    CurvePoint expected;
  };
  const Case cases[] = {
      {1, {0.45f, 0.9f}, {0.45f, 0.9f}},
      {1, {0.9f, 0.5f}, {0.59f, 0.5f}},   // stops 0.01 before the right neighbour
      {1, {0.0f, 0.5f}, {0.01f, 0.5f}},   // and 0.01 after the left one
      {0, {0.3f, 0.2f}, {0.3f, 0.2f}},    // the first point may go right up to its neighbour
      {3, {0.2f, 0.8f}, {0.61f, 0.8f}},
  };
  for (const Case& c : cases) {
    const auto moved = drag_curve_point(points, c.index, c.to);
    ASSERT_TRUE(moved);
    EXPECT_NEAR((*moved)[c.index].x, c.expected.x, 1e-6f) << c.index;
    EXPECT_EQ((*moved)[c.index].y, c.expected.y) << c.index;
  }
  // Neighbours closer than 0.02: the lowest bound holds for both.
  const Points tight{{0.5f, 0.2f}, {0.505f, 0.5f}, {0.51f, 0.9f}};
  // Here the bounds cross: 0.5 + 0.01 = 0.51 on the left and 0.51 - 0.01 = 0.50 on the right. The
  // left one wins, and a plain std::clamp would be undefined with such bounds.
  EXPECT_NEAR((*drag_curve_point(tight, 1, {0.9f, 0.5f}))[1].x, 0.51f, 1e-6f);
  // A list that lost points meanwhile (an undo): the drag ends.
  EXPECT_FALSE(drag_curve_point(points, 4, {0.5f, 0.5f}));
}

TEST(CurveSamples, DiagonalFlatEndsAndTheRenderersSpline) {
  // No points, a single point and the two corners all have to draw the plain diagonal, even when
  // the single point lies off it.
  for (const Points& points : {Points{}, Points{{0.3f, 0.8f}}, Points{{0, 0}, {1, 1}}}) {
    const auto s = curve_samples(points);
    for (std::size_t j = 0; j < kCurveSamples; ++j) EXPECT_NEAR(s[j].y, s[j].x, 1e-6f) << points.size() << " " << j;
  }
  // Before the first point and after the last the curve holds that point's y, so these samples can
  // be compared exactly.
  const Points late{{0.2f, 0.3f}, {0.7f, 0.9f}};
  const auto flat = curve_samples(late);
  for (std::size_t j = 0; j <= 12; ++j) EXPECT_EQ(flat[j].y, 0.3f) << j;  // x <= 0.2
  for (std::size_t j = 45; j < kCurveSamples; ++j) EXPECT_EQ(flat[j].y, 0.9f) << j;
  // Between the points the drawing is the curve the pipeline applies.
  const Points s_curve{{0, 0}, {0.25f, 0.15f}, {0.75f, 0.85f}, {1, 1}};
  // The develop stage's own spline serves as the reference, so a change to only one of the two
  // calculations shows up here as a mismatch between drawing and result.
  const auto spline = develop::build_curve_spline(s_curve);
  ASSERT_TRUE(spline);
  const auto drawn = curve_samples(s_curve);
  for (std::size_t j = 0; j < kCurveSamples; ++j)
    EXPECT_NEAR(drawn[j].y, develop::eval_curve_spline(*spline, drawn[j].x), 1e-5f) << j;
  // Points a hair apart do not divide by zero.
  for (const CurvePoint& p : curve_samples(Points{{0.5f, 0.2f}, {0.5000001f, 0.8f}, {1, 1}}))
    EXPECT_TRUE(std::isfinite(p.y));
}

}  // namespace
}  // namespace photo_app::editor::panels
