/*
 * Checks the overlays in two stages. build_overlays turns settings, tool and photo frame into an
 * Overlays value in photo units, and paint_overlays maps such a value through a view and an origin
 * to screen pixels. RecordingPainter keeps the drawing calls as lists of lines and quads, so the
 * tests depend on the drawing order as well as on positions. Mask handles, mask outlines and the
 * navigator layout come from functions of their own and are checked without painting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/overlays.h"
#include "canvas/tests/recording_painter.h"
#include "photo_app/develop/geometry.h"

namespace canvas {
namespace {

namespace ps = photo_app::settings;
namespace pm = photo_app::masks;
namespace pd = photo_app::develop;
using testing::RecordingPainter;

const CanvasView kOneToOne{0, 0, 1, 0};

TEST(PaintOverlays, CropBoxOverTheWholeFrameHasNoShade) {
  Overlays o;
  o.frame = Size{600, 400};
  o.crop_box = Rect{0, 0, 600, 400};
  RecordingPainter p;
  // The view's offset (10, 20) and the origin (5, 5) add up, so photo point (0, 0) lands on (15,
  // 25) and the first thirds line on 600 / 3 + 15 = 215.
  paint_overlays(o, {10, 20, 1, 0}, {5, 5}, false, 1.0f, p);
  EXPECT_TRUE(p.shades().empty());
  ASSERT_EQ(p.lines.size(), 5u);  // four thirds lines and the outline
  EXPECT_EQ(p.lines[0].points, (std::vector<PointF>{{215, 25}, {215, 425}}));
  EXPECT_EQ(p.lines[0].colour, (Hsla{0, 0, 1, 0.45f}));
  EXPECT_TRUE(p.lines[4].closed);
  EXPECT_EQ(p.lines[4].points.front(), (PointF{15, 25}));
  EXPECT_EQ(p.grips(), 8u);
  const auto& grip = p.quads.front();
  // Grips are squares of 8 pixels centred on their point. The four corners come first, so index 4
  // is the first edge, at 600 / 2 + 15 = 315.
  EXPECT_EQ(grip.quad, (QuadF{11, 21, 19, 29}));
  EXPECT_EQ(grip.radius, 1.0f);
  EXPECT_EQ(grip.border, overlay_colors(false).accent);
  EXPECT_EQ(p.quads[4].quad, (QuadF{311, 21, 319, 29}));  // first edge midpoint: the top
}

TEST(PaintOverlays, CropBoxAtTheTopHasNoTopBand) {
  Overlays o;
  o.frame = Size{600, 400};
  o.crop_box = Rect{100, 0, 500, 300};
  RecordingPainter p;
  paint_overlays(o, kOneToOne, {}, true, 1.0f, p);
  const auto shades = p.shades();
  // The bands must not overlap, or the shared part would be darkened twice. So the lower band
  // takes the full width and the side bands only the box's height.
  ASSERT_EQ(shades.size(), 3u);
  EXPECT_EQ(shades[0].quad, (QuadF{0, 300, 600, 400}));  // below
  EXPECT_EQ(shades[1].quad, (QuadF{0, 0, 100, 300}));    // left, the box's height
  EXPECT_EQ(shades[2].quad, (QuadF{500, 0, 600, 300}));  // right
  EXPECT_EQ(shades[0].fill, (Hsla{0, 0, 0, 0.5f}));
}

TEST(PaintOverlays, SpotMarksSplitLineAndOutlines) {
  Overlays o;
  o.frame = Size{600, 400};
  // A mark holds source, centre, radius and selection, in that order: the first spot's centre is
  // at x 200 and its source at x 100.
  o.spot_marks = {{Point{100, 100}, Point{200, 100}, 0.01, true}, {std::nullopt, Point{300, 300}, 0.5, false}};
  o.outlines = {{}, {{1, 1}, {2, 2}}};
  RecordingPainter p;
  paint_overlays(o, {0, 0, 100, 0}, {}, true, 0.5f, p);
  // Selected spot: its circle (accent, 2), source circle and line (1).
  ASSERT_EQ(p.lines.size(), 5u);
  EXPECT_EQ(p.lines[0].points.size(), 41u);
  EXPECT_TRUE(p.lines[0].closed);
  EXPECT_EQ(p.lines[0].width, 2.0f);
  // The 0.5 passed to paint_overlays scales the accent's alpha; the light stroke checked below
  // keeps its 0.45.
  EXPECT_EQ(p.lines[0].colour.a, overlay_colors(true).accent.a * 0.5f);
  EXPECT_NEAR(p.lines[0].points[0].x, 20001.0f, 1e-3);  // radius 0.01 at zoom 100: 1 px
  EXPECT_EQ(p.lines[1].width, 1.0f);
  EXPECT_EQ(p.lines[2].points, (std::vector<PointF>{{10000, 10000}, {20000, 10000}}));
  EXPECT_FALSE(p.lines[2].closed);
  // The red-eye mark is one circle in the light stroke.
  EXPECT_EQ(p.lines[3].width, 1.5f);
  EXPECT_EQ(p.lines[3].colour, (Hsla{0, 0, 1, 0.45f}));
  // The empty outline is skipped; the other is open.
  EXPECT_EQ(p.lines[4].points.size(), 2u);
  EXPECT_FALSE(p.lines[4].closed);
  // Split view off: no line; on: one line of width 2 across the frame.
  o = {};
  o.frame = Size{600, 400};
  RecordingPainter none;
  paint_overlays(o, kOneToOne, {}, true, 1.0f, none);
  EXPECT_TRUE(none.lines.empty());
  o.split = 300;
  RecordingPainter split;
  paint_overlays(o, kOneToOne, {}, true, 1.0f, split);
  ASSERT_EQ(split.lines.size(), 1u);
  EXPECT_EQ(split.lines[0].points, (std::vector<PointF>{{300, 0}, {300, 400}}));
  EXPECT_EQ(split.lines[0].width, 2.0f);
}

TEST(PaintOverlays, PolylinesThatCannotBeBuiltDrawNothing) {
  RecordingPainter p;
  const PointF bad[2] = {{0, 0}, {NAN, 1}};
  // One NaN coordinate drops the whole line, not just that point. An empty list records nothing
  // either.
  stroke_polyline(p, bad, false, {}, {}, 1, 1);
  stroke_polyline(p, {}, false, {}, {}, 1, 1);
  EXPECT_TRUE(p.lines.empty());
}

// Members are initialised in the order they are declared and each uses the one before it, so this
// order must stay. The frame points at this object's geometry, so a copy would still refer to the
// original's.
struct Frame {
  ps::Settings settings = ps::default_settings();
  pd::Geometry geometry = pd::build_geometry(settings, 6000, 4000, true);
  PhotoFrame frame{&geometry, 6000, 4000, true, 6000, 4000};
};

TEST(BuildOverlays, ToolsChooseWhatIsShown) {
  Frame f;
  ps::Spot heal, eye;
  heal.x = 0.5f, heal.y = 0.5f, heal.source_x = 0.6f, heal.source_y = 0.5f, heal.radius = 0.01f;
  eye = heal;
  eye.mode = ps::SpotMode::RedEye;
  f.settings.spots = {heal, eye};
  // Left 0.9 lies beyond right 0.2, yet the crop box comes out ordered: x0 = 0.2 * 6000 = 1200 and
  // x1 = 0.9 * 6000 = 5400.
  f.settings.crop = {0.9f, 0.1f, 0.2f, 0.8f, 0};
  // This one input is changed step by step below, so each check also rests on the changes before
  // it.
  OverlayInput in{true, f.frame, true, true, Tool::Spots, &f.settings, 1, std::nullopt};
  Overlays o = build_overlays(in);
  EXPECT_EQ(o.frame, (Size{6000, 4000}));
  EXPECT_EQ(o.split, 3000.0);
  ASSERT_EQ(o.spot_marks.size(), 2u);
  ASSERT_TRUE(o.spot_marks[0].source);
  EXPECT_NEAR(o.spot_marks[0].source->x, 3600, 1e-3);
  EXPECT_NEAR(o.spot_marks[0].radius, 60.0, 1e-4);
  EXPECT_FALSE(o.spot_marks[0].selected);
  // A red-eye mark carries no source, although the spot's source fields are set.
  EXPECT_FALSE(o.spot_marks[1].source);
  EXPECT_TRUE(o.spot_marks[1].selected);
  in.tool = Tool::RedEye;
  EXPECT_EQ(build_overlays(in).spot_marks.size(), 2u);
  in.tool = Tool::Crop;
  o = build_overlays(in);
  ASSERT_TRUE(o.crop_box);
  EXPECT_NEAR(o.crop_box->x0, 1200, 1e-3);
  EXPECT_NEAR(o.crop_box->x1, 5400, 1e-3);
  in.frame.uncropped = false;
  EXPECT_FALSE(build_overlays(in).crop_box);
  in.edit_workspace = false;  // the loupe shows no tool parts
  in.tool = Tool::Spots;
  EXPECT_TRUE(build_overlays(in).spot_marks.empty());
  in.frame.geometry = nullptr;
  EXPECT_FALSE(build_overlays(in).frame);
}

TEST(BuildOverlays, MaskHandlesAndOutlines) {
  Frame f;
  ps::Mask radial;
  radial.area = pm::Area::Radial{0.5f, 0.5f, 0.1f, 0.2f, 100.0f};
  const auto handles = mask_handles(radial, f.frame);
  // The order is centre, horizontal radius, vertical radius. Both radii are fractions of 6000, so
  // the last handle is 1200 above the centre, at y 800.
  ASSERT_EQ(handles.size(), 3u);
  EXPECT_EQ(handles[0], (Point{3000, 2000}));
  EXPECT_NEAR(handles[1].x, 3600, 1e-3);
  EXPECT_NEAR(handles[2].y, 2000 - 0.2 * 6000, 1e-3);
  const auto outlines = mask_outlines(radial, f.frame);
  ASSERT_EQ(outlines.size(), 2u);
  // 49 points are 48 steps with the start repeated, so index 12 is a quarter turn: straight below
  // the centre, at y 3200.
  ASSERT_EQ(outlines[1].size(), 49u);
  for (const Point& p : outlines[1]) EXPECT_EQ(p, (Point{3000, 2000}));  // feather 100: collapsed
  EXPECT_NEAR(outlines[0][0].x, 3600, 1e-3);
  EXPECT_NEAR(outlines[0][12].y, 2000 + 0.2 * 6000, 1e-2);

  ps::Mask linear;
  linear.area = pm::Area::Linear{0.2f, 0.5f, 0.8f, 0.5f};
  const auto lines = mask_outlines(linear, f.frame);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) ASSERT_EQ(l.size(), 2u);
  EXPECT_NEAR(lines[1][0].x, 3000, 1e-3);  // the middle line, across the gradient
  // The gradient is 0.6 * 6000 = 3600 long, and the line starts that far above it, at y -1600,
  // outside the picture.
  EXPECT_NEAR(lines[1][0].y, 2000 - 0.6 * 6000, 1e-2);
  EXPECT_EQ(mask_handles(linear, f.frame).size(), 2u);

  ps::Mask brush;
  brush.area = pm::Area::Brush{};
  EXPECT_TRUE(mask_handles(brush, f.frame).empty());
  EXPECT_TRUE(mask_outlines(brush, f.frame).empty());
}

TEST(Navigator, ShownOnlyWhilePartOfThePhotoIsHidden) {
  CanvasCamera c;
  c.viewport = {1064, 864};
  c.fit_rect({0, 0, 6000, 4000}, std::nullopt);
  EXPECT_FALSE(navigator_layout(c, 6000, 4000));
  // The fit gives zoom 1/6, as 6000 units take 1000 of the 1064 pixels. Doubled about the
  // viewport's centre it is 1/3, so 1064 pixels show 3192 units, from 1404 to 4596.
  c.view = c.zoom_about(c.view.zoom * 2, {532, 432});
  const auto nav = navigator_layout(c, 6000, 4000);
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->width, 180.0f);
  EXPECT_EQ(nav->height, 120.0f);
  EXPECT_NEAR(nav->visible.left, 180 * 1404 / 6000.0, 0.01);  // 3192 units wide around x 3000
  EXPECT_NEAR(nav->visible.right, 180 * 4596 / 6000.0, 0.01);
  CanvasCamera portrait;
  portrait.viewport = {100, 100};
  // The width stays 180 and the height follows the photo: 180 * 6000 / 4000 = 270.
  EXPECT_EQ(navigator_layout(portrait, 4000, 6000)->height, 270.0f);
  // At zoom 128 the 100 pixel viewport shows 0.78 units, about 0.04 pixels in the navigator. The
  // marked area is kept at 4 pixels each way.
  portrait.view = {-3000, -3000, 128, 0};
  const auto tiny = navigator_layout(portrait, 4000, 6000);
  EXPECT_FLOAT_EQ(tiny->visible.right - tiny->visible.left, 4.0f);
  EXPECT_FLOAT_EQ(tiny->visible.bottom - tiny->visible.top, 4.0f);
}

}  // namespace
}  // namespace canvas
