/*
 * Checks path geometry from the bottom up: transforms, bounds, segments, flattening, arc length,
 * circles and fitting, then the outlines of primitive shapes and the cleaning and splitting of
 * paths. The tests build small paths and compare the results with exact elements, closed formulas
 * or a second measurement of the same curve. Areas come from polygon_area, which flattens the path
 * first, so shapes with curves get a looser tolerance than straight-sided ones.
 */
#include <gtest/gtest.h>

#include "photo_app/vector/combine.h"
#include "photo_app/vector/document.h"
#include "photo_app/vector/geometry.h"
#include "photo_app/vector/tests/fixture.h"

namespace photo_app::vector {
namespace {

using testing::polygon_area;

// The argument order matters because scaling and moving do not commute: (1, 1) is moved to (11,
// 21) and then scaled to (22, 63). The other order would give (12, 23).
TEST(VectorGeometry, ComposeAppliesTheSecondFirst) {
  Affine scale = Affine::scale(2, 3), move = Affine::translate(10, 20);
  Point p{1, 1};
  EXPECT_EQ(compose_affine(scale, move).apply(p), scale.apply(move.apply(p)));
  EXPECT_EQ(compose_affine(scale, move).apply(p), (Point{22, 63}));
  Affine skew{1, 0.5, 0.25, 1, 3, 4};
  Point back = skew.inverse()->apply(skew.apply({7, -2}));
  EXPECT_NEAR(back.x, 7, 1e-12);
  EXPECT_NEAR(back.y, -2, 1e-12);
  // The determinant is 1 × 4 − 2 × 2 = 0, so the map flattens the plane onto a line and has no
  // inverse.
  EXPECT_FALSE((Affine{1, 2, 2, 4, 0, 0}.inverse()));
}

TEST(VectorGeometry, TightBoundsFollowCurveExtremesControlBoundsDoNot) {
  Path p = {PathElement::move_to({0, 0}), PathElement::curve_to({0, 10}, {10, 10}, {10, 0})};
  Rect tight = *tight_bounds(p), loose = *control_bounds(p);
  EXPECT_NEAR(tight.y1, 7.5, 1e-12);  // the cubic peaks at 3/4 of its control height
  EXPECT_EQ(loose.y1, 10);
  // A lone close carries no points, so there is no box to return, not even an empty one.
  EXPECT_FALSE(control_bounds(Path{PathElement::close()}));
}

// The first subpath already ends on its start, so its close adds no segment and it yields two. The
// second ends at (6, 5) and gains a line back to (5, 5), which makes four in all.
TEST(VectorGeometry, ClosingLinesOnlyWhereTheSubpathIsOpenAtItsEnd) {
  Path p = {PathElement::move_to({0, 0}), PathElement::line_to({1, 0}), PathElement::line_to({0, 0}),
            PathElement::close(), PathElement::move_to({5, 5}), PathElement::line_to({6, 5}), PathElement::close()};
  std::vector<Segment> segs = path_segments(p);
  ASSERT_EQ(segs.size(), 4u);
  EXPECT_EQ(segs[3].start(), (Point{6, 5}));
  EXPECT_EQ(segs[3].end(), (Point{5, 5}));
}

TEST(VectorGeometry, FlatteningStaysWithinTolerance) {
  Segment c = Segment::cubic({0, 0}, {30, 100}, {70, -100}, {100, 0});
  Path flat = flatten_path({PathElement::move_to({0, 0}), PathElement::curve_to(c.p[1], c.p[2], c.p[3])}, 0.05);
  for (const PathElement& el : flat) EXPECT_NE(el.kind, ElementKind::CurveTo);
  // Every point of the curve lies near the polyline.
  for (double t = 0; t <= 1; t += 0.001) {
    Point q = c.eval(t);
    double best = INFINITY;
    for (size_t i = 1; i < flat.size(); ++i) {
      Point a = flat[i - 1].end_point(), b = flat[i].end_point(), d = b - a;
      // Projects q onto the chord and clamps to its ends, so the distance is to the chord itself
      // and not to the endless line through it.
      double u = std::clamp(dot(q - a, d) / dot(d, d), 0.0, 1.0);
      best = std::min(best, length(q - lerp(a, b, u)));
    }
    ASSERT_LE(best, 0.05) << t;
  }
}

TEST(VectorGeometry, ArcLengthAndItsInverse) {
  Path circle = circle_to_cubics({0, 0}, 10, 0.01);
  double total = 0;
  for (const Segment& s : path_segments(circle)) total += arc_length(s, 1e-9);
  EXPECT_NEAR(total, 2 * M_PI * 10, 0.01);
  Segment q = Segment::quad({0, 0}, {50, 100}, {100, 0});
  EXPECT_NEAR(arc_length(q, 1e-9), arc_length(q.to_cubic(), 1e-9), 1e-6);
  double half = arc_length(q, 1e-9) / 2;
  // The curve mirrors itself about x = 50, so half its length must fall at parameter 0.5.
  EXPECT_NEAR(inverse_arc_length(q, half, 1e-9), 0.5, 1e-6);  // symmetric
  Segment c = Segment::cubic({0, 0}, {10, 40}, {20, 40}, {90, 0});
  double l = arc_length(c, 1e-9);
  for (double f : {0.1, 0.37, 0.8}) {
    double t = inverse_arc_length(c, f * l, 1e-6);
    // Measures the piece up to t again instead of expecting a known t, since this cubic is
    // lopsided and has no simple answer.
    EXPECT_NEAR(arc_length(c.subrange(0, t), 1e-9), f * l, 1e-5);
  }
}

TEST(VectorGeometry, CirclesGetMoreArcsOnlyWhenLarge) {
  auto arcs = [](double r) {
    Path p = circle_to_cubics({0, 0}, r, 0.01);
    return std::count_if(p.begin(), p.end(), [](const PathElement& e) { return e.kind == ElementKind::CurveTo; });
  };
  // The formula noted below gives about 4.2 for both radii, so rounding up alone would yield 5
  // here too. The step from four arcs is a separate cut-off, reached at radius 51 for tolerance
  // 0.01.
  EXPECT_EQ(arcs(50.99), 4);
  EXPECT_EQ(arcs(51), 5);  // ⌈(1.1163 × 5100)^(1/6)⌉
  for (double r : {1.0, 60.0}) EXPECT_NEAR(polygon_area(circle_to_cubics({0, 0}, r, 0.01)), M_PI * r * r, 1e-3 * r * r);
  EXPECT_EQ(arcs(1e300), 1000) << "the count of arcs stops at 1000";
}

TEST(VectorGeometry, NoCircleFromRadiiThatAreNotNumbers) {
  const double inf = INFINITY;
  // The infinite and zero pairs look like numbers one by one, but their ratio of radius to
  // tolerance is not a number, so no count of arcs can be formed from it.
  for (auto [r, tolerance] : {std::pair{NAN, 0.01}, {10.0, NAN}, {inf, inf}, {-inf, inf}, {0.0, 0.0}})
    EXPECT_TRUE(circle_to_cubics({0, 0}, r, tolerance).empty()) << r << " " << tolerance;
  // 10 / 0 is infinite, not undefined, so the count stops at its cap: one move, 1000 curves and
  // one close.
  EXPECT_EQ(circle_to_cubics({0, 0}, 10, 0).size(), 1002u) << "a zero tolerance asks for the most arcs";
}

TEST(VectorGeometry, FittingMergesStraightRunsAndKeepsCorners) {
  Path zig = {PathElement::move_to({0, 0}), PathElement::line_to({5, 0}), PathElement::line_to({10, 0}),
              PathElement::line_to({10, 10}), PathElement::close()};
  Path fitted = fit_path(zig, 0.01);
  // (0,0)→(10,0) as one line, the corner kept, the closing line kept.
  ASSERT_EQ(fitted.size(), 5u);
  EXPECT_EQ(fitted[1].end_point(), (Point{10, 0}));
  EXPECT_EQ(fitted[2].end_point(), (Point{10, 10}));
  // A line that turns straight back is two lines, not one fitted across the turn.
  Path back = {PathElement::move_to({0, 0}), PathElement::line_to({10, 0}), PathElement::line_to({4, 0})};
  EXPECT_EQ(fit_path(back, 0.01), back);
  // A circle split into many smooth cubics comes back as fewer, within accuracy.
  Path circle = circle_to_cubics({0, 0}, 10, 1e-6);
  Path split;
  for (const Segment& s : path_segments(circle)) {
    // Only the first segment needs a move. A move before each later one would break the circle
    // into separate subpaths and leave the fitter nothing to join.
    if (split.empty()) split.push_back(PathElement::move_to(s.start()));
    for (int i = 0; i < 4; ++i) {
      Segment part = s.subrange(i / 4.0, (i + 1) / 4.0);
      split.push_back(PathElement::curve_to(part.p[1], part.p[2], part.p[3]));
    }
  }
  split.push_back(PathElement::close());
  Path simpler = fit_path(split, 0.001);
  EXPECT_LT(simpler.size(), split.size());
  EXPECT_NEAR(polygon_area(simpler), M_PI * 100, 0.05);
}

// The sign of polygon_area depends on which way the outline runs; dropping it lets the cases below
// ignore orientation.
double shape_area(const ShapeKind& s) { return std::fabs(polygon_area(shape_to_path(s))); }

TEST(VectorShapes, AreasOfThePrimitives) {
  // The corners are given in reverse order, and the area must still be 100.
  RectangleShape plain{{10, 10, 0, 0}, {}};
  EXPECT_NEAR(shape_area(plain), 100, 1e-9);
  RectangleShape round{{0, 0, 10, 10}, {{2, 0}, {2, 0}, {2, 0}, {2, 0}}};
  // A rounded corner of radius 2 loses its 2 × 2 square less a quarter disc, 4 − π.
  EXPECT_NEAR(shape_area(round), 100 - 4 * (4 - M_PI), 0.01);
  RectangleShape inverted{{0, 0, 10, 10}, {{2, 1}, {2, 1}, {2, 1}, {2, 1}}};
  // Here the quarter disc itself is cut out of the corner, π each.
  EXPECT_NEAR(shape_area(inverted), 100 - 4 * M_PI, 0.01);
  RectangleShape chamfer{{0, 0, 10, 10}, {{2, 2}, {-5, 2}, {2, 2}, {2, 2}}};
  // A cut corner loses a triangle of 2 × 2 / 2 = 2. The negative radius leaves its corner square,
  // so only three are cut.
  EXPECT_NEAR(shape_area(chamfer), 100 - 3 * 2, 1e-9);
  RectangleShape capped{{0, 0, 10, 4}, {{9, 0}, {9, 0}, {9, 0}, {9, 0}}};  // radius limited to 2
  EXPECT_NEAR(shape_area(capped), 40 - 4 * (4 - M_PI), 0.01);

  EXPECT_NEAR(shape_area(EllipseShape{{0, 0, 20, 10}, {}}), M_PI * 50, 0.1);
  EXPECT_NEAR(shape_area(EllipseShape{{0, 0, 20, 20}, std::pair{0.0, M_PI / 2}}), M_PI * 100 / 4, 0.1);
  // A sweep of a whole turn must give the full ellipse and not collapse because its start and end
  // coincide.
  EXPECT_NEAR(shape_area(EllipseShape{{0, 0, 20, 20}, std::pair{0.0, 2 * M_PI}}), M_PI * 100, 0.1);
  EXPECT_NEAR(shape_area(PolygonShape{{0, 0}, 1, 0, 0, 4}), 2, 1e-9);
  EXPECT_NEAR(shape_area(PolygonShape{{0, 0}, 1, 0, 0, 1}), 3 * std::sqrt(3.0) / 4, 1e-9);  // at least 3 sides
  EXPECT_LT(shape_area(PolygonShape{{0, 0}, 1, 0, 0.2, 4}), 2);
  EXPECT_NEAR(shape_area(StarShape{{0, 0}, 1, 1, 0, 4}), 2 * std::sqrt(2.0), 1e-9);  // 8 equal vertices
  Path line = shape_to_path(LineShape{{0, 0}, {3, 4}});
  EXPECT_EQ(line.back().kind, ElementKind::LineTo);
  EXPECT_NEAR(shape_area(ArcShape{{0, 0}, {10, 10}, 0, 1}), M_PI * 25, 0.1);
  Path spiral = shape_to_path(SpiralShape{{0, 0}, 10, 0.5, 0, 0});
  EXPECT_EQ(spiral.size(), 2u);  // 0 quarter turns count as 1
  // One quarter turn at a decay of 0.5 brings the radius from 10 down to 5.
  EXPECT_NEAR(length(spiral.back().end_point()), 5, 1e-9);
}

TEST(VectorPathPreparation, SanitizeTable) {
  auto line = [](double x) { return Path{PathElement::move_to({0, 0}), PathElement::line_to({x, 0})}; };
  EXPECT_TRUE(sanitize_path(line(1e9)));
  // The limit of 1e9 is inclusive; the very next double is refused.
  EXPECT_FALSE(sanitize_path(line(std::nextafter(1e9, 2e9))));
  EXPECT_FALSE(sanitize_path(line(NAN)));
  EXPECT_FALSE(sanitize_path(line(-INFINITY)));

  Path leading = *sanitize_path({PathElement::line_to({3, 4})});
  EXPECT_EQ(leading, (Path{PathElement::move_to({0, 0}), PathElement::line_to({3, 4})}));

  Path after_close = *sanitize_path({PathElement::move_to({1, 1}), PathElement::line_to({5, 1}), PathElement::close(),
                                     PathElement::close(), PathElement::curve_to({2, 2}, {3, 3}, {4, 4})});
  // The repeated close is dropped, and the curve after it starts from the closed subpath's first
  // point (1, 1), not from the last drawn point (5, 1).
  EXPECT_EQ(after_close, (Path{PathElement::move_to({1, 1}), PathElement::line_to({5, 1}), PathElement::close(),
                               PathElement::move_to({1, 1}), PathElement::curve_to({2, 2}, {3, 3}, {4, 4})}));
}

TEST(VectorPathPreparation, SplitSubpaths) {
  Point a{0, 0}, b{5, 5}, c{9, 9};
  Path p = {PathElement::move_to(a), PathElement::line_to({1, 1}), PathElement::move_to(b), PathElement::move_to(c),
            PathElement::line_to({10, 10})};
  std::vector<Path> subs = split_subpaths(p);
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(subs[0].size(), 2u);
  // A move followed at once by another move is kept as a subpath of one point.
  EXPECT_EQ(subs[1], Path{PathElement::move_to(b)});
  EXPECT_EQ(subs[2].size(), 2u);
  EXPECT_EQ(split_subpaths({PathElement::line_to(a), PathElement::move_to(b)}).size(), 2u);
}

}  // namespace
}  // namespace photo_app::vector
