/*
 * Checks the mapping between output positions, given as fractions of the output, and source
 * positions in pixels. The tests build a Geometry from edit parameters, then compare
 * map_output_point and map_source_point with positions worked out by hand or with each other as
 * inverses. The homography helpers underneath are also tested directly, including the inputs for
 * which they have no answer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "photo_app/develop/geometry.h"

namespace photo_app::develop {
namespace {

// The tolerance is absolute and in the point's own unit, so the same number is much stricter for
// source pixels than for output fractions.
void expect_point(Point p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

// With nothing to correct, neither homography is built and the mapping is plain scaling: 0.25 ×
// 4000 = 1000 and 0.5 × 3000 = 1500.
TEST(BuildGeometry, DefaultsAreTheIdentity) {
  Geometry g = build_geometry(GeometryParams{}, 4000, 3000, false);
  EXPECT_FALSE(g.to_source.present);
  EXPECT_FALSE(g.to_edited.present);
  EXPECT_EQ(g.crop_width * g.crop_height, 4000.0 * 3000.0);
  expect_point(map_output_point(g, 0.25, 0.5), 1000, 1500);
  expect_point(map_source_point(g, 1000, 1500), 0.25, 0.5);
}

// Each case is checked in both directions, so a turn or flip undone in the wrong order shows up.
// Five turns act as one: the output's bottom-right corner is then the source's top-right, (4000,
// 0).
TEST(BuildGeometry, QuarterTurnsAndFlip) {
  struct Case {
    uint32_t turns;
    bool flip;
    double u, v, x, y;
  } cases[] = {
      {1, false, 0, 0, 0, 3000},      // clockwise: the edited top-left is the source bottom-left
      {2, false, 0, 0, 4000, 3000},
      {3, false, 0, 0, 4000, 0},
      {0, true, 0, 0, 4000, 0},
      {1, true, 0, 0, 0, 0},
      {5, false, 1, 1, 4000, 0},  // turns count modulo 4
  };
  for (const auto& c : cases) {
    GeometryParams p;
    p.turns = c.turns;
    p.flip = c.flip;
    Geometry g = build_geometry(p, 4000, 3000, false);
    expect_point(map_output_point(g, c.u, c.v), c.x, c.y);
    expect_point(map_source_point(g, c.x, c.y), c.u, c.v);
  }
  GeometryParams p;
  p.turns = 1;
  Geometry g = build_geometry(p, 4000, 3000, false);
  // An odd number of turns swaps the sides, so the 4000 × 3000 source is 3000 wide once turned.
  EXPECT_EQ(g.turned_width, 3000);
  EXPECT_EQ(g.turned_height, 4000);
}

// The crop box is given in fractions and stored in pixels: left 0.25 × 4000 = 1000, width (0.75 −
// 0.25) × 4000 = 2000.
TEST(BuildGeometry, CropBoxesAndUncropped) {
  GeometryParams p;
  p.crop_left = 0.25f;
  p.crop_top = 0.5f;
  p.crop_right = 0.75f;
  p.crop_bottom = 1.0f;
  p.crop_angle = 10;
  Geometry g = build_geometry(p, 4000, 3000, false);
  EXPECT_DOUBLE_EQ(g.crop_x, 1000);
  EXPECT_DOUBLE_EQ(g.crop_y, 1500);
  EXPECT_DOUBLE_EQ(g.output_width(), 2000);
  EXPECT_DOUBLE_EQ(g.output_height(), 1500);

  // The last argument asks for the uncropped frame, which replaces the box only.
  Geometry whole = build_geometry(p, 4000, 3000, true);
  EXPECT_EQ(whole.crop_width, 4000);
  EXPECT_EQ(whole.crop_height, 3000);
  EXPECT_NEAR(whole.angle, 10 * M_PI / 180, 1e-12);  // the angle stays

  p.crop_right = 0.2f;  // right edge left of the left edge
  Geometry thin = build_geometry(p, 4000, 3000, false);
  // An inverted box keeps a minimum width, here 0.001 × 4000 = 4 pixels, instead of going
  // negative.
  EXPECT_NEAR(thin.crop_width, 4.0, 1e-9);
}

TEST(BuildGeometry, ScaleAloneBuildsAHomographyOnlyWhenNotHundred) {
  GeometryParams p;
  p.scale = 100;
  EXPECT_FALSE(build_geometry(p, 100, 100, false).to_source.present);
  p.scale = 99.9f;
  Geometry g = build_geometry(p, 100, 100, false);
  ASSERT_TRUE(g.to_source.present);
  // A uniform shrink about the centre: the centre stays, corners move out in the source.
  expect_point(map_output_point(g, 0.5, 0.5), 50, 50, 1e-9);
  Point corner = map_output_point(g, 0, 0);
  EXPECT_LT(corner.x, 0);
  // Both coordinates move equally because the frame is square.
  EXPECT_NEAR(corner.x, corner.y, 1e-9);
}

// Four point pairs fix a homography only if they span a plane. Points on one line leave the
// equations without a unique solution, reported through present being false.
TEST(PerspectiveMatrix, MapsCornersAndRejectsCollinearQuads) {
  std::array<Point, 4> from = {Point{0, 0}, Point{10, 0}, Point{10, 10}, Point{0, 10}};
  std::array<Point, 4> to = {Point{1, 2}, Point{12, 1}, Point{11, 13}, Point{-1, 9}};
  Homography h = perspective_matrix(from, to);
  ASSERT_TRUE(h.present);
  for (int k = 0; k < 4; ++k) expect_point(apply_homography(h, from[k]), to[k].x, to[k].y, 1e-9);
  std::array<Point, 4> line = {Point{0, 0}, Point{1, 1}, Point{2, 2}, Point{3, 3}};
  EXPECT_FALSE(perspective_matrix(line, to).present);
}

TEST(ApplyHomography, NegativeWeightHasNoImage) {
  Homography h;
  h.present = true;
  // The bottom row makes w = 0.01·x + 1, which is −1 at x = −200, 0 at x = −100 and 1.5 at x = 50.
  // Only the positive weight yields a point; the others give NaN, which callers must test for.
  h.m = {1, 0, 0, 0, 1, 0, 0.01, 0, 1};
  EXPECT_TRUE(std::isnan(apply_homography(h, {-200, 0}).x));
  EXPECT_TRUE(std::isnan(apply_homography(h, {-100, 5}).y));  // w = 0
  EXPECT_FALSE(std::isnan(apply_homography(h, {50, 5}).x));
}

// Sets the perspective, distortion, crop, turn and flip parameters together, because an error in
// the order of the inverse steps can hide when only one of them is active.
TEST(MapPoints, RoundTripUnderEveryCorrection) {
  GeometryParams p;
  p.vertical = 30;
  p.horizontal = -20;
  p.rotate = 5;
  p.aspect = 10;
  p.scale = 110;
  p.offset_x = 5;
  p.offset_y = -5;
  p.distortion = 40;
  p.crop_left = 0.1f;
  p.crop_top = 0.05f;
  p.crop_right = 0.9f;
  p.crop_bottom = 0.8f;
  p.crop_angle = -7;
  p.turns = 3;
  p.flip = true;
  Geometry g = build_geometry(p, 6000, 4000, false);
  for (double u : {0.1, 0.5, 0.8})
    for (double v : {0.2, 0.5, 0.9}) {
      Point s = map_output_point(g, u, v);
      ASSERT_TRUE(std::isfinite(s.x));
      // Eight fixed-point steps undo the distortion to about 1e-6 of the frame.
      expect_point(map_source_point(g, s.x, s.y), u, v, 1e-4);
    }
  // Without distortion no iteration is involved, so the round trip must hold to rounding error.
  p.distortion = 0;
  Geometry exact = build_geometry(p, 6000, 4000, false);
  Point s = map_output_point(exact, 0.3, 0.6);
  expect_point(map_source_point(exact, s.x, s.y), 0.3, 0.6, 1e-9);
}

// The corner lands at (225, 112.5), outside the 200 × 100 source.
TEST(MapPoints, DistortionBendsAwayFromTheCentre) {
  GeometryParams p;
  p.distortion = 100;  // k = 0.25
  Geometry g = build_geometry(p, 200, 100, false);
  expect_point(map_output_point(g, 0.5, 0.5), 100, 50);
  // A corner: q has length 1, so it moves out by the factor 1.25.
  expect_point(map_output_point(g, 1, 1), 100 + 100 * 1.25, 50 + 50 * 1.25);
}

}  // namespace
}  // namespace photo_app::develop
