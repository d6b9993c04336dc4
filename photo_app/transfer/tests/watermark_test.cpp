/*
 * Checks the watermark from the bottom up: first the coverage of hand-made rectangles, then the
 * collecting of polylines, then whole watermarks on plain grey images. The drawing tests do not
 * compare pictures. They measure the box of changed pixels and the extreme values, with tolerances
 * of a pixel or two because glyph shapes depend on the font.
 */
#include "photo_app/transfer/watermark.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "photo_app/transfer/text_outline.h"

namespace photo_app::transfer {
namespace {

// One polyline without a repeated first point, since the rasteriser closes it. The two orders run
// round the same rectangle in opposite directions, so their windings have opposite signs.
std::vector<Polyline> rect(double x0, double y0, double x1, double y1, bool clockwise = true) {
  if (clockwise) return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
  return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}};
}

TEST(RasterizeOutline, EdgesOnPixelBoundariesCoverWholePixels) {
  const auto coverage = rasterize_outline(rect(1, 1, 3, 2), {0, 0, 4, 3});
  const std::vector<float> expected = {0, 0, 0, 0,  //
                                       0, 1, 1, 0,  //
                                       0, 0, 0, 0};
  EXPECT_EQ(coverage, expected);
}

TEST(RasterizeOutline, PartialCoverageAndTheBoxOrigin) {
  // Half a pixel wide, offset by the box's own corner.
  const auto coverage = rasterize_outline(rect(10.25, 20, 10.75, 21), {10, 20, 2, 1});
  ASSERT_EQ(coverage.size(), 2u);
  EXPECT_FLOAT_EQ(coverage[0], 0.5f);
  EXPECT_FLOAT_EQ(coverage[1], 0.0f);
}

TEST(RasterizeOutline, OverlapsAreFilledOnce) {
  auto twice = rect(0, 0, 3, 3);
  const auto again = rect(0.5, 0.5, 4, 4);
  twice.insert(twice.end(), again.begin(), again.end());
  const auto coverage = rasterize_outline(twice, {0, 0, 4, 4});
  EXPECT_FLOAT_EQ(*std::max_element(coverage.begin(), coverage.end()), 1.0f);
  EXPECT_FLOAT_EQ(coverage[1 * 4 + 1], 1.0f) << "where both lie, covered once";
  EXPECT_FLOAT_EQ(coverage[0], 1.0f);
  EXPECT_FLOAT_EQ(coverage[3 * 4 + 3], 1.0f);

  // Opposite windings cancel where they meet (non-zero rule).
  auto hole = rect(0, 0, 4, 4);
  const auto inner = rect(1, 1, 3, 3, false);
  hole.insert(hole.end(), inner.begin(), inner.end());
  const auto holed = rasterize_outline(hole, {0, 0, 4, 4});
  EXPECT_FLOAT_EQ(holed[1 * 4 + 1], 0.0f);
  EXPECT_FLOAT_EQ(holed[0], 1.0f);
}

TEST(RasterizeOutline, UnusableSegmentsAreDropped) {
  // Both edges that touch the infinite point are left out, and a polyline of one point has no
  // edges. The one edge left opens a span that is never closed, which must not produce negative
  // coverage.
  std::vector<Polyline> lines = {{{0, 0}, {std::numeric_limits<double>::infinity(), 1}, {0, 2}}, {{5, 5}}};
  const auto coverage = rasterize_outline(lines, {0, 0, 3, 3});
  for (float c : coverage) EXPECT_GE(c, 0.0f);
  EXPECT_TRUE(rasterize_outline({}, {0, 0, 0, 5}).empty());
}

TEST(AddFlattenedElement, StartsAndExtendsPolylines) {
  std::vector<Polyline> lines;
  // A line with no move before it starts a polyline of its own. The close and the curve further
  // down add nothing, which leaves two polylines.
  add_flattened_element(lines, vector::PathElement::line_to({1, 1}));
  add_flattened_element(lines, vector::PathElement::move_to({2, 2}));
  add_flattened_element(lines, vector::PathElement::line_to({3, 2}));
  add_flattened_element(lines, vector::PathElement::close());
  add_flattened_element(lines, vector::PathElement::quad_to({0, 0}, {1, 1}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Polyline{{1, 1}}));
  EXPECT_EQ(lines[1], (Polyline{{2, 2}, {3, 2}}));
}

// The bounding box of the pixels a drawing changed.
struct Changed {
  // The starting values describe an empty box, so x1 is still −1 when no pixel changed; the tests
  // use that as their sign that nothing was drawn.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  float brightest = 0, darkest = 1;
};

Changed changed(const imaging::FloatImage& image, float base) {
  Changed c;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      // The first channel is enough, because the images are grey and both the shadow and the text
      // are neutral.
      const float v = image.row(y)[x * 3];
      if (v != base) {
        c.x0 = std::min(c.x0, int(x)), c.y0 = std::min(c.y0, int(y));
        c.x1 = std::max(c.x1, int(x)), c.y1 = std::max(c.y1, int(y));
      }
      c.brightest = std::max(c.brightest, v);
      c.darkest = std::min(c.darkest, v);
    }
  return c;
}

