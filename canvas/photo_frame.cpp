/*
 * Converts between source fractions and photo units, passing through source pixels and frame
 * fractions around the geometry's mapping. The conversions dereference geometry, so check
 * rendered() first.
 */
#include "canvas/photo_frame.h"

#include <algorithm>
#include <cmath>

namespace canvas {

namespace pd = photo_app::develop;

Point PhotoFrame::from_source(double fx, double fy) const {
  const pd::Point f = pd::map_source_point(*geometry, fx * full_width, fy * full_height);
  return {f.x * width, f.y * height};
}

Point PhotoFrame::to_source(Point p) const {
  const pd::Point s = pd::map_output_point(*geometry, p.x / width, p.y / height);
  return {s.x / full_width, s.y / full_height};
}

double PhotoFrame::units_per_source_pixel() const {
  const double larger = std::max(geometry->output_width(), geometry->output_height());
  // The floor of 1 keeps the division below from dividing by zero.
  const double G = std::max(std::round(larger), 1.0);
  return std::max(width, height) / G;
}

}  // namespace canvas
