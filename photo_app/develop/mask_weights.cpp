/*
 * Turns a mask area into weights by picking the overload for its kind: a smooth ramp for linear
 * and radial areas, a bilinear grid look-up for brush and detected ones. mask_weight_plane sends
 * each output pixel's centre through OutputMapper and weighs the source point it gets.
 */
#include "photo_app/develop/mask_weights.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "photo_app/develop/parallel.h"

namespace photo_app::develop {

namespace {

float weight(const masks::ResolvedLinear& a, double x, double y) {
  // The weight is 1 at the origin and behind it, and falls to 0 where the projection reaches
  // length_sq; t = 0.25 gives 0.84375.
  const double t = std::clamp(((x - a.origin.x) * a.direction.x + (y - a.origin.y) * a.direction.y) / a.length_sq,
                              0.0, 1.0);
  return float(1.0 - t * t * (3.0 - 2.0 * t));
}

float weight(const masks::ResolvedRadial& a, double x, double y) {
  // The factor 0.999 keeps e below 1 at feather 0, so the ramp runs from 0.999 to 1 of the radius
  // and 1 - e is not zero.
  const float e = float(1.0 - a.feather) * 0.999f;
  const double dx = (x - a.centre.x) / a.radii.x, dy = (y - a.centre.y) / a.radii.y;
  const double delta = std::sqrt(dx * dx + dy * dy);
  if (e >= 1.0f) return delta < 0.99999997 ? 1.0f : 0.0f;
  const double t = std::clamp((delta - e) / (1.0 - e), 0.0, 1.0);
  return float(1.0 - t * t * (3.0 - 2.0 * t));
}

// Bilinear look-up in a row-major grid at a position already in cell units.
template <class T, class Scale>
float bilinear(const std::vector<T>& cells, uint32_t w, uint32_t h, double gx, double gy, Scale to_unit) {
  // Positions past the border take the edge cell's value. w and h must be at least 1, as w - 1
  // would wrap, and gx must not be NaN.
  gx = std::clamp(gx, 0.0, double(w - 1));
  gy = std::clamp(gy, 0.0, double(h - 1));
  const uint32_t x0 = uint32_t(gx), y0 = uint32_t(gy);
  const uint32_t x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const double tx = gx - x0, ty = gy - y0;
  auto at = [&](uint32_t cx, uint32_t cy) { return double(to_unit(cells[size_t(cy) * w + cx])); };
  const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
  const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
  return float(top + (bottom - top) * ty);
}

float weight(const masks::ResolvedBrush& a, double x, double y) {
  if (a.grid.empty()) return 0.0f;
  // Cell values sit at cell centres, hence the 0.5: at scale 0.25, x = 2 falls on cell 0.
  return bilinear(a.grid, a.grid_width, a.grid_height, x * a.scale - 0.5, y * a.scale - 0.5,
                  [](float v) { return v; });
}

float weight(const masks::ResolvedDetected& a, double x, double y) {
  if (a.coverage.empty()) return 0.0f;
  return bilinear(a.coverage, a.mask_width, a.mask_height, x * a.scale.x - 0.5, y * a.scale.y - 0.5,
                  [](uint8_t v) { return float(v) / 255.0f; });
}

}  // namespace

float mask_weight_at(const masks::ResolvedArea& area, double x, double y) {
  return std::visit([&](const auto& a) { return weight(a, x, y); }, area);
}

Plane mask_weight_plane(const Geometry& geometry, const masks::ResolvedArea& area, bool invert, float strength,
                        uint32_t width, uint32_t height, PlanePool* pool) {
  Plane plane = take_plane(pool, size_t(width) * height);
  const OutputMapper map(geometry);
  std::visit(
      [&](const auto& a) {
        parallel_rows(height, [&](size_t j) {
          float* out = plane.data() + j * width;
          const double v = (double(j) + 0.5) / height;
          for (uint32_t i = 0; i < width; ++i) {
            const Point p = map((double(i) + 0.5) / width, v);
            // A point with no source counts as 0 before inversion, so an inverted mask gives it
            // full strength.
            const float w = std::isfinite(p.x) && std::isfinite(p.y) ? weight(a, p.x, p.y) : 0.0f;
            out[i] = (invert ? 1.0f - w : w) * strength;
          }
        });
      },
      area);
  return plane;
}

}  // namespace photo_app::develop
