/*
 * Checks the base map picture from its smallest steps to its pixels: converting one pixel,
 * building a vector document, the drawing calls of a render, and the finished image. Renders given
 * a recording_factory write their calls to a CallLog, whose order and arguments can be compared;
 * renders without one produce real pixels. Map positions run from 0 to 1, and a request names the
 * window to draw, its size in pixels and the colours.
 */
#include <gtest/gtest.h>

#include <memory>

#include "photo_app/map/render.h"
#include "photo_app/vector/recording_rasteriser.h"
#include "photo_app/vector/renderer.h"

namespace photo_app::map {
namespace {

using namespace photo_app::vector;
using Op = RecordedCall::Op;

// Water, land and boundary, in that order. Black, white and mid grey keep the three apart in the
// log and in the pixels.
const BaseMapColours kColours{{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}};

// Six elements, as the last side is drawn back to the start before the close. The size checks
// below rely on that number to tell one square from two.
Path square(double x0, double y0, double x1, double y1) {
  return {PathElement::move_to({x0, y0}), PathElement::line_to({x1, y0}), PathElement::line_to({x1, y1}),
          PathElement::line_to({x0, y1}), PathElement::line_to({x0, y0}), PathElement::close()};
}

// A land square in the middle of the world with a lake in it and a boundary across.
BaseMap small_world() {
  BaseMap map;
  // The second square lies outside the window 0.35 to 0.65 used further down, so it must not reach
  // the paths drawn there.
  map.land = {square(0.4, 0.4, 0.6, 0.6), square(0.9, 0.9, 0.95, 0.95)};
  map.lakes = {square(0.45, 0.45, 0.5, 0.5)};
  map.boundaries = {{PathElement::move_to({0.4, 0.55}), PathElement::line_to({0.6, 0.55})}};
  return map;
}

TEST(MapBaseImage, UnpremultipliesIntoBgra) {
  struct Case {
    std::array<std::uint8_t, 4> rgba, bgra;
  };
  // Each channel becomes (c × 255 + a / 2) / a in whole numbers, with red and blue exchanged.
  // Alpha 0 gives all zeros, and (9 × 255 + 2) / 4 = 574 is held at 255.
  const Case cases[] = {
      {{64, 64, 64, 128}, {128, 128, 128, 128}},  // (64 × 255 + 64) ÷ 128
      {{10, 20, 30, 255}, {30, 20, 10, 255}},
      {{10, 20, 30, 0}, {0, 0, 0, 0}},
      {{1, 0, 2, 3}, {170, 0, 85, 3}},   // (2 × 255 + 1) ÷ 3, (1 × 255 + 1) ÷ 3
      {{9, 0, 0, 4}, {0, 0, 255, 4}},    // damaged input saturates
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 4> px = c.rgba;
    unpremultiply_to_bgra(px);
    EXPECT_EQ(px, c.bgra);
  }
}

TEST(MapBaseImage, DocumentAndNodes) {
  VectorDocument doc = default_document();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].name, "1");
  EXPECT_EQ(doc.pages[0].width, 612);
  EXPECT_EQ(doc.pages[0].height, 792);
  ASSERT_EQ(doc.layers.size(), 1u);
  EXPECT_EQ(doc.layers[0]->name, "Layer 1");
  EXPECT_EQ(doc.layers[0]->id, 1u);
  EXPECT_EQ(doc.next_id, 2u);

  // The layer is shared: adding copies it and leaves the old one as it was.
  const NodeRef before = doc.layers[0];
  // The first argument is the view. The new node takes the id that next_id held, 2, and next_id
  // moves on to 3.
  add_fill_node({0, 0, 1, 1}, doc, std::vector<Path>{square(0.1, 0.1, 0.2, 0.2), square(2, 2, 3, 3)}, {1, 0, 0});
  EXPECT_TRUE(node_children(*before)->empty());
  ASSERT_EQ(node_children(*doc.layers[0])->size(), 1u);
  const VectorNode& fill = *node_children(*doc.layers[0])->at(0);
  EXPECT_EQ(fill.id, 2u);
  EXPECT_EQ(doc.next_id, 3u);
  const auto& data = std::get<PathData>(fill.kind);
  EXPECT_EQ(data.path.size(), 6u);  // only the square that meets the view
  ASSERT_EQ(data.styles.size(), 1u);
  EXPECT_EQ(std::get<Rgba>(std::get<FillStyle>(data.styles[0]).paint), (Rgba{1, 0, 0, 1}));