imaging::FloatImage grey(uint32_t w, uint32_t h, float v) {
  imaging::FloatImage image(w, h);
  std::fill(image.pixels.begin(), image.pixels.end(), v);
  return image;
}

class WatermarkDrawing : public ::testing::Test {
 protected:
  text_layout::FontContext fonts;
};

TEST_F(WatermarkDrawing, CornersSizeAndShadow) {
  imaging::FloatImage image = grey(600, 400, 0.5f);
  // The shorter side is 400, so size 10 gives a font of 40 pixels, a margin of 12 and a shadow
  // offset of 1.6.
  store::Watermark mark{"Orvek", store::Corner::BottomRight, 10, 100};
  draw_watermark(image, mark, fonts);
  const Changed c = changed(image, 0.5f);
  ASSERT_GE(c.x1, 0) << "something was drawn";
  const double m = 0.03 * 400;
  // x1 is the last changed column, so one is added to get the edge: 600 − 12 + 1.6 = 589.6.
  EXPECT_NEAR(c.x1 + 1, 600 - m + 0.04 * 40, 2.5) << "the shadow reaches past the text by its offset";
  EXPECT_NEAR(c.y1 + 1, 400 - m + 0.04 * 40, 2.5);
  EXPECT_GT(c.x0, 300);
  EXPECT_FLOAT_EQ(c.brightest, 1.0f) << "fully covered text pixels are white at full opacity";
  // Black at 45 per cent over 0.5 leaves 0.5 × 0.55 = 0.275.
  EXPECT_GE(c.darkest, 0.5f * 0.55f - 1e-4f) << "the shadow darkens by at most 45 per cent";

  imaging::FloatImage top_left = grey(600, 400, 0.5f);
  mark.corner = store::Corner::TopLeft;
  draw_watermark(top_left, mark, fonts);
  const Changed t = changed(top_left, 0.5f);
  // The white text is drawn without an offset, so here it, not the shadow, sets the upper left
  // limit.
  EXPECT_NEAR(t.x0, m, 1.5);
  EXPECT_NEAR(t.y0, m, 1.5);
}

TEST_F(WatermarkDrawing, CentreAndOpacity) {
  // On black, a fully covered text pixel becomes 0 + (1 − 0) × 0.05, so its value is the opacity
  // itself.
  imaging::FloatImage image = grey(500, 500, 0.0f);
  draw_watermark(image, {"HHHH", store::Corner::Center, 8, 5}, fonts);
  const Changed c = changed(image, 0.0f);
  ASSERT_GE(c.x1, 0);
  // The text's box is centred; the shadow adds its offset on the right and below.
  const double shadow = 0.04 * 40;
  EXPECT_NEAR((c.x0 + c.x1 + 1) / 2.0, 250 + shadow / 2, 1.5);
  EXPECT_NEAR((c.y0 + c.y1 + 1) / 2.0, 250 + shadow / 2, 1.5);
  EXPECT_LE(c.brightest, 0.05f + 1e-6f) << "5 per cent opacity adds at most 5 per cent towards white";
}

TEST_F(WatermarkDrawing, SmallestFontAndTextWiderThanTheImage) {
  // 1 per cent of 200 would be 2 pixels: the font is 6 pixels.
  imaging::FloatImage small = grey(300, 200, 0.2f);
  draw_watermark(small, {"Hxg", store::Corner::TopLeft, 1, 100}, fonts);
  const Changed c = changed(small, 0.2f);
  ASSERT_GE(c.y1, 0);
  // The expected height comes from the same outline at 6 pixels, so the check holds whichever font
  // is found.
  const vector::Path six = text_outline("Hxg", 6, fonts);
  const double h = vector::tight_bounds(six)->height();
  EXPECT_NEAR(c.y1 - c.y0 + 1, h + 0.04 * 6, 2.0);

  imaging::FloatImage narrow = grey(40, 30, 0.2f);
  // The font is 30 per cent of 30, so 9 pixels, and the long text runs far past the 40 columns; 39
  // is the last of them.
  draw_watermark(narrow, {"a very long watermark text", store::Corner::TopLeft, 30, 100}, fonts);
  EXPECT_EQ(changed(narrow, 0.2f).x1, 39) << "cut off at the image edge";

  imaging::FloatImage blank = grey(50, 50, 0.2f);
  // A zero-width space is text that is not empty but has nothing to draw.
  draw_watermark(blank, {"\u200b", store::Corner::Center, 10, 100}, fonts);
  EXPECT_EQ(changed(blank, 0.2f).x1, -1) << "text without outlines draws nothing";
}

}  // namespace
}  // namespace photo_app::transfer
