/*
 * Drives a TileCanvas through its public calls and checks how gestures, fits, navigator clicks and
 * resizes move the view, and which tiles a frame holds, in what order and where. Each fixture
 * starts with the view at pan 0 and zoom 1, so at scale factor 1 photo units, window pixels and
 * device pixels coincide and a level 0 tile covers 256 of them. Tiles are put into the cache by
 * hand under a chosen generation, which decides whether they count as the current picture or an
 * older one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/tests/fake_host.h"
#include "canvas/tile_canvas.h"

namespace canvas {
namespace {

using testing::FakeHost;
using testing::place;
using testing::tiny_image;

// A canvas with no pool and a fake host; nothing is scheduled unless a test
// draws a frame.
struct Fixture {
  FakeHost host;
  TileCanvas canvas{nullptr};
  Fixture(float w, float h) {
    canvas.set_host(&host);
    place(canvas, w, h);
  }
  // Puts a tile in the cache as if its job had finished.
  void cache(TileKey key, uint64_t generation, uint64_t bytes = 4) {
    // The request id 0 stands for no particular request; the key and the generation decide how the
    // tile is used.
    canvas.accept_tile({tiny_image(bytes), bytes, 0, key, generation});
  }
};

TEST(TileCanvasView, ScrollZoomsWithControlAltOrSuperAndPansOtherwise) {
  for (Modifiers m : {Modifiers{true, false, false, false}, Modifiers{false, true, false, false},
                      Modifiers{false, false, false, true}}) {
    Fixture f(800, 600);
    const Point anchor{200, 100};
    const Point under = f.canvas.view_to_photo(anchor);
    f.canvas.scroll(0, 100, anchor, m);
    // 100 units of scroll multiply the zoom by exp(0.35), about 1.42, while the photo point under
    // the pointer stays put.
    EXPECT_NEAR(f.canvas.view().zoom, std::exp(0.35), 1e-12);
    const Point after = f.canvas.view_to_photo(anchor);
    EXPECT_NEAR(after.x, under.x, 1e-9);
    EXPECT_NEAR(after.y, under.y, 1e-9);
  }
  Fixture f(800, 600);
  // The third modifier alone does not zoom: the deltas go straight into the pan.
  f.canvas.scroll(5, -7, {0, 0}, Modifiers{false, false, true, false});
  EXPECT_EQ(f.canvas.view(), (CanvasView{5, -7, 1, 0}));
  // Enough steps to run into the zoom limits, 128 above and 0.01 below.
  for (int i = 0; i < 100; ++i) f.canvas.scroll(0, 1000, {0, 0}, Modifiers{true});
  EXPECT_EQ(f.canvas.view().zoom, 128.0);
  for (int i = 0; i < 100; ++i) f.canvas.scroll(0, -1000, {0, 0}, Modifiers{true});
  EXPECT_EQ(f.canvas.view().zoom, 0.01);
}

TEST(TileCanvasView, GesturesStopAnimationsAndIgnoreNonFiniteDeltas) {
  Fixture f(800, 600);
  f.canvas.fit_rect({0, 0, 4000, 3000}, f.host.clock);
  EXPECT_TRUE(f.canvas.camera().animating());
  // The unusable delta leaves the pan alone, yet the gesture still ends the glide. No frame has
  // advanced it, so the view is still the starting one.
  f.canvas.pan_by(NAN, 3);
  EXPECT_FALSE(f.canvas.camera().animating());
  EXPECT_EQ(f.canvas.view(), (CanvasView{0, 0, 1, 0}));
  f.canvas.scroll(INFINITY, 1, {0, 0}, {});
  f.canvas.magnify(NAN, {0, 0});
  EXPECT_EQ(f.canvas.view(), (CanvasView{0, 0, 1, 0}));
  // A magnify by -1 must stop at the smallest zoom, not reach zero or turn negative.
  f.canvas.magnify(-1, {10, 10});
  EXPECT_EQ(f.canvas.view().zoom, 0.01);
  EXPECT_GE(f.host.changes, 5);
}

TEST(TileCanvasView, ToggleZoomBetweenFitAndActualPixels) {
  Fixture f(1064, 864);
  f.canvas.sync_viewport(2.0f);
  const double fit_zoom = 0.25;
  // Exactly 1.05 times the fit zoom still counts as fitted, so the toggle goes to actual pixels.
  // At scale factor 2 that is zoom 0.5.
  f.canvas.set_view({0, 0, 1.05 * fit_zoom, 0});
  f.canvas.toggle_zoom(fit_zoom, 4000, 3200, std::nullopt);
  EXPECT_EQ(f.canvas.view().zoom, 0.5);  // one photo unit per device pixel
  const CanvasView actual = f.canvas.view();
  // Already there: no animation starts.
  f.canvas.toggle_zoom(1.0, 4000, 3200, f.host.clock);
  // Given a fit zoom of 1.0, the current 0.5 lies below 1.05, so the toggle asks for the 0.5 it
  // already has.
  EXPECT_FALSE(f.canvas.camera().animating());
  EXPECT_EQ(f.canvas.view(), actual);
  // Above 1.05 times the fit zoom it fits, animated.
  f.canvas.toggle_zoom(fit_zoom, 4000, 3200, f.host.clock);
  ASSERT_TRUE(std::holds_alternative<Glide>(f.canvas.camera().animation));
  // The current 0.5 is above 1.05 * 0.25 = 0.2625. The fit is (1064 - 64) / 4000 = 0.25, with 32
  // left on each side.
  EXPECT_EQ(std::get<Glide>(f.canvas.camera().animation).to, (CanvasView{32, 32, 0.25, 0}));
  // From the fit, an animated zoom about the viewport centre.
  f.canvas.set_view({32, 32, 0.25, 0});
  f.canvas.toggle_zoom(fit_zoom, 4000, 3200, f.host.clock);
  ASSERT_TRUE(std::holds_alternative<ZoomAbout>(f.canvas.camera().animation));
  EXPECT_EQ(std::get<ZoomAbout>(f.canvas.camera().animation).anchor, (Point{532, 432}));
}

TEST(TileCanvasView, NavigatorClickCentresThePointChosen) {
  Fixture f(800, 600);
  f.canvas.set_element_bounds(ElementBounds{100, 50, 800, 600});
  f.canvas.set_view({0, 0, 2, 0});
  // Navigator 180 x 120 at (704, 514)..(884, 634) in window pixels.
  f.canvas.center_on({704 + 90, 514 + 60}, {180, 120}, {6000, 4000});
  // The click is at the middle of the navigator, so photo point (3000, 2000) must land on the
  // viewport's centre (400, 300). At zoom 2 the pan is 400 - 2 * 3000 and 300 - 2 * 2000.
  EXPECT_EQ(f.canvas.view(), (CanvasView{400 - 6000, 300 - 4000, 2, 0}));
  f.canvas.center_on({0, 0}, {180, 120}, {6000, 4000});  // left of and above the box
  // The click is held to the navigator's top left corner, which is photo point (0, 0).
  EXPECT_EQ(f.canvas.view(), (CanvasView{400, 300, 2, 0}));
  f.canvas.set_element_bounds(std::nullopt);
  f.canvas.center_on({704, 514}, {180, 120}, {6000, 4000});
  EXPECT_EQ(f.canvas.view(), (CanvasView{400, 300, 2, 0}));
}

TEST(TileCanvasView, SetSourceBoundsTheContentAndIssuesGenerations) {
  Fixture f(800, 600);
  const uint64_t first = f.canvas.generation();
  const double w = 3000, h = 2000;
  const uint64_t g = f.canvas.set_source({-1.04 * w, 0, w, h}, w, h, nullptr, false, true);
  EXPECT_GT(g, first);
  // The margin on every side is the photo's longer edge, 3000: x runs from -6120 to 6000 and y
  // from -3000 to 5000.
  EXPECT_EQ(*f.canvas.content_bounds(), (Rect{-1.04 * w - w, -w, 2 * w, h + w}));
  EXPECT_EQ(f.canvas.view(), (CanvasView{0, 0, 1, 0}));
  // Refit with known bounds fits the unmargined rectangle at once.
  const uint64_t g2 = f.canvas.set_source({0, 0, 736, 536}, 736, 536, nullptr, true, true);
  EXPECT_GT(g2, g);
  // (800 - 64) / 736 and (600 - 64) / 536 are both 1. Fitting the bounds with their margin would
  // give a smaller zoom.
  EXPECT_EQ(f.canvas.view(), (CanvasView{32, 32, 1, 0}));
  EXPECT_FALSE(f.canvas.camera().animating());
}

TEST(TileCanvasFrame, ResizeKeepsThePictureCentredAndScaleFactorIsSane) {
  Fixture f(800, 600);
  f.canvas.set_view({10, 20, 1, 0});
  f.canvas.fit_rect({0, 0, 100, 100}, f.host.clock);
  // A copy, because the resize below moves the running glide's end points.
  const Glide before = std::get<Glide>(f.canvas.camera().animation);
  f.canvas.set_element_bounds(ElementBounds{0, 0, 1000, 700});
  f.canvas.sync_viewport(1.0f);
  // The viewport grew by 200 x 100, so the pan moves by half of that, (100, 50). Both ends of the
  // glide move alike, or the next frame would jump back.
  EXPECT_EQ(f.canvas.view(), (CanvasView{110, 70, 1, 0}));
  const Glide& after = std::get<Glide>(f.canvas.camera().animation);
  EXPECT_EQ(after.from.pan_x - before.from.pan_x, 100);
  EXPECT_EQ(after.to.pan_y - before.to.pan_y, 50);
  // A scale factor that is zero, negative or not finite is replaced by 1.
  for (float k : {0.0f, NAN, -1.0f, INFINITY}) {
    f.canvas.sync_viewport(k);
    EXPECT_EQ(f.canvas.camera().scale_factor, 1.0) << k;
  }
  f.canvas.set_element_bounds(ElementBounds{0, 0, 0, NAN});
  f.canvas.sync_viewport(1.5f);
  // An empty or NaN side becomes 1.
  EXPECT_EQ(f.canvas.camera().viewport, (Size{1, 1}));
  EXPECT_EQ(f.canvas.camera().scale_factor, 1.5);
}

TEST(TileCanvasFrame, VisibleRangeCoversTheViewport) {
  Fixture f(1000, 800);
  // The range reads x0, x1, y0, y1, both ends included. 1000 / 256 = 3.9 and 800 / 256 = 3.1, so
  // columns and rows both end at 3.
  EXPECT_EQ(f.canvas.visible_tile_range(0), (TileRange{0, 3, 0, 3}));
  f.canvas.set_element_bounds(ElementBounds{0, 0, 1024, 768});
  f.canvas.sync_viewport(1.0f);
  f.canvas.set_view({});
  // 1024 x 768 is exactly 4 by 3 tiles; a tile that only touches the edge is left out. At level -1
  // a tile covers 512 units, giving 2 by 2.
  EXPECT_EQ(f.canvas.visible_tile_range(0), (TileRange{0, 3, 0, 2}));
  EXPECT_EQ(f.canvas.visible_tile_range(-1), (TileRange{0, 1, 0, 1}));
  f.canvas.set_view({-300, 0, 1, 0});
  // The viewport shows x from 300 to 1324, and 300 / 256 = 1.2 and 1324 / 256 = 5.2.
  EXPECT_EQ(f.canvas.visible_tile_range(0), (TileRange{1, 5, 0, 2}));
  // Content bounds cut the range.
  f.canvas.set_source({0, 0, 100, 100}, 100, 100, nullptr, false, true);  // margin 100: -100..200
  f.canvas.set_view({});
  EXPECT_EQ(f.canvas.visible_tile_range(0), (TileRange{0, 0, 0, 0}));
  // Nothing visible, or far too many tiles.
  f.canvas.set_view({5000, 0, 1, 0});
  // The viewport now shows x from -5000 to -4000 or so, left of the content, which begins at -100.
  EXPECT_FALSE(f.canvas.visible_tile_range(0));
  Fixture g(1000, 800);
  g.canvas.set_view({0, 0, 1e-3, 0});
  // A level 12 tile covers 256 / 4096 = 1/16 unit while the viewport spans a million units, some
  // 16 million columns.
  EXPECT_FALSE(g.canvas.visible_tile_range(12));
  g.canvas.set_view({NAN, 0, 1, 0});
  EXPECT_FALSE(g.canvas.visible_tile_range(0));
}

TEST(TileCanvasFrame, TileRectsSnapToDevicePixelsHalvesAwayFromZero) {
  Fixture f(800, 600);
  f.canvas.set_view({1.5, -1.5, 1, 0});
  // The edges 1.5 and 257.5 become 2 and 258; -1.5 and 254.5 become -2 and 255.
  EXPECT_EQ(f.canvas.tile_rect(0, 0, 0), (Rect{2, -2, 258, 255}));
  f.canvas.sync_viewport(2.0f);
  f.canvas.set_view({0.25, 0.75, 1, 0});
  // Rounding is done in device pixels: 0.25 * 2 = 0.5 rounds to 1, which is 0.5 in window pixels.
  EXPECT_EQ(f.canvas.tile_rect(0, 0, 0), (Rect{0.5, 1, 256.5, 257}));
  f.canvas.set_view({0, 0, 1, 0});
  // A level 1 tile covers 128 units, so column 1 starts at 128.
  EXPECT_EQ(f.canvas.tile_rect(1, 1, 0), (Rect{128, 0, 256, 128}));
}

TEST(TileCanvasFrame, VisibleTilesAreDrawnNearestFirst) {
  Fixture f(1000, 800);
  const uint64_t g = f.canvas.generation();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) f.cache({0, 0, c, r}, g);
  FrameTiles frame = f.canvas.prepare_frame(1.0f);
  EXPECT_TRUE(frame.complete);
  EXPECT_EQ(frame.level, 0);
  ASSERT_EQ(frame.tiles.size(), 16u);
  // Its middle (384, 384) is about 117 from the centre; the next tile's, (640, 384), is about 141.
  EXPECT_EQ(frame.tiles[0].rect, (Rect{256, 256, 512, 512}));  // nearest the centre (500, 400)
  EXPECT_EQ(frame.tiles[1].rect, (Rect{512, 256, 768, 512}));

  // Four tiles at the same distance from the centre keep their row-major order.
  f.canvas.set_element_bounds(ElementBounds{0, 0, 1024, 1024});
  f.canvas.sync_viewport(1.0f);
  f.canvas.set_view({});
  frame = f.canvas.prepare_frame(1.0f);
  ASSERT_EQ(frame.tiles.size(), 16u);
  const std::vector<Rect> first{{256, 256, 512, 512}, {512, 256, 768, 512}, {256, 512, 512, 768}, {512, 512, 768, 768}};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(frame.tiles[i].rect, first[i]) << i;
  // The four corner tiles tie as well, so the last in row-major order ends the list.
  EXPECT_EQ(frame.tiles[15].rect, (Rect{768, 768, 1024, 1024}));
}

TEST(TileCanvasFrame, FallbacksFillAnIncompleteLevelWithinSixLevels) {
  Fixture f(1000, 800);
  const uint64_t g = f.canvas.generation();
  f.cache({0, 6, 0, 0}, g);          // drawn
  f.cache({0, 7, 0, 0}, g);          // too far
  f.cache({0, -6, 0, 0}, g);         // drawn
  f.cache({rotation_bits(0.5), 1, 0, 0}, g);  // another rotation: never drawn
  // Column 500 at level 1 starts at 500 * 128 = 64000.
  f.cache({0, 1, 500, 500}, g);      // outside the viewport
  FrameTiles frame = f.canvas.prepare_frame(1.0f);
  EXPECT_FALSE(frame.complete);
  ASSERT_EQ(frame.tiles.size(), 2u);
  // Coarser tiles come first so that finer ones are painted over them. The sides are 256 * 64 =
  // 16384 and 256 / 64 = 4.
  EXPECT_EQ(frame.tiles[0].rect, (Rect{0, 0, 16384, 16384}));  // level -6 under
  EXPECT_EQ(frame.tiles[1].rect, (Rect{0, 0, 4, 4}));        // level 6 over
}

TEST(TileCanvasFrame, OlderPicturesLieUnderTheCurrentOne) {
  Fixture f(1000, 800);
  const uint64_t old_generation = f.canvas.generation();
  f.cache({0, 1, 0, 0}, old_generation);   // previous picture, finer level
  f.cache({0, 0, 0, 0}, old_generation);   // previous picture at the chosen level
  // The new source starts a new generation, which makes the two tiles above the older picture.
  f.canvas.set_source({0, 0, 1000, 800}, 1000, 800, nullptr, false, true);
  const uint64_t g = f.canvas.generation();
  f.cache({0, -1, 0, 0}, g);               // current picture, coarser level
  const FrameTiles frame = f.canvas.prepare_frame(1.0f);
  EXPECT_FALSE(frame.complete);
  ASSERT_EQ(frame.tiles.size(), 3u);
  // An older fallback lies below a current one even when it is finer, but a tile at the chosen
  // level goes on top whatever its generation.
  EXPECT_EQ(frame.tiles[0].rect, (Rect{0, 0, 128, 128}));  // old, level 1
  EXPECT_EQ(frame.tiles[1].rect, (Rect{0, 0, 512, 512}));  // current, level -1
  EXPECT_EQ(frame.tiles[2].rect, (Rect{0, 0, 256, 256}));  // visible old tile, still drawn
}

TEST(TileCanvasFrame, WithoutAVisibleRangeFallbacksAreStillDrawn) {
  Fixture f(33000, 33000);  // 129 x 129 tiles at level 0: too many
  EXPECT_FALSE(f.canvas.visible_tile_range(0));
  f.cache({0, 3, 0, 0}, f.canvas.generation());
  const FrameTiles frame = f.canvas.prepare_frame(1.0f);
  EXPECT_FALSE(frame.complete);
  ASSERT_EQ(frame.tiles.size(), 1u);
  // A level 3 tile covers 256 / 8 = 32 units.
  EXPECT_EQ(frame.tiles[0].rect, (Rect{0, 0, 32, 32}));
  // Level 0 has no range to request from, so whatever is pending can only be for the next coarser
  // level.
  for (const auto& [key, pending] : f.canvas.pending()) EXPECT_EQ(key.level, -1);
}

}  // namespace
}  // namespace canvas