  // A box just beyond the view within 1e-6 still meets it; nothing meets: no node.
  add_fill_node({0.2 + 5e-7, 0, 1, 1}, doc, std::vector<Path>{square(0.1, 0.1, 0.2, 0.2)}, {0, 1, 0});
  EXPECT_EQ(node_children(*doc.layers[0])->size(), 2u);
  // A path with only a close has no points and therefore no box, so it counts as not meeting the
  // view.
  add_fill_node({0.3, 0.3, 1, 1}, doc, std::vector<Path>{square(0.1, 0.1, 0.2, 0.2), {PathElement::close()}},
                {0, 1, 0});
  EXPECT_EQ(node_children(*doc.layers[0])->size(), 2u);

  // Without a layer to hold the node, add_node makes one with the default name.
  VectorDocument bare;
  add_node(bare, VectorNode{});
  ASSERT_EQ(bare.layers.size(), 1u);
  EXPECT_EQ(bare.layers[0]->name, "Layer 1");
  EXPECT_EQ(node_children(*bare.layers[0])->size(), 1u);

  VectorDocument leaf_first;
  auto path_layer = std::make_shared<VectorNode>();
  path_layer->kind = PathData{};
  leaf_first.layers = {path_layer};
  add_node(leaf_first, VectorNode{});
  EXPECT_EQ(leaf_first.layers[0], path_layer);  // a first layer without children drops the node
}

