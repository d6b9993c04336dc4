/*
 * Does the numeric work behind transforms, bounds, flattening and arc length. Curves are handled
 * one Segment at a time: eval and derivative feed the bounds, the length integrals and the search
 * for a parameter by distance, while flattening turns curves back into path elements. Input that
 * allows no result can show up as an empty optional, an empty path or NaN, so callers must be
 * ready for these. Nothing here keeps state between calls.
 */
#include "photo_app/vector/geometry.h"

#include <algorithm>
#include <array>

namespace photo_app::vector {

std::optional<Affine> Affine::inverse() const {
  double det = determinant();
  // Only an exact zero or a non-finite determinant is refused; a nearly flat transform still gives
  // an inverse, with entries that may be huge. For scale 2 and offset (10, 0) the result has scale
  // 0.5 and offset (-5, 0).
  if (!std::isfinite(det) || det == 0) return std::nullopt;
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return Affine{ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

Affine compose_affine(const Affine& A, const Affine& B) {
  return {A.a * B.a + A.c * B.b,       A.b * B.a + A.d * B.b,       A.a * B.c + A.c * B.d,
          A.b * B.c + A.d * B.d,       A.a * B.e + A.c * B.f + A.e, A.b * B.e + A.d * B.f + A.f};
}

// Compares only the points the kind uses, so leftovers in the unused slots do not matter.
bool operator==(const PathElement& x, const PathElement& y) {
  if (x.kind != y.kind) return false;
  for (int i = 0; i < x.point_count(); ++i)
    if (!(x.p[i] == y.p[i])) return false;
  return true;
}

Path rect_path(const Rect& r) {
  return {PathElement::move_to({r.x0, r.y0}), PathElement::line_to({r.x1, r.y0}), PathElement::line_to({r.x1, r.y1}),
          PathElement::line_to({r.x0, r.y1}), PathElement::close()};
}

Path transform_path(const Path& path, const Affine& t) {
  Path out = path;
  for (PathElement& el : out)
    for (int i = 0; i < el.point_count(); ++i) el.p[i] = t.apply(el.p[i]);
  return out;
}

Rect transform_rect(const Rect& r, const Affine& t) {
  std::array<Point, 4> c = {t.apply({r.x0, r.y0}), t.apply({r.x1, r.y0}), t.apply({r.x1, r.y1}), t.apply({r.x0, r.y1})};
  Rect out{c[0].x, c[0].y, c[0].x, c[0].y};
  for (Point p : c) {
    out.x0 = std::min(out.x0, p.x);
    out.y0 = std::min(out.y0, p.y);
    out.x1 = std::max(out.x1, p.x);
    out.y1 = std::max(out.y1, p.y);
  }
  // min/max drop NaN; keep it visible to callers that test for it.
  for (Point p : c)
    if (!is_finite(p)) out = {NAN, NAN, NAN, NAN};
  return out;
}

Point Segment::eval(double t) const {
  double mt = 1 - t;
  switch (kind) {
    case SegmentKind::Line: return lerp(p[0], p[1], t);
    case SegmentKind::Quad: return p[0] * (mt * mt) + p[1] * (2 * mt * t) + p[2] * (t * t);
    case SegmentKind::Cubic:
      return p[0] * (mt * mt * mt) + p[1] * (3 * mt * mt * t) + p[2] * (3 * mt * t * t) + p[3] * (t * t * t);
  }
  return {};
}

Point Segment::derivative(double t) const {
  double mt = 1 - t;
  switch (kind) {
    case SegmentKind::Line: return p[1] - p[0];
    case SegmentKind::Quad: return (p[1] - p[0]) * (2 * mt) + (p[2] - p[1]) * (2 * t);
    case SegmentKind::Cubic:
      return (p[1] - p[0]) * (3 * mt * mt) + (p[2] - p[1]) * (6 * mt * t) + (p[3] - p[2]) * (3 * t * t);
  }
  return {};
}

Segment Segment::to_cubic() const {
  switch (kind) {
    case SegmentKind::Line: return cubic(p[0], lerp(p[0], p[1], 1.0 / 3), lerp(p[0], p[1], 2.0 / 3), p[1]);
    // Raising the degree puts each control two thirds of the way from its end towards the old one:
    // (0, 0), (3, 3), (6, 0) gets the controls (2, 2) and (4, 2).
    case SegmentKind::Quad:
      return cubic(p[0], p[0] + (p[1] - p[0]) * (2.0 / 3), p[2] + (p[1] - p[2]) * (2.0 / 3), p[2]);
    case SegmentKind::Cubic: return *this;
  }
  return *this;
}

Segment Segment::subrange(double t0, double t1) const {
  switch (kind) {
    case SegmentKind::Line: return line(eval(t0), eval(t1));
    case SegmentKind::Quad: {
      Point a = eval(t0), b = eval(t1);
      // The control point: where the tangents at t0 and t1 meet, by blossoming.
      double mt0 = 1 - t0, mt1 = 1 - t1;
      // For (0, 0), (1, 2), (2, 0) cut to 0–0.5 the weights are 0.5, 0.5 and 0, so c is (0.5, 1).
      Point c = p[0] * (mt0 * mt1) + p[1] * (mt0 * t1 + t0 * mt1) + p[2] * (t0 * t1);
      return quad(a, c, b);
    }
    case SegmentKind::Cubic: {
      // De Casteljau's steps with a separate parameter in each round. A new control point takes
      // two arguments from its nearer end and one from the other.
      auto blossom = [&](double u, double v, double w) {
        Point a = lerp(p[0], p[1], u), b = lerp(p[1], p[2], u), c = lerp(p[2], p[3], u);
        Point d = lerp(a, b, v), e = lerp(b, c, v);
        return lerp(d, e, w);
      };
      return cubic(blossom(t0, t0, t0), blossom(t0, t0, t1), blossom(t0, t1, t1), blossom(t1, t1, t1));
    }
  }
  return *this;
}

double Segment::control_length() const {
  switch (kind) {
    case SegmentKind::Line: return length(p[1] - p[0]);
    case SegmentKind::Quad: return length(p[1] - p[0]) + length(p[2] - p[1]);
    case SegmentKind::Cubic: return length(p[1] - p[0]) + length(p[2] - p[1]) + length(p[3] - p[2]);
  }
  return 0;
}

std::vector<Segment> path_segments(const Path& path) {
  std::vector<Segment> out;
  out.reserve(path.size());
  for_each_segment(path, [&](const Segment& s) { out.push_back(s); });
  return out;
}

std::optional<Rect> control_bounds(const Path& path) {
  std::optional<Rect> box;
  for (const PathElement& el : path)
    for (int i = 0; i < el.point_count(); ++i) {
      Point p = el.p[i];
      if (!box) {
        box = Rect{p.x, p.y, p.x, p.y};
        continue;
      }
      // Written so that a NaN coordinate poisons the box.
      box->x0 = p.x < box->x0 || std::isnan(p.x) ? p.x : box->x0;
      // Once an edge is NaN, comparisons against it fail, so it stays NaN whatever points follow.
      box->y0 = p.y < box->y0 || std::isnan(p.y) ? p.y : box->y0;
      box->x1 = p.x > box->x1 || std::isnan(p.x) ? p.x : box->x1;
      box->y1 = p.y > box->y1 || std::isnan(p.y) ? p.y : box->y1;
    }
  return box;
}

namespace {

void include(Rect& r, Point p) {
  r.x0 = std::min(r.x0, p.x);
  r.y0 = std::min(r.y0, p.y);
  r.x1 = std::max(r.x1, p.x);
  r.y1 = std::max(r.y1, p.y);
}

// Roots in (0, 1) of the derivative of one coordinate.
int extreme_parameters(const Segment& s, double Point::*axis, double out[2]) {
  // Roots at 0 and 1 are left out, since segment_bounds includes both ends anyway. There are at
  // most two roots, which is what out has room for.
  int n = 0;
  auto keep = [&](double t) {
    if (t > 0 && t < 1) out[n++] = t;
  };
  if (s.kind == SegmentKind::Quad) {
    double a = s.p[0].*axis - 2 * s.p[1].*axis + s.p[2].*axis;
    if (a != 0) keep((s.p[0].*axis - s.p[1].*axis) / a);
  } else if (s.kind == SegmentKind::Cubic) {
    double p0 = s.p[0].*axis, p1 = s.p[1].*axis, p2 = s.p[2].*axis, p3 = s.p[3].*axis;
    double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    // With a next to zero the quadratic formula would divide by it, so the equation is solved as a
    // line. Coordinates 0, 3, 3, 0 give a = 0, b = -6, c = 3 and the root 0.5.
    if (std::fabs(a) < 1e-12 * (std::fabs(b) + std::fabs(c) + 1e-300)) {
      if (b != 0) keep(-c / b);
    } else {
      double disc = b * b - 4 * a * c;
      if (disc >= 0) {
        // Giving the square root the sign of b means the two add up instead of cancelling, which
        // would lose digits. The other root then follows as c / q, as the product of the roots is
        // c / a.
        double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
        if (q != 0) keep(c / q);
        keep(q / a);
      }
    }
  }
  return n;
}

}  // namespace

Rect segment_bounds(const Segment& s) {
  Rect r{s.start().x, s.start().y, s.start().x, s.start().y};
  include(r, s.end());
  double ts[2];
  // Each axis has its own extremes. With y values 0, 3, 3, 0 the curve at 0.5 has y = 2.25, so the
  // box ends there and not at the control points' 3.
  for (auto axis : {&Point::x, &Point::y}) {
    int n = extreme_parameters(s, axis, ts);
    for (int i = 0; i < n; ++i) include(r, s.eval(ts[i]));
  }
  return r;
}

std::optional<Rect> tight_bounds(const Path& path) {
  std::optional<Rect> box;
  auto add = [&](const Rect& r) {
    if (!box) box = r;
    else {
      include(*box, {r.x0, r.y0});
      include(*box, {r.x1, r.y1});
    }
  };
  for (const PathElement& el : path)
    if (el.kind == ElementKind::MoveTo) add({el.p[0].x, el.p[0].y, el.p[0].x, el.p[0].y});
  for_each_segment(path, [&](const Segment& s) { add(segment_bounds(s)); });
  return box;
}

uint32_t flatten_steps(const Segment& s, double tolerance, uint32_t max_steps) {
  double m = 0;
  if (s.kind == SegmentKind::Quad) m = 2 * length(s.p[0] - s.p[1] * 2 + s.p[2]);
  else if (s.kind == SegmentKind::Cubic)
    m = 6 * std::max(length(s.p[0] - s.p[1] * 2 + s.p[2]), length(s.p[1] - s.p[2] * 2 + s.p[3]));
  if (!(m > 0) || !std::isfinite(m)) return 1;
  double d = std::ceil(std::sqrt(m / (8 * tolerance)));
  if (!(d >= 1)) return 1;
  // The comparison comes before the cast, because converting an infinite or too large double to an
  // integer is undefined.
  return d > max_steps ? max_steps : static_cast<uint32_t>(d);
}

Path flatten_path(const Path& path, double tolerance) {
  Path out;
  out.reserve(path.size());
  walk_subpaths(
      path, [&](Point p) { out.push_back(PathElement::move_to(p)); },
      [&](const PathElement& el, Point from) {
        if (el.kind == ElementKind::LineTo) {
          out.push_back(el);
          return;
        }
        Segment s = el.kind == ElementKind::QuadTo ? Segment::quad(from, el.p[0], el.p[1])
                                                   : Segment::cubic(from, el.p[0], el.p[1], el.p[2]);
        uint32_t n = flatten_steps(s, tolerance, 4096);
        for (uint32_t j = 1; j < n; ++j) out.push_back(PathElement::line_to(s.eval(double(j) / n)));
        // Takes the stored end rather than an evaluated one, so rounding cannot open a gap to the
        // next element.
        out.push_back(PathElement::line_to(s.end()));
      },
      [&] { out.push_back(PathElement::close()); });
  return out;
}

namespace {

double quad_length(const Segment& s) {
  // The derivative is 2at + b, so the squared speed is At² + Bt + C, whose square root has a
  // closed integral. With a near zero the speed is constantly |b|.
  Point a = s.p[0] - s.p[1] * 2 + s.p[2];
  Point b = (s.p[1] - s.p[0]) * 2;
  double A = 4 * dot(a, a), B = 4 * dot(a, b), C = dot(b, b);
  if (A < 1e-18 * (C + 1e-300)) return std::sqrt(C);
  double sabc = 2 * std::sqrt(A + B + C), a2 = std::sqrt(A), a32 = 2 * A * a2, c2 = 2 * std::sqrt(C), ba = B / a2;
  double v = (a32 * sabc + a2 * B * (sabc - c2) + (4 * C * A - B * B) * std::log((2 * a2 + ba + sabc) / (ba + c2))) /
             (4 * a32);
  return v;
}

// The integral of |B'(t)| over [a, b] by 8-point Gauss–Legendre.
double gauss_length(const Segment& s, double a, double b) {
  static constexpr double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
  static constexpr double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
  double h = (b - a) / 2, m = (a + b) / 2, sum = 0;
  for (int i = 0; i < 4; ++i) sum += w[i] * (length(s.derivative(m - h * x[i])) + length(s.derivative(m + h * x[i])));
  return sum * h;
}

// Halves the range until the two halves agree with the whole within accuracy.
double curve_length(const Segment& s, double a, double b, double whole, double accuracy, int depth) {
  double m = (a + b) / 2, left = gauss_length(s, a, m), right = gauss_length(s, m, b);
  // Each half gets half the accuracy, so the allowances still add up to the whole. The depth limit
  // ends the halving where the estimates may be slow to settle, as around a cusp.
  if (std::fabs(left + right - whole) <= accuracy || depth >= 24) return left + right;
  return curve_length(s, a, m, left, accuracy / 2, depth + 1) + curve_length(s, m, b, right, accuracy / 2, depth + 1);
}

double curve_length(const Segment& s, double a, double b, double accuracy) {
  // The floor keeps an accuracy of 0 from driving the halving to its depth limit.
  return curve_length(s, a, b, gauss_length(s, a, b), std::max(accuracy, 1e-12), 0);
}

}  // namespace

double arc_length(const Segment& s, double accuracy) {
  switch (s.kind) {
    case SegmentKind::Line: return length(s.p[1] - s.p[0]);
    case SegmentKind::Quad: {
      double v = quad_length(s);
      // The closed form breaks down when a curve folds straight back on itself: (0, 0), (1, 0),
      // (0, 0) makes ba + c2 zero and the result NaN. Numeric integration takes over then.
      if (std::isfinite(v) && v >= 0) return v;
      return curve_length(s, 0, 1, accuracy);
    }
    case SegmentKind::Cubic: return curve_length(s, 0, 1, accuracy);
  }
  return 0;
}

double inverse_arc_length(const Segment& s, double distance, double accuracy) {
  if (distance <= 0) return 0;
  double total = arc_length(s, accuracy);
  if (distance >= total) return 1;
  if (s.kind == SegmentKind::Line) return distance / total;
  // Bisection steered by Newton steps on |B'(t)|.
  double lo = 0, hi = 1, t = distance / total;
  for (int i = 0; i < 60; ++i) {
    double err = (s.kind == SegmentKind::Quad ? arc_length(s.subrange(0, t), accuracy * 0.5)
                                              : curve_length(s, 0, t, accuracy * 0.5)) -
                 distance;
    if (std::fabs(err) <= accuracy * 0.5) return t;
    (err < 0 ? lo : hi) = t;
    double speed = length(s.derivative(t));
    double next = speed > 1e-12 ? t - err / speed : (lo + hi) / 2;
    // lo and hi bracket the answer. A Newton step that leaves the bracket is replaced by its
    // midpoint, so a poor step cannot run away.
    t = next > lo && next < hi ? next : (lo + hi) / 2;
    if (hi - lo < 1e-15) break;
  }
  return t;
}

Path circle_to_cubics(Point c, double r, double tolerance) {
  // A radius or tolerance that is not a number (or both infinite) makes no
  // circle, and no count of arcs can be worked out from it.
  const double ratio = r / tolerance;
  if (std::isnan(ratio)) return {};
  uint32_t n = 4;
  double arm = 0.551915024494;
  if (!(ratio < 5099.959200326397)) {
    double v = std::ceil(std::pow(1.1163 * r / tolerance, 1.0 / 6));
    // The count grows with the sixth root: a ratio of 100000 gives 6.94, so 7 arcs. The limit of
    // 1000 also catches an infinite ratio before the cast.
    n = v > 1000 ? 1000u : static_cast<uint32_t>(std::max(v, 4.0));
    arm = 4.0 / 3 * std::tan(M_PI / (2 * n));
  }
  Path out;
  out.reserve(n + 2);
  out.push_back(PathElement::move_to({c.x + r, c.y}));
  double step = 2 * M_PI / n;
  for (uint32_t i = 0; i < n; ++i) {
    double a0 = i * step, a1 = (i + 1) * step;
    Point p0{std::cos(a0), std::sin(a0)}, p1{std::cos(a1), std::sin(a1)};
    Point t0{-p0.y, p0.x}, t1{-p1.y, p1.x};
    // The last arc ends exactly on the starting point; cos and sin at 2π could miss it by
    // rounding, and for_each_segment would then add a tiny closing line.
    Point end = i + 1 == n ? Point{c.x + r, c.y} : c + p1 * r;
    out.push_back(PathElement::curve_to(c + (p0 + t0 * arm) * r, c + (p1 - t1 * arm) * r, end));
  }
  out.push_back(PathElement::close());
  return out;
}

}  // namespace photo_app::vector
