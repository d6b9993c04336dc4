/*
 * Runs combine_shapes on squares and circles and judges the path that comes back by its element
 * counts, its area and the place of its corners. Areas come from polygon_area, mostly with the
 * sign dropped, and once from raster_area, which shows what a real fill covers. Curve accuracy is
 * measured by distance_to against the source circles. The tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "photo_app/vector/combine.h"
#include "photo_app/vector/tests/fixture.h"

namespace photo_app::vector {
namespace {

using testing::polygon_area;
using testing::square;

size_t count(const Path& p, ElementKind kind) {
  return std::count_if(p.begin(), p.end(), [&](const PathElement& e) { return e.kind == kind; });
}

Path circle(Point c, double r) { return circle_to_cubics(c, r, 0.01); }

// The distance from p to the nearest point of the path's curves.
double distance_to(const Path& path, Point p) {
  double best = INFINITY;
  for (const Segment& s : path_segments(path)) {
    double t0 = 0;
    double coarse = INFINITY;
    // A scan of 1001 samples finds the right neighbourhood first, because the distance along a
    // curve can have several minima.
    for (int i = 0; i <= 1000; ++i)
      if (double d = length(s.eval(i / 1000.0) - p); d < coarse) coarse = d, t0 = i / 1000.0;
    double lo = std::max(0.0, t0 - 1e-3), hi = std::min(1.0, t0 + 1e-3);
    // Each pass drops the third of the window beyond the worse probe, so a width of 0.002 shrinks
    // by (2/3)^100, to below double precision.
    for (int i = 0; i < 100; ++i) {
      double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      (length(s.eval(m1) - p) < length(s.eval(m2) - p) ? hi : lo) = (length(s.eval(m1) - p) < length(s.eval(m2) - p) ? m2 : m1);
    }
    best = std::min(best, length(s.eval((lo + hi) / 2) - p));
  }
  return best;
}

TEST(VectorCombine, EmptyInputsAndTheInputCap) {
  EXPECT_TRUE(combine_shapes(CombineMode::Union, {}).empty());
  std::vector<FilledPath> many;
  // The squares lie one unit apart and can't merge, so each input kept gives one contour of area
  // 1: of 600, 500 remain.
  for (int i = 0; i < 600; ++i) many.push_back({square(i * 2.0, 0, 1), 0});
  Path u = combine_shapes(CombineMode::Union, many);
  EXPECT_EQ(count(u, ElementKind::MoveTo), 500u);
  EXPECT_NEAR(polygon_area(u), 500, 1e-6);
}

TEST(VectorCombine, FillRulesOfOneInput) {
  Path twice = square(0, 0, 10);
  Path again = square(0, 0, 10);
  twice.insert(twice.end(), again.begin(), again.end());
  // Inside the doubled square the winding number is 2 in size: non-zero keeps it as one contour,
  // even-odd (rule 1) finds nothing filled.
  Path nonzero = combine_shapes(CombineMode::Union, {{twice, 0}});
  EXPECT_EQ(count(nonzero, ElementKind::MoveTo), 1u);
  EXPECT_EQ(count(nonzero, ElementKind::LineTo), 4u);  // the straight source edges come back as lines
  EXPECT_NEAR(std::fabs(polygon_area(nonzero)), 100, 1e-6);
  EXPECT_TRUE(combine_shapes(CombineMode::Union, {{twice, 1}}).empty());
}

TEST(VectorCombine, ModesTable) {
  // The squares overlap in a 5 by 10 strip, so the union is 200 - 50 = 150 and either difference
  // is 50.
  Path a = square(0, 0, 10), b = square(5, 0, 10);
  struct Case {
    CombineMode mode;
    std::vector<FilledPath> inputs;
    double area;
  } cases[] = {
      {CombineMode::Union, {{a, 0}, {b, 0}}, 150},
      {CombineMode::Subtract, {{a, 0}, {b, 0}}, 50},
      {CombineMode::Subtract, {{a, 0}}, 100},
      {CombineMode::SubtractFromLast, {{a, 0}, {b, 0}}, 50},
      {CombineMode::Intersect, {{a, 0}, {b, 0}}, 50},
      {CombineMode::Intersect, {{a, 0}}, 100},
      {CombineMode::Intersect, {{a, 0}, {Path{}, 0}}, 0},
      {CombineMode::Union, {{a, 0}, {square(1e10, 0, 1), 0}}, 100},
      {CombineMode::Subtract, {{square(1e10, 0, 1), 0}, {a, 0}}, 0},
  };
  for (const Case& c : cases) {
    Path out = combine_shapes(c.mode, c.inputs);
    EXPECT_NEAR(std::fabs(polygon_area(out)), c.area, 1e-6) << int(c.mode) << " " << c.inputs.size();
  }
  // B minus A lies right of A.
  Path last = combine_shapes(CombineMode::SubtractFromLast, {{a, 0}, {b, 0}});
  // Both differences have area 50, so only the position tells them apart.
  EXPECT_GE(control_bounds(last)->x0, 10 - 1e-9);
}

TEST(VectorCombine, CutCurvesComeBackAsOneCubicEachWithSharpCorners) {
  Path a = circle({0, 0}, 10), b = circle({12, 0}, 10);
  Path u = combine_shapes(CombineMode::Union, {{a, 0}, {b, 0}});
  EXPECT_EQ(count(u, ElementKind::MoveTo), 1u);
  EXPECT_EQ(count(u, ElementKind::LineTo), 0u);
  // Each circle's four arcs, of which the cut ones keep one remaining part each.
  EXPECT_LE(count(u, ElementKind::CurveTo), 8u);
  EXPECT_GE(count(u, ElementKind::CurveTo), 6u);
  // The union's exact area: two discs less their lens.
  double r = 10, d = 12;
  double lens = 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
  EXPECT_NEAR(std::fabs(polygon_area(u)), 2 * M_PI * r * r - lens, 0.5);
  // The corners sit where both circles cross, near (6, ±8), on both curves within 0.001 × tol.
  double tol = 0.0022;  // 22 × 0.0001
  int corners = 0;
  for (const PathElement& el : u) {
    if (el.kind == ElementKind::Close) continue;
    Point p = el.end_point();
    if (std::fabs(p.x - 6) < 0.1) {
      ++corners;
      EXPECT_LT(distance_to(a, p), 0.001 * tol);
      EXPECT_LT(distance_to(b, p), 0.001 * tol);
      // Equal distance from both centres pins x to 6, which nearness to the curves alone would
      // leave looser.
      EXPECT_NEAR(length(p - Point{12, 0}), length(p), 1e-9);
    }
  }
  EXPECT_EQ(corners, 2);
}

TEST(VectorCombine, HolesWindTheOtherWay) {
  Path ring = combine_shapes(CombineMode::Subtract, {{square(0, 0, 10), 0}, {square(3, 3, 4), 0}});
  EXPECT_EQ(count(ring, ElementKind::MoveTo), 2u);
  // 100 - 16 = 84 needs opposite signs: two contours wound alike would sum to 116, and the
  // non-zero raster fill would cover the hole.
  EXPECT_NEAR(std::fabs(polygon_area(ring)), 84, 1e-6);
  EXPECT_NEAR(testing::raster_area(ring, {0, 0, 10, 10}), 84, 0.5);
}

}  // namespace
}  // namespace photo_app::vector