TEST(MapBaseImage, DrawsWaterLandLakesAndOnePixelBoundaries) {
  auto log = std::make_shared<CallLog>();
  // The window is 0.3 wide for 300 pixels, so the scale is 1000 and the left edge 0.35 turns into
  // the offset -350. The height of 200 pixels does not change that scale.
  const BaseMapRequest request{0.35, 0.35, 0.65, 0.65, 300, 200, kColours};
  const auto image = render_base_map(request, small_world(), recording_factory(log, {0, 0, 0, 1}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 300u);
  EXPECT_EQ(image->height, 200u);

  // Layer pushes and pops are left out, so only the order of drawing is fixed: water, land, lakes,
  // boundaries. Each covers what came before, so another order would hide lakes or lines.
  std::vector<Op> ops;
  for (const RecordedCall& c : *log)
    if (c.op != Op::PushLayer && c.op != Op::PopLayer) ops.push_back(c.op);
  ASSERT_EQ(ops, (std::vector<Op>{Op::FillRect, Op::FillPath, Op::FillPath, Op::StrokePath, Op::Render}));
  std::vector<const RecordedCall*> draws;
  for (const RecordedCall& c : *log)
    if (c.op == Op::FillRect || c.op == Op::FillPath || c.op == Op::StrokePath) draws.push_back(&c);
  EXPECT_EQ(draws[0]->rect, (Rect{0, 0, 300, 200}));
  EXPECT_EQ(std::get<Rgba>(draws[0]->paint), (Rgba{0, 0, 0, 1}));
  EXPECT_EQ(std::get<Rgba>(draws[1]->paint), (Rgba{1, 1, 1, 1}));
  EXPECT_EQ(draws[1]->path.size(), 6u);  // the far island is left out
  // Lakes are painted over the land in the water colour, not cut out of it.
  EXPECT_EQ(std::get<Rgba>(draws[2]->paint), (Rgba{0, 0, 0, 1}));
  EXPECT_EQ(std::get<Rgba>(draws[3]->paint), (Rgba{0.5f, 0.5f, 0.5f, 1}));
  // One device pixel: 1 / scale map units under a transform of scale 1000.
  EXPECT_DOUBLE_EQ(draws[3]->transform.a, 1000);
  EXPECT_DOUBLE_EQ(draws[3]->transform.e, -350);
  EXPECT_NEAR(draws[3]->stroke.width * draws[3]->transform.a, 1, 1e-12);
}

TEST(MapBaseImage, OpenSeaAndAnEmptyMapAreWaterOnly) {
  auto log = std::make_shared<CallLog>();
  // No land or lake meets this corner. The water comes from FillRect, so no path may be filled at
  // all.
  ASSERT_TRUE(render_base_map({0.0, 0.0, 0.01, 0.01, 64, 64, kColours}, small_world(), recording_factory(log)));
  for (const RecordedCall& c : *log) EXPECT_NE(c.op, Op::FillPath);

  const BaseMapColours colours{{0.2f, 0.4f, 0.6f}, {1, 1, 1}, {0, 0, 0}};
  // The default rasteriser draws this one. The water channels 0.2, 0.4 and 0.6 are 51, 102 and 153
  // out of 255, stored blue first; a difference of 1 allows for rounding.
  const auto image = render_base_map({0, 0, 1, 1, 40, 30, colours}, BaseMap{});
  ASSERT_TRUE(image);
  ASSERT_EQ(image->bgra.size(), 40u * 30 * 4);
  for (std::size_t i = 0; i < image->bgra.size(); i += 4) {
    ASSERT_EQ(image->bgra[i + 3], 255);
    ASSERT_NEAR(image->bgra[i + 0], 153, 1);
    ASSERT_NEAR(image->bgra[i + 1], 102, 1);
    ASSERT_NEAR(image->bgra[i + 2], 51, 1);
  }
}

TEST(MapBaseImage, RealPixels) {
  // One pixel is 0.001 of the world, so pixel (200, 100) is map position (0.55, 0.45), beside the
  // lake, and (125, 125) is (0.475, 0.475), inside it.
  const auto image = render_base_map({0.35, 0.35, 0.65, 0.65, 300, 300, kColours}, small_world());
  ASSERT_TRUE(image);
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = &image->bgra[(static_cast<std::size_t>(y) * image->width + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(10, 10), (std::array<int, 4>{0, 0, 0, 255}));          // sea
  EXPECT_EQ(pixel(200, 100), (std::array<int, 4>{255, 255, 255, 255}));  // land
  EXPECT_EQ(pixel(125, 125), (std::array<int, 4>{0, 0, 0, 255}));        // lake
  // The boundary at y = 0.55 runs through pixel row 200: one pixel, line grey.
  EXPECT_NEAR(pixel(220, 199)[0] + pixel(220, 200)[0], 255 + 128, 3);
}

TEST(MapBaseImage, UnusableSizesGiveNothing) {
  const BaseMap map = small_world();
  // A side of zero, a window of no or negative width, a NaN edge, and a side above 16384 pixels
  // are each refused on their own.
  const BaseMapRequest cases[] = {
      {0, 0, 1, 1, 0, 10, kColours},
      {0, 0, 1, 1, 10, 0, kColours},
      {0.5, 0, 0.5, 1, 10, 10, kColours},
      {0.6, 0, 0.5, 1, 10, 10, kColours},
      {NAN, 0, 1, 1, 10, 10, kColours},
      {0, 0, 1, 1, 16385, 10, kColours},  // 8192.5 points at scale 2
      {0, 0, 1, 1, 10, 16385, kColours},
  };
  for (const BaseMapRequest& r : cases) EXPECT_FALSE(render_base_map(r, map, recording_factory(std::make_shared<CallLog>())));
  // 16384 itself still passes, so the limit is inclusive.
  EXPECT_TRUE(render_base_map({0, 0, 1, 1, 16384, 1, kColours}, map, recording_factory(std::make_shared<CallLog>())));
}

}  // namespace
}  // namespace photo_app::map
