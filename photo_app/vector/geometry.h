#pragma once
// The 2D curve kernel of the vector scene: points, affine transforms, paths of
// lines, quadratics and cubics, their segments, bounds, flattening, arc length,
// circles as cubic arcs and the simplification of a path by curve fitting.

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace photo_app::vector {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(Point, Point) = default;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator-(Point a) { return {-a.x, -a.y}; }
inline Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
inline Point operator*(double s, Point a) { return {a.x * s, a.y * s}; }
inline Point operator/(Point a, double s) { return {a.x / s, a.y / s}; }
inline double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
inline double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
// Plain sqrt: path coordinates are bounded far below where squares overflow.
inline double length(Point a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Point lerp(Point a, Point b, double t) { return a + (b - a) * t; }
inline bool is_finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Maps (x, y) to (a·x + c·y + e, b·x + d·y + f).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // The linear part only, for vectors.
  Point apply_vector(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  double determinant() const { return a * d - b * c; }
  // √|det|: how much the transform scales lengths on average.
  double scale_factor() const { return std::sqrt(std::fabs(determinant())); }
  std::optional<Affine> inverse() const;

  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  friend bool operator==(const Affine&, const Affine&) = default;
};

// The transform that applies `second` first and then `first`.
Affine compose_affine(const Affine& first, const Affine& second);

enum class FillRule : uint8_t { NonZero = 0, EvenOdd = 1 };
// A stored fill-rule byte: 1 is even-odd, anything else non-zero.
inline FillRule fill_rule_from_byte(uint8_t byte) { return byte == 1 ? FillRule::EvenOdd : FillRule::NonZero; }

enum class ElementKind : uint8_t { MoveTo, LineTo, QuadTo, CurveTo, Close };

// One drawing element. Move and line use p[0]; a quadratic has its control
// point in p[0] and its end in p[1]; a cubic its controls in p[0], p[1] and
// its end in p[2].
struct PathElement {
  ElementKind kind = ElementKind::MoveTo;
  Point p[3];

  static PathElement move_to(Point p) { return {ElementKind::MoveTo, {p, {}, {}}}; }
  static PathElement line_to(Point p) { return {ElementKind::LineTo, {p, {}, {}}}; }
  static PathElement quad_to(Point c, Point p) { return {ElementKind::QuadTo, {c, p, {}}}; }
  static PathElement curve_to(Point c1, Point c2, Point p) { return {ElementKind::CurveTo, {c1, c2, p}}; }
  static PathElement close() { return {ElementKind::Close, {}}; }

  int point_count() const {
    switch (kind) {
      case ElementKind::MoveTo:
      case ElementKind::LineTo: return 1;
      case ElementKind::QuadTo: return 2;
      case ElementKind::CurveTo: return 3;
      case ElementKind::Close: return 0;
    }
    return 0;
  }
  Point end_point() const { return p[point_count() - 1]; }  // not for Close
  friend bool operator==(const PathElement& x, const PathElement& y);
};

using Path = std::vector<PathElement>;

// A rectangle by two corners; most operations want x0 ≤ x1 and y0 ≤ y1.
struct Rect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
  Rect ordered() const { return {std::fmin(x0, x1), std::fmin(y0, y1), std::fmax(x0, x1), std::fmax(y0, y1)}; }
  Rect grown(double g) const { return {x0 - g, y0 - g, x1 + g, y1 + g}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The closed path (x0, y0) → (x1, y0) → (x1, y1) → (x0, y1).
Path rect_path(const Rect& r);
Path transform_path(const Path& path, const Affine& t);
// The box of four transformed corners.
Rect transform_rect(const Rect& r, const Affine& t);

enum class SegmentKind : uint8_t { Line, Quad, Cubic };

// A Bézier segment: p[0] start; a line ends at p[1]; a quadratic has control
// p[1] and end p[2]; a cubic controls p[1], p[2] and end p[3].
struct Segment {
  SegmentKind kind = SegmentKind::Line;
  Point p[4];

  static Segment line(Point a, Point b) { return {SegmentKind::Line, {a, b, {}, {}}}; }
  static Segment quad(Point a, Point c, Point b) { return {SegmentKind::Quad, {a, c, b, {}}}; }
  static Segment cubic(Point a, Point c1, Point c2, Point b) { return {SegmentKind::Cubic, {a, c1, c2, b}}; }

  Point start() const { return p[0]; }
  Point end() const { return p[kind == SegmentKind::Line ? 1 : kind == SegmentKind::Quad ? 2 : 3]; }
  Point eval(double t) const;
  Point derivative(double t) const;
  // The same curve as a cubic (a quadratic raised, a line with thirds).
  Segment to_cubic() const;
  // The part between parameters t0 and t1.
  Segment subrange(double t0, double t1) const;
  // The control polygon's length.
  double control_length() const;
};

// Segment iteration: each line, quadratic and cubic from the current point; a
// close yields a closing line only when the current point differs from the
// subpath's start. Drawing before any move starts at (0, 0).
template <class F>
void for_each_segment(const Path& path, F&& f) {
  Point current{}, start{};
  for (const PathElement& el : path) {
    switch (el.kind) {
      case ElementKind::MoveTo: current = start = el.p[0]; break;
      case ElementKind::LineTo: f(Segment::line(current, el.p[0])); current = el.p[0]; break;
      case ElementKind::QuadTo: f(Segment::quad(current, el.p[0], el.p[1])); current = el.p[1]; break;
      case ElementKind::CurveTo: f(Segment::cubic(current, el.p[0], el.p[1], el.p[2])); current = el.p[2]; break;
      case ElementKind::Close:
        if (!(current == start)) f(Segment::line(current, start));
        current = start;
        break;
    }
  }
}
std::vector<Segment> path_segments(const Path& path);

// Walks the elements in subpaths: `move(point)` opens one (also before a
// drawing element that follows no open subpath, at the current point),
// `draw(element, from)` for each line, quadratic and cubic, and `close()` ends
// one; closes outside a subpath are dropped.
template <class Move, class Draw, class Close>
void walk_subpaths(const Path& path, Move&& move, Draw&& draw, Close&& close) {
  Point current{}, start{};
  bool open = false;
  for (const PathElement& el : path) {
    switch (el.kind) {
      case ElementKind::MoveTo:
        move(el.p[0]);
        current = start = el.p[0];
        open = true;
        break;
      case ElementKind::Close:
        if (!open) break;
        close();
        current = start;
        open = false;
        break;
      default:
        if (!open) {
          move(current);
          start = current;
          open = true;
        }
        draw(el, current);
        current = el.end_point();
        break;
    }
  }
}

// The box of every point, control points included; nothing for a path
// without points.
std::optional<Rect> control_bounds(const Path& path);
// The box of the curves themselves (curve extremes) and of lone move points.
std::optional<Rect> tight_bounds(const Path& path);
Rect segment_bounds(const Segment& s);

// Pieces needed to flatten a segment into lines within `tolerance`, from its
// second-derivative bound, limited to 1..max_steps (1 for a line or when the
// bound is 0 or not finite).
uint32_t flatten_steps(const Segment& s, double tolerance, uint32_t max_steps);
// The path as move-to, line-to and close elements within `tolerance`.
Path flatten_path(const Path& path, double tolerance);

// Arc length within `accuracy` (lines and quadratics in closed form).
double arc_length(const Segment& s, double accuracy);
// The parameter at which the arc length from the start reaches `distance`.
double inverse_arc_length(const Segment& s, double distance, double accuracy);

// A circle as a closed run of cubic arcs starting at (cx + r, cy) and turning
// towards +y: 4 arcs while r / tolerance is small, more for large circles.
// Empty when r / tolerance is not a number.
Path circle_to_cubics(Point centre, double radius, double tolerance);

// Simplifies each subpath by fitting cubics within `accuracy`, never across a
// corner (tangents t1, t2 with |t1 × t2| > 0.001 |t1 · t2|, or turning back).
Path fit_path(const Path& path, double accuracy);

}  // namespace photo_app::vector
