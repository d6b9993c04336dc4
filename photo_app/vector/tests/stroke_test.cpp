#include <gtest/gtest.h>

#include "photo_app/vector/combine.h"
#include "photo_app/vector/stroke.h"
#include "photo_app/vector/tests/fixture.h"

namespace photo_app::vector {
namespace {

using testing::polygon_area;
using testing::raster_area;
using testing::square;

Path line(Point a, Point b) { return {PathElement::move_to(a), PathElement::line_to(b)}; }

StrokeStyle style(double width) {
  StrokeStyle s;
  s.paint = Rgba{0, 0, 0, 1};
  s.width = width;
  return s;
}

TEST(VectorStrokeParams, WidthMiterAndCaps) {
  Path p = line({0, 0}, {10, 0});
  for (double w : {0.0, -2.0, double(NAN)}) EXPECT_EQ(stroke_for_style(style(w), p).width, 0);
  StrokeStyle s = style(2);
  s.miter_limit = 0.5;
  EXPECT_EQ(stroke_for_style(s, p).miter_limit, 1);
  s.miter_limit = 1000;
  EXPECT_EQ(stroke_for_style(s, p).miter_limit, 500);
  s.cap = 1;
  s.join = 2;
  StrokeParams out = stroke_for_style(s, p);
  EXPECT_EQ(out.start_cap, LineCap::Round);
  EXPECT_EQ(out.end_cap, LineCap::Round);
  EXPECT_EQ(out.join, LineJoin::Bevel);
}

TEST(VectorStrokeParams, DashValidationTable) {
  struct Case {
    std::vector<double> dashes;
    double width;
    double line_length;
    std::vector<double> expected;
  } cases[] = {
      {{}, 1, 10, {}},
      {{0, 0}, 1, 10, {}},
      {{5, -1}, 1, 10, {}},
      {{5, -0.0}, 1, 10, {5, -0.0}},
      {{5, NAN}, 1, 10, {}},
      {{4}, 1, 10, {4, 4}},
      {{3, 1, 2}, 1, 10, {3, 1, 2, 3, 1, 2}},
      {{0.005, 0.004}, 10, 10, {}},
      {{1, 1}, 1, 100000, {1, 1}},
      {{1, 1}, 1, 100002, {}},
  };
  for (const Case& c : cases) {
    StrokeStyle s = style(c.width);
    s.dashes = c.dashes;
    s.dash_offset = 0.5;
    StrokeParams p = stroke_for_style(s, line({0, 0}, {c.line_length, 0}));
    EXPECT_EQ(p.dash_pattern, c.expected) << c.dashes.size() << " " << c.line_length;
    EXPECT_EQ(p.dash_offset, c.expected.empty() ? 0 : 0.5);
  }
}

TEST(VectorStrokeOutline, UnusableInputGivesNothing) {
  EXPECT_TRUE(stroke_outline(line({0, 0}, {2e9, 0}), 0, style(1)).empty());
  EXPECT_TRUE(stroke_outline(line({0, 0}, {NAN, 0}), 0, style(1)).empty());
  for (double w : {0.0, -1.0, double(NAN)}) EXPECT_TRUE(stroke_outline(line({0, 0}, {10, 0}), 0, style(w)).empty());
  EXPECT_TRUE(stroke_outline({}, 0, style(1)).empty());
}

TEST(VectorStrokeOutline, StrokerOutlinesCoverTheStroke) {
  StrokeStyle s = style(2);
  s.end_marker = {static_cast<uint8_t>(MarkerKind::Bar), 1};  // forces the outline road
  // A butt-capped line of 10 × 2 plus a bar 2 thick and 6 long, centred on the end (2 of it overlapping).
  Path o = stroke_outline(line({0, 0}, {10, 0}), 0, s);
  EXPECT_NEAR(std::fabs(polygon_area(o)), 20 + 12 - 2, 1e-6);
  s.cap = 2;  // square caps add a unit at each end, and the bar now overlaps by 4
  EXPECT_NEAR(std::fabs(polygon_area(stroke_outline(line({0, 0}, {10, 0}), 0, s))), 24 + 12 - 4, 1e-6);
  // Dashes [2, 2] on 10 units: drawn 0–2, 4–6, 8–10.
  s.cap = 0;
  s.end_marker = {};
  s.start_marker = {static_cast<uint8_t>(MarkerKind::Bar), 0.1};  // 2 × 0.6, half outside the first dash
  s.dashes = {2, 2};
  EXPECT_NEAR(std::fabs(polygon_area(stroke_outline(line({0, 0}, {10, 0}), 0, s))), 12 + 0.6 * 1, 1e-6);
  // A round-joined right angle: two 10 × 2 arms, their 1 × 1 overlap, a quarter disc of radius 1 and
  // the outer half of the start bar.
  StrokeStyle r = style(2);
  r.join = 1;
  r.start_marker = {static_cast<uint8_t>(MarkerKind::Bar), 0.1};
  Path corner = {PathElement::move_to({0, 0}), PathElement::line_to({10, 0}), PathElement::line_to({10, 10})};
  double area = std::fabs(polygon_area(stroke_outline(corner, 0, r)));
  EXPECT_NEAR(area, 20 + 20 - 1 + M_PI / 4 + 0.6, 0.01);
}

TEST(VectorStrokeOutline, DashesEndingOnAVertex) {
  // Dashes of exactly one side: the first and third sides drawn, each 10 × 2.
  StrokeParams p;
  p.width = 2;
  p.join = LineJoin::Round;
  p.dash_pattern = {10, 10};
  Path o = stroke_to_polygons(square(0, 0, 10), p, 0.01);
  for (const PathElement& el : o)
    for (int i = 0; i < el.point_count(); ++i) ASSERT_TRUE(is_finite(el.p[i]));
  EXPECT_NEAR(std::fabs(polygon_area(combine_shapes(CombineMode::Union, {{o, 0}}))), 40, 1e-6);
}

TEST(VectorStrokeOutline, AlignmentOnlyOnClosedShapes) {
  Path sq = square(0, 0, 10);
  StrokeStyle inside = style(2);
  inside.alignment = 1;
  // Inside: the doubled stroke meets the shape in a band 2 wide along the inner side.
  EXPECT_NEAR(std::fabs(polygon_area(stroke_outline(sq, 0, inside))), 100 - 36, 1e-6);
  StrokeStyle outside = style(2);
  outside.alignment = 2;
  outside.join = 0;
  EXPECT_NEAR(std::fabs(polygon_area(stroke_outline(sq, 0, outside))), 196 - 100, 1e-6);
  // With an open subpath among the closed ones the stroke is centred at the normal width.
  Path mixed = sq;
  Path open = line({20, 0}, {30, 0});
  mixed.insert(mixed.end(), open.begin(), open.end());
  EXPECT_NEAR(std::fabs(polygon_area(stroke_outline(mixed, 0, inside))), (144 - 64) + 20, 1e-6);
  // Exactly the intersection of the doubled stroke and the shape.
  StrokeStyle doubled = style(4);
  doubled.join = 1;
  Path ring = stroke_to_polygons(sq, stroke_for_style(doubled, sq), 0.001);
  Path expected = combine_shapes(CombineMode::Intersect, {{ring, 0}, {sq, 0}});
  inside.join = 1;
  EXPECT_EQ(stroke_outline(sq, 0, inside), expected);
}

TEST(VectorStrokeOutline, WidthProfiles) {
  StrokeStyle wedge = style(2);
  wedge.width_profile = std::vector<WidthStop>{{0, 0}, {1, 2}};
  // Zero width at the start, 4 at the end: a triangle of area 10 × 4 / 2.
  Path w = stroke_outline(line({0, 0}, {10, 0}), 0, wedge);
  EXPECT_NEAR(std::fabs(polygon_area(w)), 20, 1e-6);
  EXPECT_NEAR(control_bounds(w)->y1, 2, 1e-9);

  StrokeStyle triple = style(2);
  triple.width_profile = std::vector<WidthStop>{{0.5, 3}};
  EXPECT_NEAR(std::fabs(polygon_area(stroke_outline(line({0, 0}, {10, 0}), 0, triple))), 60, 1e-6);

  // A closed circle gives a ring: outer minus inner disc.
  StrokeStyle ring = style(2);
  ring.width_profile = std::vector<WidthStop>{{0, 1.5}};
  Path c = circle_to_cubics({0, 0}, 10, 0.01);
  double area = std::fabs(polygon_area(stroke_outline(c, 0, ring)));
  EXPECT_NEAR(area, M_PI * (11.5 * 11.5 - 8.5 * 8.5), 0.5);
  EXPECT_NEAR(raster_area(stroke_outline(c, 0, ring), {-12, -12, 12, 12}), area, 1.0);
}

TEST(VectorStrokeOutline, ProfileValues) {
  std::vector<WidthStop> p = {{1, 3}, {0, 1}, {0.5, NAN}};
  EXPECT_EQ(profile_value(p, 0.5), 2);
  EXPECT_EQ(profile_value(p, -1), 1);
  EXPECT_EQ(profile_value(p, 7), 3);
  EXPECT_EQ(profile_value({{0, -4}}, 0.2), 0);
  EXPECT_EQ(profile_value({{0.5, 1}, {0.5, 5}}, 0.7), 5);
  EXPECT_EQ(profile_value({}, 0.3), 1);
}

TEST(VectorStrokeOutline, ACircleMarkerOfNoSizeIsDropped) {
  // Found by fuzzing: a lone line with a huge width and a circle end marker
  // whose size is not a number.
  const Path path = {PathElement::line_to({1.288229753942823e-231, 0.00047679226031165095})};
  StrokeStyle s = style(7.05062148219173e+155);
  s.miter_limit = -1.2683645927082934e-30;
  s.cap = s.join = s.alignment = 2;
  s.dashes = {-1.2683645927082934e-30};
  s.dash_offset = 7.811869536007923e+49;
  s.start_marker = {static_cast<uint8_t>(MarkerKind::Circle), 7.684632922875586e+49};
  StrokeStyle without_end = s;
  s.end_marker = {static_cast<uint8_t>(MarkerKind::Circle), NAN};
  EXPECT_EQ(stroke_outline(path, 1, s), stroke_outline(path, 1, without_end));

  StrokeStyle plain = style(1);
  StrokeStyle marked = plain;
  marked.end_marker = {static_cast<uint8_t>(MarkerKind::Circle), NAN};
  EXPECT_EQ(stroke_outline(line({0, 0}, {10, 0}), 0, marked), stroke_outline(line({0, 0}, {10, 0}), 0, plain));
}

TEST(VectorStrokeOutline, MarkersOnlyOnOpenSubpaths) {
  StrokeStyle s = style(0.2);
  s.start_marker = s.end_marker = {static_cast<uint8_t>(MarkerKind::Triangle), 1};
  double plain = 0.2 * 10;
  double triangle = 1.5 * 1.5 / 2;  // w raised to 0.5: 1.5 long and 1.5 wide
  EXPECT_NEAR(std::fabs(polygon_area(stroke_outline(line({0, 0}, {10, 0}), 0, s))), plain + 2 * triangle, 1e-6);
  Path closed = square(0, 0, 10);
  double ring = 10.2 * 10.2 - 9.8 * 9.8;
  EXPECT_NEAR(std::fabs(polygon_area(stroke_outline(closed, 0, s))), ring, 1e-6);
  // A subpath whose points are all equal: the end marker points along +x, the start one along −x.
  Path dot = line({5, 5}, {5, 5});
  Rect box = *control_bounds(stroke_outline(dot, 0, s));
  EXPECT_NEAR(box.x0, 5 - 1.5, 1e-9);
  EXPECT_NEAR(box.x1, 5 + 1.5, 1e-9);
}

TEST(VectorStrokeOutline, MarkerShapes) {
  Point at{0, 0}, along{1, 0};
  struct Case {
    MarkerKind kind;
    double area;
  } cases[] = {
      {MarkerKind::Triangle, 1.5 * 1.5 / 2},
      {MarkerKind::Square, 1.2 * 1.2},
      {MarkerKind::Bar, 0.2 * 1.5},
      {MarkerKind::Diamond, 1.5 * 1.2 / 2},
      {MarkerKind::Circle, M_PI * 0.6 * 0.6},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(std::fabs(polygon_area(marker_shape(c.kind, at, along, 1, 0.2))), c.area, 1e-3) << int(c.kind);
  Path up = marker_shape(MarkerKind::Triangle, {1, 1}, {0, 1}, 1, 0.2);
  EXPECT_NEAR(up.front().p[0].x, 1, 1e-12);
  EXPECT_NEAR(up.front().p[0].y, 2.5, 1e-12);
  EXPECT_EQ(unit_tangent(Segment::line({1, 1}, {1, 1}), 0), (Point{1, 0}));
  EXPECT_EQ(unit_tangent(Segment::cubic({0, 0}, {0, 0}, {0, 0}, {0, 3}), 0), (Point{0, 1}));
}

}  // namespace
}  // namespace photo_app::vector
