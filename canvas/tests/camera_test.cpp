/*
 * Checks the camera's arithmetic without a canvas: tile levels, the easing curve, zooming about a
 * point, fitting and the two kinds of animation. Time is passed in as instants, so each frame of
 * an animation is stepped by hand and nothing waits. A view holds pan, zoom and rotation, in that
 * order. Most checks map a viewport point back to the photo and compare it with the point expected
 * there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/camera.h"
#include "canvas/tile_canvas.h"

namespace canvas {
namespace {

using std::chrono::milliseconds;

constexpr double kPi = 3.141592653589793;

TEST(TileLevel, FollowsZoomTimesScaleWithTolerance) {
  // The expected level is the base-two logarithm rounded up: 0.3 (-1.74) gives -1 and 2.1 (1.07)
  // gives 2. A value just above a power of two, such as 1.005, stays on the lower level. Results
  // are held within -20 and 12, and NaN or a negative value gives 0.
  const std::vector<std::pair<double, int32_t>> cases{
      {1.0, 0}, {1.005, 0}, {1.01, 1}, {0.5, -1}, {0.3, -1}, {256.0, 8}, {1e-7, -20},
      {0.0, -20}, {1e9, 12}, {NAN, 0}, {-1.0, 0}, {2.0, 1}, {2.1, 2}};
  for (const auto& [value, level] : cases) EXPECT_EQ(tile_level(value), level) << value;
}

TEST(Easing, CanvasCurveAtKnownPoints) {
  EXPECT_NEAR(eased_progress(kCanvasEasing, 0.5), 0.878, 0.001);
  EXPECT_NEAR(eased_progress(kCanvasEasing, 0.1), 0.156, 0.001);
  EXPECT_NEAR(eased_progress(kCanvasEasing, 0.0), 0.0, 1e-9);
  EXPECT_NEAR(eased_progress(kCanvasEasing, 1.0), 1.0, 1e-9);
  double previous = 0.0;
  for (int i = 1; i <= 100; ++i) {
    const double e = eased_progress(kCanvasEasing, i / 100.0);
    // Progress may not step back, or an animation would visibly reverse.
    EXPECT_GE(e, previous);
    previous = e;
  }
}

CanvasCamera camera_of(double w, double h) {
  CanvasCamera c;
  c.viewport = {w, h};
  return c;
}

TEST(Camera, ViewToPhotoInvertsTheViewAndPassesDegenerateViews) {
  CanvasCamera c;
  c.view = {10, 20, 2, kPi / 2};
  const Point q = apply_view(c.view, {3, 4});
  const Point p = c.view_to_photo(q);
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.y, 4, 1e-12);
  // A zoom of zero or NaN has no inverse, so the point must come back as it went in.
  c.view.zoom = 0;
  EXPECT_EQ(c.view_to_photo({7, 8}), (Point{7, 8}));
  c.view.zoom = NAN;
  EXPECT_EQ(c.view_to_photo({7, 8}), (Point{7, 8}));
}

TEST(Camera, ZoomAboutKeepsTheAnchorAndClamps) {
  CanvasCamera c = camera_of(800, 600);
  c.view = {50, 40, 1.5, 0.3};
  const Point anchor{300, 200};
  const Point before = c.view_to_photo(anchor);
  // The new view is returned and the camera keeps its own, which is why the calls below still
  // start from zoom 1.5. Zooms are held within 0.01 and 128; a target that is not finite keeps the
  // current zoom.
  const CanvasView v = c.zoom_about(4.0, anchor);
  EXPECT_EQ(v.zoom, 4.0);
  const Point after = view_to_photo(v, anchor);
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(after.y, before.y, 1e-9);
  EXPECT_EQ(c.zoom_about(0.0, anchor).zoom, 0.01);
  EXPECT_EQ(c.zoom_about(1e6, anchor).zoom, 128.0);
  EXPECT_EQ(c.zoom_about(INFINITY, anchor).zoom, 1.5);
  EXPECT_EQ(c.zoom_about(NAN, anchor).zoom, 1.5);
}

TEST(Camera, FitRectCentresWithMarginAtOnceOrGliding) {
  CanvasCamera c = camera_of(1064, 864);
  c.fit_rect({0, 0, 500, 400}, std::nullopt);
  // (1064 - 64) / 500 and (864 - 64) / 400 are both 2, and the picture fills all but 32 on each
  // side.
  EXPECT_EQ(c.view, (CanvasView{32, 32, 2, 0}));
  EXPECT_FALSE(c.animating());

  const Instant t0{};
  c.fit_rect({0, 0, 1000, 800}, t0);
  ASSERT_TRUE(std::holds_alternative<Glide>(c.animation));
  EXPECT_EQ(std::get<Glide>(c.animation).to, (CanvasView{32, 32, 1, 0}));
  // Fitting again to where the view already is starts nothing.
  c.view = std::get<Glide>(c.animation).to;
  c.stop_animation();
  c.fit_rect({0, 0, 1000, 800}, t0);
  EXPECT_FALSE(c.animating());
  // A tiny viewport still fits at the smallest zoom.
  CanvasCamera small = camera_of(10, 10);
  // 10 - 64 is negative, so the raw fit zoom would be too; the lower limit replaces it.
  small.fit_rect({0, 0, 1e6, 1e6}, std::nullopt);
  EXPECT_EQ(small.view.zoom, 0.01);
}

TEST(Camera, AnimationEndsExactlyAtItsTarget) {
  CanvasCamera c = camera_of(800, 600);
  const Instant t0 = Instant{} + std::chrono::seconds(5);
  c.fit_rect({0, 0, 100, 100}, t0);
  const CanvasView target = std::get<Glide>(c.animation).to;
  EXPECT_TRUE(c.advance(t0 - milliseconds(5)));  // a clock before the start counts as no time
  EXPECT_EQ(c.view, (CanvasView{0, 0, 1, 0}));
  EXPECT_TRUE(c.advance(t0 + milliseconds(80)));
  // The frame that reaches the end reports false, and the view must then equal the target with no
  // tolerance.
  EXPECT_FALSE(c.advance(t0 + milliseconds(160)));
  EXPECT_EQ(c.view, target);
  EXPECT_FALSE(c.animating());
}

TEST(Camera, ZoomAboutAnimationKeepsTheAnchorPointInEveryFrame) {
  CanvasCamera c = camera_of(800, 600);
  c.view = {100, 50, 0.5, 0};
  const Point anchor{400, 300};
  const CanvasView to = c.zoom_about(3.0, anchor);
  // The photo point under the anchor is (600, 500), from (400 - 100) / 0.5 and (300 - 50) / 0.5.
  const Point fixed = c.view_to_photo(anchor);
  const Instant t0{};
  c.animation = ZoomAbout{anchor, t0, kCanvasEasing, kCanvasAnimation, c.view, to};
  double previous_zoom = 0.5;
  for (int ms = 0; ms <= 160; ms += 16) {
    c.advance(t0 + milliseconds(ms));
    const Point p = c.view_to_photo(anchor);
    EXPECT_NEAR(p.x, fixed.x, 1e-9) << ms;
    EXPECT_NEAR(p.y, fixed.y, 1e-9) << ms;
    EXPECT_GE(c.view.zoom, previous_zoom);
    previous_zoom = c.view.zoom;
  }
  // Half way in log space at the eased progress.
  c.view = {100, 50, 0.5, 0};
  c.animation = ZoomAbout{anchor, t0, kCanvasEasing, kCanvasAnimation, c.view, to};
  c.advance(t0 + milliseconds(80));
  // The zoom is then about 0.5 * 6^0.878 = 2.41, where a linear blend would give about 2.7.
  EXPECT_NEAR(std::log(c.view.zoom), std::log(0.5) + (std::log(3.0) - std::log(0.5)) * 0.878, 0.002);
}

TEST(Camera, GlideMovesTheCentrePointOnAStraightLine) {
  CanvasCamera c = camera_of(800, 600);
  const CanvasView from{0, 0, 1, 0}, to{-900, 300, 2, 0};
  const Instant t0{};
  c.view = from;
  c.animation = Glide{t0, kCanvasEasing, kCanvasAnimation, from, to};
  // The photo point at the viewport's centre goes from (400, 300) to (650, 0).
  const Point i0 = view_to_photo(from, {400, 300}), i1 = view_to_photo(to, {400, 300});
  for (int ms = 8; ms < 160; ms += 24) {
    c.advance(t0 + milliseconds(ms));
    const Point p = c.view_to_photo({400, 300});
    // The cross product is zero when the point lies on the line from i0 to i1.
    const double cross = (p.x - i0.x) * (i1.y - i0.y) - (p.y - i0.y) * (i1.x - i0.x);
    EXPECT_NEAR(cross, 0.0, 1e-6) << ms;
  }
}

TEST(Camera, RotationTakesTheShortWay) {
  CanvasCamera c = camera_of(800, 600);
  // The short way is 20 degrees through 180, so the angle's size never drops below 170; the long
  // way would pass through 0.
  const double from = 170.0 * kPi / 180.0, to = -170.0 * kPi / 180.0;
  const Instant t0{};
  c.animation = Glide{t0, kCanvasEasing, kCanvasAnimation, {0, 0, 1, from}, {0, 0, 1, to}};
  for (int ms = 0; ms < 160; ms += 10) {
    c.advance(t0 + milliseconds(ms));
    EXPECT_GE(std::fabs(c.view.rotation), 170.0 * kPi / 180.0 - 1e-9) << ms;
  }
  c.advance(t0 + milliseconds(160));
  EXPECT_EQ(c.view.rotation, to);
}

}  // namespace
}  // namespace canvas
