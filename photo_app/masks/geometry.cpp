/*
 * Turns resolution-free areas into pixel geometry for one image size. resolve_area picks the kind:
 * gradients become points and lengths in pixels, a detected mask is unpacked, and brush strokes go
 * to rasterize_strokes. That function lays a coarse coverage grid over the image, walks each
 * stroke's segments and stamps overlapping round dabs through paint_dab. Strokes apply in list
 * order, so an erasing stroke affects only what was painted before it.
 */
#include "photo_app/masks/geometry.h"

#include <algorithm>
#include <cmath>

#include "photo_app/masks/pack.h"

namespace photo_app::masks {

namespace {

// Rounds up to a side from 1 to the 32-bit maximum. The limits are tested before the cast because
// converting an out-of-range double to an integer is undefined.
uint32_t grid_side(double cells) {
  const double c = std::ceil(cells);
  if (!(c > 1.0)) return 1;  // also NaN
  if (c >= 4294967295.0) return 4294967295u;
  return uint32_t(c);
}

// Adds (or erases) one dab to the grid at a centre in cell units.
void paint_dab(ResolvedBrush& brush, double cx, double cy, double r, float hardness, float strength, double unit,
               bool erase) {
  const double right = std::ceil(cx + r), bottom = std::ceil(cy + r);
  if (!(right >= 0.0 && bottom >= 0.0)) return;  // also NaN
  // Clip in doubles first, so far-off centres convert without overflow.
  const double gw = brush.grid_width, gh = brush.grid_height;
  // A dab wholly past the right or bottom edge clamps to the grid size here, which leaves the
  // loops below empty.
  const int64_t i0 = int64_t(std::clamp(std::floor(cx - r), 0.0, gw));
  const int64_t j0 = int64_t(std::clamp(std::floor(cy - r), 0.0, gh));
  const int64_t i1 = int64_t(std::min(right, gw));
  const int64_t j1 = int64_t(std::min(bottom, gh));
  for (int64_t j = j0; j < j1; ++j) {
    float* row = brush.grid.data() + size_t(j) * brush.grid_width;
    for (int64_t i = i0; i < i1; ++i) {
      // Distance is measured from the cell's centre, hence the 0.5, and then divided by the radius
      // so that 1 is the dab's rim.
      const double dx = i + 0.5 - cx, dy = j + 0.5 - cy;
      const double d = std::sqrt(dx * dx + dy * dy) / unit;
      if (!(d < 1.0)) continue;
      float w;
      if (hardness >= 1.0f) {
        w = d < 0.9999999701976776 ? 1.0f : 0.0f;
      } else {
        // Full weight up to the hardness radius, then a smooth fall to 0 at the rim. With hardness
        // 0.5 and d = 0.75, t is 0.5 and w is 0.5. The branch above keeps the divisor from being
        // zero.
        const float t = std::clamp((float(d) - hardness) / (1.0f - hardness), 0.0f, 1.0f);
        w = 1.0f - t * t * (3.0f - 2.0f * t);
      }
      float& c = row[i];
      // Painting closes a share of the gap to 1, so overlapping dabs build up without passing it:
      // two at weight 0.5 give 0.5, then 0.75. Erasing removes the same share of what is there.
      c = erase ? c * (1.0f - w * strength) : c + (1.0f - c) * w * strength;
    }
  }
}

}  // namespace

ResolvedBrush rasterize_strokes(const std::vector<Stroke>& strokes, double width, double height) {
  ResolvedBrush brush;
  const double L = std::max(width, height);
  // The long side gets 768 cells whatever the image size: 3072 × 2048 gives scale 0.25 and a grid
  // of 768 × 512. The lower bound of 1 avoids dividing by zero for an empty image.
  brush.scale = 768.0 / std::max(L, 1.0);
  brush.grid_width = grid_side(width * brush.scale);
  brush.grid_height = grid_side(height * brush.scale);
  brush.grid.assign(size_t(brush.grid_width) * brush.grid_height, 0.0f);
  for (const Stroke& stroke : strokes) {
    if (stroke.points.empty()) continue;
    // Size is the dab's diameter as a fraction of the long side; 0.1 gives a radius of 38.4 cells
    // and a dab every 9.6 cells. The half-cell minimum spacing keeps tiny brushes from needing
    // huge numbers of dabs.
    const double r = double(stroke.size) * L * 0.5 * brush.scale;
    const double spacing = std::max(r * 0.25, 0.5);
    // The factor 0.999 leaves a thin soft rim even at feather 0, so the falloff in paint_dab still
    // has a width to divide by.
    const float hardness = float(1.0 - double(stroke.feather) / 100.0) * 0.999f;
    const float strength = stroke.flow / 100.0f;
    const double unit = std::max(r, 1e-6);
    auto cell = [&](const Point& p) { return Vec2{p.x * width * brush.scale, p.y * height * brush.scale}; };
    for (size_t k = 0; k + 1 < stroke.points.size(); ++k) {
      const Vec2 p = cell(stroke.points[k]), q = cell(stroke.points[k + 1]);
      const double len = std::hypot(q.x - p.x, q.y - p.y);
      const double steps = std::max(std::ceil(len / spacing), 1.0);
      // A non-finite point gives no dabs rather than an endless loop.
      if (!std::isfinite(steps)) continue;
      const int64_t n = int64_t(std::min(steps, 1e7));
      for (int64_t s = 0; s < n; ++s) {
        // f stops short of 1 because the next segment starts at this one's end; stamping both
        // would paint the joint twice.
        const double f = double(s) / double(n);
        paint_dab(brush, p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, r, hardness, strength, unit, stroke.erase);
      }
    }
    // The loop above leaves out the final point, so it is stamped here. For a stroke of one point
    // this is the only dab.
    const Vec2 last = cell(stroke.points.back());
    paint_dab(brush, last.x, last.y, r, hardness, strength, unit, stroke.erase);
  }
  return brush;
}

ResolvedArea resolve_area(const Area& area, double width, double height) {
  const double L = std::max(width, height);
  if (const auto* a = area.get<Area::Linear>()) {
    ResolvedLinear out;
    out.origin = {a->x0 * width, a->y0 * height};
    out.direction = {a->x1 * width - a->x0 * width, a->y1 * height - a->y0 * height};
    const double s = out.direction.x * out.direction.x + out.direction.y * out.direction.y;
    out.length_sq = s > 1e-9 ? s : 1e-9;
    return out;
  }
  if (const auto* a = area.get<Area::Radial>()) {
    ResolvedRadial out;
    out.centre = {a->cx * width, a->cy * height};
    // Both radii scale by the long side, so equal rx and ry give a circle on a non-square image
    // too. The comparisons below also replace NaN with the minimum.
    const double rx = a->rx * L, ry = a->ry * L;
    out.radii = {rx >= 1e-6 ? rx : 1e-6, ry >= 1e-6 ? ry : 1e-6};
    out.feather = a->feather / 100.0;
    return out;
  }
  if (const auto* a = area.get<Area::Brush>()) return rasterize_strokes(a->strokes, width, height);
  const auto& d = *area.get<Area::Detected>();
  ResolvedDetected out;
  if (auto bitmap = unpack_mask(d.width, d.height, d.coverage); bitmap.ok()) {
    out.coverage = std::move(bitmap.value());
    out.mask_width = d.width;
    out.mask_height = d.height;
  } else {
    out.coverage.assign(1, 0);
    out.mask_width = out.mask_height = 1;
  }
  // Maps image pixels to bitmap cells: a mask 512 wide over an image 4096 wide gives 0.125.
  out.scale = {out.mask_width / std::max(width, 1.0), out.mask_height / std::max(height, 1.0)};
  return out;
}

}  // namespace photo_app::masks
