// Primitive shapes as path elements.

#include <algorithm>
#include <cmath>

#include "photo_app/vector/document.h"

namespace photo_app::vector {

// Null means the kind holds no children; an empty layer or group gives a pointer to an empty
// vector instead. The pointer reaches into the node, so it must not outlive it. A clip group's own
// clip outline is not among the children.
const std::vector<NodeRef>* node_children(const VectorNode& node) {
  if (auto* l = std::get_if<LayerData>(&node.kind)) return &l->children;
  if (auto* g = std::get_if<GroupData>(&node.kind)) return &g->children;
  if (auto* c = std::get_if<ClipGroupData>(&node.kind)) return &c->children;
  return nullptr;
}

namespace {

// The arm of a cubic that follows a circular arc of `sweep` radians.
double arc_arm(double sweep) { return 4.0 / 3 * std::tan(sweep / 4); }

// An elliptical arc from angle a0 to a1 as cubics of at most a quarter turn,
// appended from the current point (which must be its start).
void append_arc(Path& out, Point c, double rx, double ry, double a0, double a1) {
  double sweep = a1 - a0;
  // The 1e-9 stops rounding from adding a piece to an exact multiple of a quarter turn: a full
  // turn gives 4 pieces, 100 degrees gives 2. At least one piece keeps the division below defined
  // for a zero sweep.
  int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
  double step = sweep / n, k = arc_arm(step);
  for (int i = 0; i < n; ++i) {
    double t0 = a0 + i * step, t1 = t0 + step;
    Point p0{c.x + rx * std::cos(t0), c.y + ry * std::sin(t0)};
    Point p1{c.x + rx * std::cos(t1), c.y + ry * std::sin(t1)};
    // Derivatives by angle at both ends. A negative sweep makes k negative too, which turns the
    // arms round without a separate case.
    Point d0{-rx * std::sin(t0), ry * std::cos(t0)}, d1{-rx * std::sin(t1), ry * std::cos(t1)};
    out.push_back(PathElement::curve_to(p0 + d0 * k, p1 - d1 * k, p1));
  }
}

Path rectangle_path(const RectangleShape& s) {
  Rect r = s.rect.ordered();
  double limit = std::min(r.width(), r.height()) / 2;
  double rad[4];
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    // std::clamp lets NaN through, so it is replaced first. Half the shorter side as the limit
    // keeps neighbouring corners apart: radius 30 in a 100 × 40 rectangle becomes 20.
    double v = std::isnan(s.corners[i].radius) ? 0 : s.corners[i].radius;
    rad[i] = std::clamp(v, 0.0, std::max(limit, 0.0));
    any = any || rad[i] > 0;
  }
  // A rectangle without width or height also leaves here, since its limit is 0; past this line no
  // edge has zero length, so the divisions below hold.
  if (!any) return rect_path(r);
  // Corner i: its point, and the directions to the previous and next corner.
  const Point corner[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
  Path out;
  for (int i = 0; i < 4; ++i) {
    Point c = corner[i], prev = corner[(i + 3) % 4], next = corner[(i + 1) % 4];
    double rr = rad[i];
    Point din = rr > 0 ? (c - prev) / length(c - prev) : Point{};
    Point dout = rr > 0 ? (next - c) / length(next - c) : Point{};
    // With radius 10 at a top-left corner (0, 0), a is (0, 10) on the incoming edge and b is (10,
    // 0) on the outgoing one. A square corner has both at the corner itself.
    Point a = c - din * rr, b = c + dout * rr;
    out.push_back(i == 0 ? PathElement::move_to(a) : PathElement::line_to(a));
    if (rr <= 0) continue;
    double k = arc_arm(M_PI / 2) * rr;
    switch (static_cast<CornerStyle>(s.corners[i].style)) {
      case CornerStyle::InvertedRound:
        // A quarter circle centred on the corner, bowing inwards.
        out.push_back(PathElement::curve_to(a + dout * k, b - din * k, b));
        break;
      case CornerStyle::Chamfer: out.push_back(PathElement::line_to(b)); break;
      default: out.push_back(PathElement::curve_to(a + din * k, b - dout * k, b)); break;
    }
  }
  out.push_back(PathElement::close());
  return out;
}

Path ellipse_path(const EllipseShape& s) {
  Rect r = s.bounds.ordered();
  Point c{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
  double rx = r.width() / 2, ry = r.height() / 2;
  Path out;
  if (s.arc) {
    double a0 = s.arc->first, a1 = s.arc->second, sweep = a1 - a0;
    // A sweep of nearly zero, of a full turn or more, or of NaN falls through to the whole
    // ellipse.
    if (std::fabs(sweep) > 1e-9 && std::fabs(sweep) < 2 * M_PI) {
      out.push_back(PathElement::move_to(c));
      out.push_back(PathElement::line_to({c.x + rx * std::cos(a0), c.y + ry * std::sin(a0)}));
      append_arc(out, c, rx, ry, a0, a1);
      out.push_back(PathElement::close());
      return out;
    }
  }
  // Angle 0 is where append_arc expects the current point to be.
  out.push_back(PathElement::move_to({c.x + rx, c.y}));
  append_arc(out, c, rx, ry, 0, 2 * M_PI);
  out.push_back(PathElement::close());
  return out;
}

// A closed polygon through `points`, each corner rounded by `radius` where
// above 0 (never more than half of either neighbouring edge allows).
Path rounded_polygon(const std::vector<Point>& pts, double radius) {
  Path out;
  size_t n = pts.size();
  if (!(radius > 0)) {
    for (size_t i = 0; i < n; ++i) out.push_back(i ? PathElement::line_to(pts[i]) : PathElement::move_to(pts[i]));
    out.push_back(PathElement::close());
    return out;
  }
  for (size_t i = 0; i < n; ++i) {
    Point v = pts[i], prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
    double lin = length(v - prev), lout = length(next - v);
    // A repeated point has no direction; its cut becomes 0 below, so the corner collapses onto the
    // point.
    Point din = lin > 0 ? (v - prev) / lin : Point{}, dout = lout > 0 ? (next - v) / lout : Point{};
    double turn = std::acos(std::clamp(dot(din, dout), -1.0, 1.0));  // exterior angle
    double cut = radius * std::tan(turn / 2);
    cut = std::min({cut, lin / 2, lout / 2});
    // The radius that fits the limited cut, so the arc still touches both edges. A triangle of
    // side 30 with radius 10 wants a cut of 17.3, gets 15, and so is rounded by 8.66.
    double rr = turn > 1e-12 ? cut / std::tan(turn / 2) : 0;
    Point a = v - din * cut, b = v + dout * cut;
    out.push_back(i ? PathElement::line_to(a) : PathElement::move_to(a));
    double k = arc_arm(turn) * rr;
    out.push_back(PathElement::curve_to(a + din * k, b - dout * k, b));
  }
  out.push_back(PathElement::close());
  return out;
}

Path polygon_path(const PolygonShape& s) {
  uint32_t n = std::clamp<uint32_t>(s.sides, 3, 1000);
  std::vector<Point> pts(n);
  for (uint32_t i = 0; i < n; ++i) {
    // The quarter turn back puts the first vertex at the smallest y, which is the top where y
    // grows downwards.
    double a = s.rotation - M_PI / 2 + 2 * M_PI * i / n;
    pts[i] = {s.centre.x + s.radius * std::cos(a), s.centre.y + s.radius * std::sin(a)};
  }
  return rounded_polygon(pts, s.corner_radius);
}

Path star_path(const StarShape& s) {
  uint32_t n = std::clamp<uint32_t>(s.points, 3, 1000);
  std::vector<Point> pts(2 * n);
  for (uint32_t i = 0; i < 2 * n; ++i) {
    double a = s.rotation - M_PI / 2 + M_PI * i / n;
    double r = i % 2 ? s.inner_radius : s.outer_radius;
    pts[i] = {s.centre.x + r * std::cos(a), s.centre.y + r * std::sin(a)};
  }
  return rounded_polygon(pts, 0);
}

Path arc_path(const ArcShape& s) {
  // The quarter arc bends towards this corner of the box spanned by start and end. From (0, 0) to
  // (10, 10) with bulge 0 it is (10, 0), and the opposite corner (0, 10) is the ellipse's centre,
  // used to close the wedge.
  Point corner = s.bulge == 0 ? Point{s.end.x, s.start.y} : Point{s.start.x, s.end.y};
  Point opposite = s.bulge == 0 ? Point{s.start.x, s.end.y} : Point{s.end.x, s.start.y};
  double k = arc_arm(M_PI / 2);
  Path out = {PathElement::move_to(s.start),
              PathElement::curve_to(s.start + (corner - s.start) * k, s.end + (corner - s.end) * k, s.end)};
  if (s.closed) {
    out.push_back(PathElement::line_to(opposite));
    out.push_back(PathElement::close());
  }
  return out;
}

Path spiral_path(const SpiralShape& s) {
  double decay = std::isfinite(s.decay) ? std::clamp(s.decay, 0.05, 0.999) : 0.8;
  uint32_t n = std::clamp<uint32_t>(s.segments, 1, 1000);
  double dir = s.clockwise ? -1 : 1;
  double k = arc_arm(M_PI / 2);
  double r = s.start_radius, a = 0;
  auto at = [&](double radius, double angle) {
    return Point{s.centre.x + radius * std::cos(angle), s.centre.y + radius * std::sin(angle)};
  };
  Path out = {PathElement::move_to(at(r, a))};
  for (uint32_t i = 0; i < n; ++i) {
    double r1 = r * decay, a1 = a + dir * M_PI / 2;
    Point p0 = at(r, a), p1 = at(r1, a1);
    Point t0 = Point{-std::sin(a), std::cos(a)} * dir, t1 = Point{-std::sin(a1), std::cos(a1)} * dir;
    // The end arm k * r1 equals the next piece's start arm, and the tangents agree, so quarter
    // turns join smoothly. Radius 100 with decay 0.8 goes 100, 80, 64.
    out.push_back(PathElement::curve_to(p0 + t0 * (k * r), p1 - t1 * (k * r1), p1));
    r = r1;
    a = a1;
  }
  return out;
}

}  // namespace

// The visitor has one overload per shape, so a new alternative in ShapeKind does not compile until
// it is handled here. Lines, spirals and unclosed arcs give open paths.
Path shape_to_path(const ShapeKind& shape) {
  struct Visitor {
    Path operator()(const RectangleShape& s) const { return rectangle_path(s); }
    Path operator()(const EllipseShape& s) const { return ellipse_path(s); }
    Path operator()(const PolygonShape& s) const { return polygon_path(s); }
    Path operator()(const StarShape& s) const { return star_path(s); }
    Path operator()(const LineShape& s) const { return {PathElement::move_to(s.start), PathElement::line_to(s.end)}; }
    Path operator()(const ArcShape& s) const { return arc_path(s); }
    Path operator()(const SpiralShape& s) const { return spiral_path(s); }
  };
  return std::visit(Visitor{}, shape);
}

}  // namespace photo_app::vector
