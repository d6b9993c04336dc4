#pragma once
// Glyph outlines: the laid-out lines turned into vector paths in layout units
// (y downwards), one path per glyph run, for drawing text on pages and images
// without rasterising it here.

#include <cstdint>
#include <span>
#include <vector>

#include "text_layout/records.h"

namespace text_layout {

struct PathPoint {
  double x = 0;
  double y = 0;
};

struct PathElement {
  enum class Kind : uint8_t { MoveTo, LineTo, QuadTo, CubicTo, Close };
  Kind kind = Kind::MoveTo;
  // MoveTo and LineTo use points[0]; QuadTo the control point then the end;
  // CubicTo both control points then the end.
  PathPoint points[3];
};

struct RunOutline {
  std::vector<PathElement> path;
  uint64_t span = 0;  // the span of the glyph run it came from
};

// One outline per glyph run that draws something, in line order and, within a
// line, in visual order. Synthetic bold is not drawn.
std::vector<RunOutline> glyph_paths(std::span<const TextLine> lines);

}  // namespace text_layout
