// Glyph outlines: the point transform, what draws nothing, and a picture of
// mixed scripts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "text_layout/tests/fixtures.h"
#include "text_layout/tests/render.h"

namespace text_layout::testing {
namespace {

// Builds a line by hand, without layout, so a test sets the exact origin, size and scale that
// glyph_paths sees. The span index 3 is there to be found again in the outline, which
// PointTransform checks.
TextLine one_glyph_line(const FontRef& font, uint32_t glyph, float size, float x, float y, float horizontal_scale = 1) {
  TextLine line;
  GlyphRun run;
  run.font = font;
  run.size = size;
  run.horizontal_scale = horizontal_scale;
  run.span = 3;
  run.glyphs.push_back({0, glyph, x, y, 0});
  line.runs.push_back(run);
  return line;
}

// Starts inside out, so the first point replaces all four edges; a path without points leaves it
// that way.
struct Bounds {
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
};
// Control points count too, so for curves the box can be larger than the ink; for straight-sided
// glyphs it is exact.
Bounds bounds_of(const std::vector<PathElement>& path) {
  Bounds b;
  for (const PathElement& e : path) {
    const int n = e.kind == PathElement::Kind::Close ? 0 : e.kind == PathElement::Kind::CubicTo ? 3 : e.kind == PathElement::Kind::QuadTo ? 2 : 1;
    for (int i = 0; i < n; ++i) {
      b.x0 = std::min(b.x0, e.points[i].x), b.x1 = std::max(b.x1, e.points[i].x);
      b.y0 = std::min(b.y0, e.points[i].y), b.y1 = std::max(b.y1, e.points[i].y);
    }
  }
  return b;
}

TEST(GlyphPaths, PointTransform) {
  FontContext fonts;
  const FontRef font = query_font(fonts, span_of());
  // "A" is the rectangle (50, 0)–(550, 700) in a 1000-unit em.
  const std::vector<TextLine> lines = {one_glyph_line(font, font->face->nominal_glyph('A'), 12, 100, 50)};
  const auto outlines = glyph_paths(lines);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0].span, 3u);
  // The comparisons below use ==, so the scale must be rounded the same way as in glyph_paths. A
  // quotient computed in doubles would differ by far more than the rounding of the sums.
  const double s = double(12.0f / 1000.0f);  // divided in 32 bits, then widened
  size_t points = 0;
  for (const PathElement& e : outlines[0].path) {
    if (e.kind == PathElement::Kind::Close) continue;
    // Only the first point may be a move, so a second contour would fail here as well.
    ASSERT_EQ(e.kind, points == 0 ? PathElement::Kind::MoveTo : PathElement::Kind::LineTo);
    const double px = e.points[0].x, py = e.points[0].y;
    EXPECT_TRUE(px == 100 + s * 50 || px == 100 + s * 550) << px;
    // Font y points up and layout y points down, hence the minus: 50 − 0.012 × 700 = 41.6.
    EXPECT_TRUE(py == 50 || py == 50 - s * 700) << py;
    ++points;
  }
  EXPECT_EQ(points, 5u);  // the move, three sides and the line back to the start
  const Bounds b = bounds_of(outlines[0].path);
  EXPECT_NEAR(b.x1, 106.6, 1e-6);  // the worked value: (500, 700) would be (106, 41.6)
  EXPECT_NEAR(b.y0, 41.6, 1e-6);
  EXPECT_EQ(outlines[0].path.back().kind, PathElement::Kind::Close);
}

// Runs that draw nothing are left out altogether, not returned with an empty path. The cases are a
// run of two spaces, the kNoGlyph marker and a glyph index past the end of the face.
TEST(GlyphPaths, NothingToDraw) {
  FontContext fonts;
  const FontRef font = query_font(fonts, span_of());
  TextLine spaces = one_glyph_line(font, font->face->nominal_glyph(' '), 12, 0, 0);
  spaces.runs[0].glyphs.push_back(spaces.runs[0].glyphs[0]);
  const TextLine box = one_glyph_line(font, kNoGlyph, 12, 0, 0);
  const TextLine outside = one_glyph_line(font, 100000, 12, 0, 0);
  EXPECT_TRUE(glyph_paths(std::vector<TextLine>{spaces, box, outside}).empty());
  EXPECT_TRUE(glyph_paths(std::vector<TextLine>{}).empty());
}

