// Path simplification by curve fitting: each smooth run of segments becomes as
// few cubics as stay within the accuracy; corners stay corners.

#include <algorithm>

#include "photo_app/vector/geometry.h"

namespace photo_app::vector {
namespace {

Point unit(Point v) {
  double l = length(v);
  return l > 1e-12 ? v / l : Point{};
}

// The first control point that differs from the start gives the direction, because the derivative
// at t = 0 vanishes when p[1] equals p[0]. The result is not normalised, and a segment shrunk to a
// point gives a vector of about zero.
Point start_tangent(const Segment& s) {
  for (int i = 1; i < 4; ++i) {
    Point v = s.p[i] - s.p[0];
    if (length(v) > 1e-12) return v;
    if (s.kind == SegmentKind::Line || (s.kind == SegmentKind::Quad && i == 2)) break;
  }
  return s.end() - s.start();
}

Point end_tangent(const Segment& s) {
  int last = s.kind == SegmentKind::Line ? 1 : s.kind == SegmentKind::Quad ? 2 : 3;
  for (int i = last - 1; i >= 0; --i) {
    Point v = s.p[last] - s.p[i];
    if (length(v) > 1e-12) return v;
  }
  return s.end() - s.start();
}

// A joint is a corner when it turns by more than about 0.06° (a tangent of 0.001), and so also at
// 90° and beyond. A segment of no length has a zero tangent, which makes d 0 and a corner on both
// its sides.
bool is_corner(const Segment& a, const Segment& b) {
  Point t1 = end_tangent(a), t2 = start_tangent(b);
  double d = dot(t1, t2);
  return std::fabs(cross(t1, t2)) > 0.001 * std::fabs(d) || d <= 0;
}

struct Sample {
  Point p;
  double u;  // fraction of the run's length
};

// Samples of segments [first, last) parametrised by chord length.
std::vector<Sample> sample_run(const std::vector<Segment>& segs, size_t first, size_t last) {
  std::vector<Sample> out;
  // Each curve gets 16 samples in runs of up to 32 segments, 5 in a run of 100, and never fewer
  // than 2. The run must not be empty, or this would divide by zero.
  size_t per = std::clamp<size_t>(512 / (last - first), 2, 16);
  out.push_back({segs[first].start(), 0});
  double total = 0;
  for (size_t i = first; i < last; ++i) {
    size_t k = segs[i].kind == SegmentKind::Line ? 1 : per;
    for (size_t j = 1; j <= k; ++j) {
      Point p = segs[i].eval(double(j) / k);
      total += length(p - out.back().p);
      out.push_back({p, total});
    }
  }
  // Up to here u held the running length; now it becomes a fraction. A run of no length keeps u =
  // 0 throughout.
  if (total > 0)
    for (Sample& s : out) s.u /= total;
  return out;
}

// One cubic from p0 to p3 along tangents t0 (out of p0) and t3 (into p3),
// arm lengths by least squares (Schneider's method); the largest distance of
// the samples from it.
Segment fit_cubic(const std::vector<Sample>& samples, Point p0, Point p3, Point t0, Point t3, double& error) {
  double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
  for (const Sample& s : samples) {
    double u = s.u, mu = 1 - u;
    Point a1 = t0 * (3 * mu * mu * u), a2 = t3 * (-3 * mu * u * u);
    Point base = p0 * (mu * mu * mu + 3 * mu * mu * u) + p3 * (3 * mu * u * u + u * u * u);
    Point rest = s.p - base;
    c00 += dot(a1, a1);
    c01 += dot(a1, a2);
    c11 += dot(a2, a2);
    x0 += dot(a1, rest);
    x1 += dot(a2, rest);
  }
  // Solves the 2 × 2 normal equations for the two arm lengths by Cramer's rule. With det close to
  // 0 they have no stable solution, and a third of the chord serves for both arms.
  double det = c00 * c11 - c01 * c01;
  double chord = length(p3 - p0);
  double al = chord / 3, ar = chord / 3;
  if (std::fabs(det) > 1e-12 * (c00 * c11 + 1e-300)) {
    al = (x0 * c11 - x1 * c01) / det;
    ar = (c00 * x1 - c01 * x0) / det;
  }
  // A negative arm would make the curve leave or arrive backwards, so both arms fall back
  // together. The negated tests also catch NaN.
  if (!(al > 1e-6 * chord) || !(ar > 1e-6 * chord) || !std::isfinite(al) || !std::isfinite(ar)) al = ar = chord / 3;
  Segment c = Segment::cubic(p0, p0 + t0 * al, p3 - t3 * ar, p3);
  error = 0;
  for (const Sample& s : samples) {
    // One Newton step of the sample's parameter before measuring.
    double u = s.u;
    Point d = c.eval(u) - s.p, d1 = c.derivative(u);
    double denom = dot(d1, d1);
    if (denom > 1e-24) u = std::clamp(u - dot(d, d1) / denom, 0.0, 1.0);
    error = std::max(error, length(c.eval(u) - s.p));
  }
  return c;
}

void emit(Path& out, const Segment& s) {
  switch (s.kind) {
    case SegmentKind::Line: out.push_back(PathElement::line_to(s.p[1])); break;
    case SegmentKind::Quad: out.push_back(PathElement::quad_to(s.p[1], s.p[2])); break;
    case SegmentKind::Cubic: out.push_back(PathElement::curve_to(s.p[1], s.p[2], s.p[3])); break;
  }
}

bool all_collinear_lines(const std::vector<Segment>& segs, size_t first, size_t last, double accuracy) {
  Point a = segs[first].start(), b = segs[last - 1].end();
  double l = length(b - a);
  // A run that ends where it started gives no line to measure distances from.
  if (l <= 0) return false;
  for (size_t i = first; i < last; ++i) {
    if (segs[i].kind != SegmentKind::Line) return false;
    // The cross product divided by the base length is the end point's perpendicular distance from
    // the line a–b.
    if (std::fabs(cross(b - a, segs[i].end() - a)) / l > accuracy) return false;
  }
  return true;
}

void fit_run(Path& out, const std::vector<Segment>& segs, size_t first, size_t last, double accuracy) {
  if (last - first == 1) {
    emit(out, segs[first]);
    return;
  }
  if (all_collinear_lines(segs, first, last, accuracy)) {
    out.push_back(PathElement::line_to(segs[last - 1].end()));
    return;
  }
  Point t0 = unit(start_tangent(segs[first])), t3 = unit(end_tangent(segs[last - 1]));
  double error = 0;
  Segment c = fit_cubic(sample_run(segs, first, last), segs[first].start(), segs[last - 1].end(), t0, t3, error);
  if (error <= accuracy) {
    emit(out, c);
    return;
  }
  // Splits by segment count: [0, 5) becomes [0, 2) and [2, 5). The recursion ends because a single
  // segment is copied as it is, so at worst every segment is kept. Both halves share the point at
  // mid, which keeps the path connected.
  size_t mid = first + (last - first) / 2;
  fit_run(out, segs, first, mid, accuracy);
  fit_run(out, segs, mid, last, accuracy);
}

void fit_subpath(Path& out, const std::vector<Segment>& segs, bool closed, double accuracy) {
  if (segs.empty()) return;
  out.push_back(PathElement::move_to(segs.front().start()));
  size_t first = 0;
  for (size_t i = 1; i <= segs.size(); ++i) {
    // The end test must come first, since segs[i] does not exist at i = segs.size(). The joint
    // where a closed subpath meets its own start is not tested, so that point always remains a
    // node.
    if (i == segs.size() || is_corner(segs[i - 1], segs[i])) {
      fit_run(out, segs, first, i, accuracy);
      first = i;
    }
  }
  if (closed) out.push_back(PathElement::close());
}

}  // namespace

Path fit_path(const Path& path, double accuracy) {
  Path out;
  std::vector<Segment> segs;
  Point current{}, start{};
  bool has_move = false;
  auto flush = [&](bool closed) {
    // Keeps a move that has nothing drawn after it; fit_subpath writes no move for an empty list.
    if (segs.empty() && has_move) out.push_back(PathElement::move_to(start));
    fit_subpath(out, segs, closed, accuracy);
    segs.clear();
    has_move = false;
  };
  for (const PathElement& el : path) {
    switch (el.kind) {
      case ElementKind::MoveTo:
        if (!segs.empty() || has_move) flush(false);
        current = start = el.p[0];
        has_move = true;
        break;
      case ElementKind::LineTo: segs.push_back(Segment::line(current, el.p[0])); current = el.p[0]; break;
      case ElementKind::QuadTo: segs.push_back(Segment::quad(current, el.p[0], el.p[1])); current = el.p[1]; break;
      case ElementKind::CurveTo:
        segs.push_back(Segment::cubic(current, el.p[0], el.p[1], el.p[2]));
        current = el.p[2];
        break;
      case ElementKind::Close:
        // The closing edge becomes a real segment, so it is fitted along with the rest.
        if (!(current == start)) segs.push_back(Segment::line(current, start));
        flush(true);
        current = start;
        break;
    }
  }
  if (!segs.empty() || has_move) flush(false);
  return out;
}

}  // namespace photo_app::vector
