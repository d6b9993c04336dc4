/*
 * Checks how each kind of paint is turned into what the rasteriser receives. apply_paint sets the
 * paint on the renderer's context and returns false when there is nothing usable to draw with; the
 * recording context logs that paint only with the next fill, so the tests fill a path and read the
 * last FillPath call. The pattern tests also look at the renderer's shared scratch, where finished
 * tiles and the pixels charged for them are kept, and at the instance budget.
 */
#include <gtest/gtest.h>

#include "photo_app/vector/paint.h"
#include "photo_app/vector/tests/fixture.h"

namespace photo_app::vector {
namespace {

using namespace testing;
using Op = RecordedCall::Op;

const Rgba kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

GradientStop stop(Rgba c, float offset, float midpoint = 0.5f) { return {c, offset, midpoint}; }

// The renderer is built from the base's doc and log, which exist by then because bases are
// constructed first. The document is shared, so patterns a test adds later are still found.
struct PaintScene : Scene {
  VectorRenderer r = new_renderer(doc, {}, 50, 50, {}, recording_factory(log));
};

TEST(VectorPaint, OpacityRules) {
  PaintScene s;
  Path p = square(0, 0, 1);
  FreeformGradient ff{{{0, 0, kRed, 1}}};
  for (const Paint& paint : std::vector<Paint>{kRed, Gradient{}, ff, PatternPaint{}})
    for (float o : {0.0f, -1.0f, float(NAN)}) EXPECT_FALSE(apply_paint(s.r, paint, p, {}, o));
  ASSERT_TRUE(apply_paint(s.r, Rgba{0.2f, 2.0f, -1.0f, 0.5f}, p, {}, 3));
  s.r.context->fill_path(p);
  auto fill = s.calls(Op::FillPath).back();
  // The opacity of 3 is not clamped on its own: 0.5 × 3 = 1.5 is limited to 1 afterwards. Clamping
  // it first would have left the alpha at 0.5.
  EXPECT_EQ(std::get<Rgba>(fill.paint), (Rgba{0.2f, 2.0f, -1.0f, 1.0f}));  // colours unclamped, alpha clamped
  EXPECT_EQ(fill.paint_transform, Affine{});
}

// Offsets are clamped to 0..1 and sorted, with equal offsets keeping their given order. A midpoint
// away from the middle adds a stop of the average colour: 0.3 puts grey at 0.3, 0.01 is raised to
// 0.05, and 0.5005 is close enough to 0.5 to add none.
TEST(VectorPaint, GradientStopsTable) {
  Rgba black{0, 0, 0, 1}, white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    std::vector<GradientStop> in;
    std::vector<RasterStop> out;
  } cases[] = {
      {{stop(kRed, 1.2f), stop(kBlue, -0.3f)}, {{0, kBlue}, {1, kRed}}},
      {{stop(white, 1), stop(kRed, 0.5f), stop(kBlue, 0.5f)}, {{0.5f, kRed}, {0.5f, kBlue}, {1, white}}},
      {{stop(black, 0, 0.5005f), stop(white, 1)}, {{0, black}, {1, white}}},
      {{stop(black, 0, 0.3f), stop(white, 1)}, {{0, black}, {0.3f, grey}, {1, white}}},
      {{stop(black, 0, 0.01f), stop(white, 1)}, {{0, black}, {0.05f, grey}, {1, white}}},
      {{stop(black, 0), stop(white, 1, 0.2f)}, {{0, black}, {1, white}}},  // the last stop's midpoint adds nothing
      {{}, {{0, black}}},
  };
  for (const Case& c : cases) EXPECT_EQ(gradient_stops(c.in, 1), c.out) << c.in.size();
  std::vector<RasterStop> faded = gradient_stops({stop({1, 1, 1, 0.8f}, 0)}, 0.5f);
  EXPECT_FLOAT_EQ(faded[0].colour.a, 0.4f);
}

TEST(VectorPaint, RadialGeometry) {
  PaintScene s;
  Gradient g;
  g.radial = 1;
  g.start = {0, 0};
  g.end = {3, 4};
  g.extend = 2;
  g.gradient_transform = Affine::scale(2, 2);
  ASSERT_TRUE(apply_paint(s.r, g, square(0, 0, 1), {}, 1));
  s.r.context->fill_path(square(0, 0, 1));
  // calls returns a fresh vector, so the record is copied out before a reference into its paint is
  // taken.
  RecordedCall c = s.calls(Op::FillPath).back();
  const auto& rg = std::get<RasterGradient>(c.paint);
  EXPECT_TRUE(rg.radial);
  // The radius is the distance from start to end, √(3² + 4²) = 5, and without a focal point the
  // start serves as one.
  EXPECT_EQ(rg.radius, 5);
  EXPECT_EQ(rg.focal, (Point{0, 0}));
  EXPECT_EQ(rg.extend, Extend::Reflect);
  EXPECT_EQ(c.paint_transform, Affine::scale(2, 2));
  g.focal = Point{1, 1};
  apply_paint(s.r, g, square(0, 0, 1), {}, 1);
  s.r.context->fill_path(square(0, 0, 1));
  EXPECT_EQ(std::get<RasterGradient>(s.calls(Op::FillPath).back().paint).focal, (Point{1, 1}));
}

TEST(VectorPaint, FreeformRasters) {
  PaintScene s;
  FreeformGradient g{{{0.5, 0.5, kRed, 1}, {900, 0.5, kBlue, -3}}};
  Path wide = rect_path({0, 0, 1000, 1});
  ASSERT_TRUE(apply_paint(s.r, g, wide, {}, 0.7f));
  s.r.context->fill_path(wide);
  RecordedCall c = s.calls(Op::FillPath).back();
  const auto& im = std::get<RasterImagePaint>(c.paint);
  // The raster has a longest side of 512 and at least 2 pixels on the other, however thin the box
  // is.
  ASSERT_EQ(im.image->width, 512);
  ASSERT_EQ(im.image->height, 2);
  EXPECT_FLOAT_EQ(im.alpha, 0.7f);
  // Maps raster pixels back onto the box: 1000 / 512 units across and 1 / 2 down for each pixel.
  EXPECT_EQ(c.paint_transform, (Affine{1000.0 / 512, 0, 0, 0.5, 0, 0}));
  // Sample (0, 0) lies at (0.9765625, 0.25): red weighs 1.25/d², blue with strength −3 only 0.25/d².
  const uint8_t* px = im.image->rgba.data();
  double dr = std::pow(0.9765625 - 0.5, 2) + std::pow(0.25, 2), db = std::pow(899.0234375, 2) + std::pow(0.25, 2);
  double wr = 1.25 / dr, wb = 0.25 / db;
  EXPECT_EQ(px[0], std::lround(wr / (wr + wb) * 255));
  // The opacity of 0.7 travels in the paint's alpha, so the pixels stay opaque; putting it in both
  // would apply it twice.
  EXPECT_EQ(px[3], 255);

  // A sample exactly on a point takes its colour: the box 0..2 at scale 1 samples 0.5 and 1.5.
  FreeformGradient exact{{{1.5, 0.5, {0, 1, 0, 1}, 1}, {0, 0, kRed, 1}}};
  apply_paint(s.r, exact, rect_path({0, 0, 2, 2}), {}, 1);
  // The path may be empty, since the fill serves only to log the current paint.
  s.r.context->fill_path({});
  RecordedCall last = s.calls(Op::FillPath).back();
  const auto& small = std::get<RasterImagePaint>(last.paint);
  EXPECT_EQ(small.image->width, 2);
  // Byte 4 starts the second pixel of the first row, whose sample (1.5, 0.5) is the green point.
  // Its distance is zero, so weighting by 1/d² cannot be used there.
  const uint8_t* q = &small.image->rgba[4];
  EXPECT_EQ(q[0], 0);
  EXPECT_EQ(q[1], 255);

  EXPECT_FALSE(apply_paint(s.r, FreeformGradient{}, wide, {}, 1));
  EXPECT_FALSE(apply_paint(s.r, g, {}, {}, 1));
  EXPECT_FALSE(apply_paint(s.r, g, rect_path({0, 0, 10, 0}), {}, 1));
}

std::shared_ptr<PatternDefinition> pattern(uint64_t id, Rect tile, std::vector<NodeRef> children) {
  auto p = std::make_shared<PatternDefinition>();
  p->id = id;
  p->tile = tile;
  p->children = std::move(children);
  return p;
}

TEST(VectorPaint, PatternTilesRenderOncePerSceneAndSize) {
  Scene s;
  s.doc->patterns = {pattern(3, {10, 10, 0, 0}, {path_node(square(0, 0, 5), {solid_fill(kRed)})})};
  std::vector<NodeRef> users;
  for (int i = 0; i < 5; ++i) users.push_back(path_node(square(0, 0, 10), {FillStyle{PatternPaint{3, {}}, 1, true}}));
  s.doc->layers = {layer(users)};
  VectorRenderer r = s.draw(100, 100, Affine::scale(3, 3));
  EXPECT_EQ(s.calls(Op::Render, -1).size(), 1u);  // one tile
  // The tile is 10 units wide at scale 3, hence 30 × 30 pixels, and the 900 charged below shows
  // that the five users paid for it once.
  ASSERT_TRUE(pattern_tile_get(*r.scratch, 3, 30, 30));
  auto fills = s.calls(Op::FillPath, 0);
  ASSERT_EQ(fills.size(), 5u);
  const auto& im = std::get<RasterImagePaint>(fills[0].paint);
  EXPECT_EQ(im.extend_x, Extend::Repeat);
  // Tile pixels are scaled back by 1/3, so that the view's scale of 3 shows them one to one.
  EXPECT_EQ(fills[0].paint_transform, Affine::scale(1.0 / 3, 1.0 / 3));
  // The tile's content is drawn at 3 pixels per unit.
  auto tile_fill = s.calls(Op::FillPath, 1);
  ASSERT_EQ(tile_fill.size(), 1u);
  EXPECT_EQ(tile_fill[0].transform, Affine::scale(3, 3));
  EXPECT_EQ(r.scratch->tile_pixels, 900u);

  Scene huge;
  huge.doc->patterns = s.doc->patterns;
  huge.doc->layers = {layer({users[0]})};
  VectorRenderer big = huge.draw(100, 100, Affine::scale(1000, 1000));
  // 10 units at scale 1000 would need 10,000 pixels a side; the tile is held to 2048.
  EXPECT_TRUE(pattern_tile_get(*big.scratch, 3, 2048, 2048));
}

TEST(VectorPaint, PatternFailures) {
  PaintScene s;
  s.doc->patterns = {pattern(1, {0, 0, 1e-10, 5}, {}), pattern(2, {0, 0, 1, 1}, {group({})})};
  Path p = square(0, 0, 1);
  EXPECT_FALSE(apply_paint(s.r, PatternPaint{9, {}}, p, {}, 1));
  EXPECT_FALSE(apply_paint(s.r, PatternPaint{1, {}}, p, {}, 1));
  *s.r.instance_budget = kInstanceBudget;
  EXPECT_FALSE(apply_paint(s.r, PatternPaint{2, {}}, p, {}, 1));
  *s.r.instance_budget = 0;
  s.r.scratch->tile_pixels = kTilePixelBudget;
  EXPECT_FALSE(apply_paint(s.r, PatternPaint{2, {}}, p, {}, 1));
  // The single child is charged before the tile's pixels are checked, so the refused attempt still
  // leaves 1 behind.
  EXPECT_EQ(*s.r.instance_budget, 1u);  // charges made stay when a later step fails
  s.r.scratch->tile_pixels = 0;
  // With both budgets free the same pattern succeeds, which shows that the refusals above came
  // from the budgets.
  EXPECT_TRUE(apply_paint(s.r, PatternPaint{2, {}}, p, {}, 1));
}

TEST(VectorPaint, APatternInsideItselfStopsAtTheLevelLimit) {
  Scene s;
  auto inner = path_node(square(0, 0, 1), {solid_fill(kRed), FillStyle{PatternPaint{5, {}}, 1, true}});
  s.doc->patterns = {pattern(5, {0, 0, 1, 1}, {inner})};
  s.doc->layers = {layer({path_node(square(0, 0, 4), {FillStyle{PatternPaint{5, {}}, 1, true}})})};
  s.draw(10, 10, Affine::scale(8, 8));
  // Tiles at levels 1..4, each rendered since the outer tile is not stored until it is finished.
  EXPECT_EQ(s.calls(Op::Render, -1).size(), 4u);
  // Each level fills red and then with the pattern, except the innermost whose pattern fill is missing.
  size_t pattern_fills = 0;
  // Goes through the whole log, because the pattern fills are spread over the main context and the
  // tiles at levels 1 to 3.
  for (const RecordedCall& c : *s.log)
    if (c.op == Op::FillPath && std::holds_alternative<RasterImagePaint>(c.paint)) ++pattern_fills;
  EXPECT_EQ(pattern_fills, 4u);
}

}  // namespace
}  // namespace photo_app::vector