// The glyph stands at x = 20, away from 0, to tell scaling about its own origin from scaling the
// whole line. At size 10 the A spans 20.5 to 25.5, and at half scale 20.25 to 22.75; scaling its
// position too would put the left edge at 10.25.
TEST(GlyphPaths, HorizontalScaleAboutTheOrigin) {
  FontContext fonts;
  const FontRef font = query_font(fonts, span_of());
  const uint32_t a = font->face->nominal_glyph('A');
  const Bounds full = bounds_of(glyph_paths(std::vector<TextLine>{one_glyph_line(font, a, 10, 20, 0)})[0].path);
  const Bounds half = bounds_of(glyph_paths(std::vector<TextLine>{one_glyph_line(font, a, 10, 20, 0, 0.5f)})[0].path);
  EXPECT_NEAR(half.x0 - 20, (full.x0 - 20) / 2, 1e-9);
  EXPECT_NEAR(half.x1 - 20, (full.x1 - 20) / 2, 1e-9);
  EXPECT_EQ(half.y0, full.y0);
  EXPECT_EQ(half.y1, full.y1);
}

TEST(GlyphPaths, SyntheticSlantLeansRight) {
  FontContext fonts;
  TextSpan italic = span_of("LF Variable");
  italic.style = 1;
  const TextLayout layout = layout_text(block_of("a", italic), fonts, 0);
  const auto outlines = glyph_paths(layout.lines);
  ASSERT_EQ(outlines.size(), 1u);
  // The rectangle's top edge (y = −5) stands further right than its bottom (y = 0).
  double top_left = 1e9, bottom_left = 1e9;
  for (const PathElement& e : outlines[0].path) {
    if (e.kind == PathElement::Kind::Close) continue;
    // The smallest x at each height is the left corner, so the two minima compare the ends of the
    // same edge.
    if (std::abs(e.points[0].y) < 1e-9) bottom_left = std::min(bottom_left, e.points[0].x);
    if (e.points[0].y < -1) top_left = std::min(top_left, e.points[0].x);
  }
  // Upright, the two corners share one x, so the whole difference is the slant: 5 × tan 14° ≈
  // 1.247.
  EXPECT_NEAR(top_left - bottom_left, 5 * std::tan(14 * 3.14159265358979 / 180), 1e-6);
}

TEST(GlyphPaths, LinesInOrder) {
  FontContext fonts;
  // The literal is split before the B because B is a hex digit and would otherwise be read as part
  // of the \xA8 escape.
  const TextLayout layout = layout_text(block_of("A\xE2\x80\xA8" "B"), fonts, 0);
  const auto outlines = glyph_paths(layout.lines);
  ASSERT_EQ(outlines.size(), 2u);
  // With y pointing down, the largest y of the first line is its bottom and the smallest of the
  // second is its top.
  EXPECT_LT(bounds_of(outlines[0].path).y1, bounds_of(outlines[1].path).y0);
}

TEST(GlyphPaths, MixedScriptsPicture) {
  FontContext fonts;
  // Latin with a Hungarian accent, Arabic, Chinese, Hebrew and Devanagari in
  // one caption, each script from the face that has it.
  const std::string text =
      "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xE4\xBD\xA0\xE5\xA5\xBD "
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87";
  const TextLayout layout = layout_text(block_of(text, span_of("Helvetica Neue", 24)), fonts, 0.8 * 24);
  const auto outlines = glyph_paths(layout.lines);
  ASSERT_GE(outlines.size(), 5u);
  const char* dir = std::getenv("LF_TEST_OUTPUT_DIR");
  // Without the environment variable the path is empty and render writes no picture; the ink
  // checks below run either way.
  const std::filesystem::path png = dir ? std::filesystem::path(dir) / "text-layout" / "mixed-scripts.png" : "";
  const Raster raster = render(outlines, 720, 40, 1.0, 4, 4, png);
  // Every glyph run draws ink inside its own stretch of the line.
  for (const GlyphRun& run : layout.lines[0].runs) {
    // Glyph indices belong to one face, so the space is looked up in the run's own font.
    if (run.glyphs.empty() || run.glyphs.front().glyph == run.font->face->nominal_glyph(' ')) continue;
    const float x0 = run.glyphs.front().x;
    const float x1 = run.glyphs.back().x + run.glyphs.back().advance;
    // The 4 is the dx given to render. The right end gets one more because int() cuts the fraction
    // off and inked leaves out its end column.
    EXPECT_TRUE(raster.inked(int(x0) + 4, 0, int(x1) + 5, 40)) << run.font->family_name << " at " << x0;
  }
}

}  // namespace
}  // namespace text_layout::testing
