/*
 * Turns positioned glyphs into vector paths by having each font face draw into a sink that scales,
 * slants and moves the points as they arrive. One sink serves a whole glyph run, since size,
 * stretch and slant are the same throughout, and it is placed anew before each glyph.
 */
#include "text_layout/outlines.h"

#include <cmath>
#include <numbers>

#include "text_layout/font.h"

namespace text_layout {

namespace {

// Maps font units (y up) to layout units (y down) at one glyph's origin.
class PathBuilder final : public OutlineSink {
 public:
  // The factors a and d scale x and y, and c adds a share of the font's y to x for the slant. The
  // path is held by reference and must outlive the builder.
  PathBuilder(std::vector<PathElement>& path, double a, double c, double d) : path_(path), a_(a), c_(c), d_(d) {}

  void place(double x, double y) { e_ = x, f_ = y; }

  void move_to(float x, float y) override { add(PathElement::Kind::MoveTo, {map(x, y)}); }
  void line_to(float x, float y) override { add(PathElement::Kind::LineTo, {map(x, y)}); }
  void quad_to(float cx, float cy, float x, float y) override {
    add(PathElement::Kind::QuadTo, {map(cx, cy), map(x, y)});
  }
  void cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y) override {
    add(PathElement::Kind::CubicTo, {map(c1x, c1y), map(c2x, c2y), map(x, y)});
  }
  void close() override { add(PathElement::Kind::Close, {}); }

 private:
  // At size 20 with 1000 units per em the scale is 0.02, so the point (500, 700) of an unslanted
  // glyph placed at (100, 50) lands at (110, 36).
  PathPoint map(float px, float py) const { return {a_ * px + c_ * py + e_, d_ * py + f_}; }
  // Takes at most three points, the room an element has; a cubic uses all of them.
  void add(PathElement::Kind kind, std::initializer_list<PathPoint> points) {
    PathElement element;
    element.kind = kind;
    size_t i = 0;
    for (const PathPoint& p : points) element.points[i++] = p;
    path_.push_back(element);
  }

  std::vector<PathElement>& path_;
  double a_, c_, d_;
  double e_ = 0, f_ = 0;
};

}  // namespace

std::vector<RunOutline> glyph_paths(std::span<const TextLine> lines) {
  std::vector<RunOutline> outlines;
  for (const TextLine& line : lines) {
    for (const GlyphRun& run : line.runs) {
      if (run.glyphs.empty() || !run.font || !run.font->face) continue;
      const double s = double(run.size / run.font->units_per_em);
      const double h = double(run.horizontal_scale);
      // A synthetic slant leans the tops of the glyphs to the right.
      const double t = run.font->skew ? std::tan(double(*run.font->skew) * std::numbers::pi / 180.0) : 0.0;
      RunOutline outline;
      outline.span = run.span;
      outline.path.reserve(run.glyphs.size() * 16);
      PathBuilder builder(outline.path, s * h, s * t, -s);
      for (const PositionedGlyph& g : run.glyphs) {
        // Inline boxes carry this glyph: they take up room on the line but have nothing to draw.
        if (g.glyph == kNoGlyph) continue;
        builder.place(double(g.x), double(g.y));
        run.font->face->draw_outline(g.glyph, builder);
      }
      // Runs that drew nothing are left out, so outlines cannot be matched to runs by index; the
      // span number links them back.
      if (!outline.path.empty()) outlines.push_back(std::move(outline));
    }
  }
  return outlines;
}

}  // namespace text_layout
