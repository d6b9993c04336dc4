/*
 * Boolean operations run here on flattened integer polygons, and the original curves are recovered
 * afterwards. Cleaned paths are split into segments and short chords, both recorded in one shared
 * Work object, while the polygons go through Clipper. The result's edges are then looked up in an
 * R-tree of those chords, which gives their source segment and parameter range. Neighbouring edges
 * on the same segment merge into runs, corners between runs are refined, and runs come out as
 * lines or cubics. Flattening of all inputs must finish before the tree is built, because tree
 * entries are indices into the recorded chords.
 */
#include "photo_app/vector/combine.h"

#include <algorithm>
#include <cmath>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <polyclipping/clipper.hpp>

namespace photo_app::vector {

std::optional<Path> sanitize_path(const Path& path) {
  for (const PathElement& el : path)
    for (int i = 0; i < el.point_count(); ++i) {
      Point p = el.p[i];
      // The comparisons are negated so that NaN, which fails any <=, is rejected together with
      // infinities and oversized values.
      if (!(std::fabs(p.x) <= kMaxCoordinate) || !(std::fabs(p.y) <= kMaxCoordinate)) return std::nullopt;
    }
  Path out;
  out.reserve(path.size() + 1);
  walk_subpaths(
      path, [&](Point p) { out.push_back(PathElement::move_to(p)); },
      [&](const PathElement& el, Point) { out.push_back(el); }, [&] { out.push_back(PathElement::close()); });
  return out;
}

// A close does not start a new subpath, so elements following one without a move-to stay in the
// same entry. combine_shapes runs sanitize_path first, which supplies the missing move-to.
std::vector<Path> split_subpaths(const Path& path) {
  std::vector<Path> out;
  for (const PathElement& el : path) {
    if (el.kind == ElementKind::MoveTo || out.empty()) out.emplace_back();
    out.back().push_back(el);
  }
  return out;
}

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BoxPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<BoxPoint>;
using TreeEntry = std::pair<Box, uint32_t>;
using Tree = bgi::rtree<TreeEntry, bgi::quadratic<6>>;

// One chord of a flattened segment: t0 and t1 are the source curve's parameters at a and b, and
// segment indexes Work::segments.
struct Piece {
  Point a, b;
  double t0, t1;
  uint32_t segment;
};

// Scales a call's box onto about ±2^40 integer units, where the polygon
// operations stay exact enough and far inside their 62-bit range. The polygon
// sweep runs along y, so a box wider than tall is turned on its side: a long
// wavy outline then meets each sweep line a few times instead of at every wave.
struct Scale {
  Point centre;
  // Integer units per path unit.
  double k = 1;
  bool transpose = false;
  ClipperLib::IntPoint to_int(Point p) const {
    auto x = static_cast<ClipperLib::cInt>(std::llround((p.x - centre.x) * k));
    auto y = static_cast<ClipperLib::cInt>(std::llround((p.y - centre.y) * k));
    return transpose ? ClipperLib::IntPoint{y, x} : ClipperLib::IntPoint{x, y};
  }
  Point to_point(const ClipperLib::IntPoint& p) const {
    ClipperLib::cInt x = transpose ? p.Y : p.X, y = transpose ? p.X : p.Y;
    return {double(x) / k + centre.x, double(y) / k + centre.y};
  }
};

// Accumulates over all inputs of one call, so segment and piece indices stay unique across shapes.
// tol is the flattening tolerance in path units.
struct Work {
  std::vector<Segment> segments;
  std::vector<Piece> pieces;
  double tol = 0.01;
};

// Flattens one input into polygons, recording its segments and pieces.
std::vector<std::vector<Point>> flatten_input(const Path& path, Work& w) {
  std::vector<std::vector<Point>> polygons;
  for (const Path& sub : split_subpaths(path)) {
    std::vector<Segment> segs = path_segments(sub);
    if (segs.empty()) continue;
    // Filling closes an open subpath implicitly. Recording the closing line as a segment lets
    // result edges along it be matched like any other.
    if (!(segs.front().start() == segs.back().end())) segs.push_back(Segment::line(segs.back().end(), segs.front().start()));
    std::vector<Point> poly;
    for (const Segment& s : segs) {
      uint32_t index = static_cast<uint32_t>(w.segments.size());
      w.segments.push_back(s);
      uint32_t d = flatten_steps(s, w.tol, 512);
      poly.push_back(s.start());
      Point prev = s.start();
      for (uint32_t j = 1; j <= d; ++j) {
        // The last point is taken from end() rather than evaluated, so it carries no rounding
        // error from eval. With d = 4, step j = 2 records the chord from t = 0.25 to 0.5.
        Point q = j == d ? s.end() : s.eval(double(j) / d);
        if (!(q == prev)) w.pieces.push_back({prev, q, double(j - 1) / d, double(j) / d, index});
        // The segment's end is left out because the next segment adds it as its start, and the
        // last segment ends where the first began.
        if (j < d) poly.push_back(q);
        prev = q;
      }
    }
    std::vector<Point> clean;
    for (Point p : poly)
      if (clean.empty() || !(clean.back() == p)) clean.push_back(p);
    while (clean.size() > 1 && clean.back() == clean.front()) clean.pop_back();
    if (clean.size() >= 3) polygons.push_back(std::move(clean));
  }
  return polygons;
}

// Resolves one input under its own fill rule into contours that non-zero filling reproduces. That
// is why the later operations can use non-zero for shapes that began as even-odd.
ClipperLib::Paths simplify(const std::vector<std::vector<Point>>& polygons, uint8_t rule, const Scale& scale) {
  ClipperLib::Paths in, out;
  for (const auto& poly : polygons) {
    ClipperLib::Path p;
    p.reserve(poly.size());
    for (Point q : poly) p.push_back(scale.to_int(q));
    in.push_back(std::move(p));
  }
  if (in.empty()) return out;
  ClipperLib::Clipper c;
  c.AddPaths(in, ClipperLib::ptSubject, true);
  ClipperLib::PolyFillType pft = rule == 1 ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
  c.Execute(ClipperLib::ctUnion, out, pft, pft);
  return out;
}

// Covers the half-open range [first, last). An empty range gives an empty result, so subtracting
// with a single input leaves that input whole.
ClipperLib::Paths union_of(const std::vector<ClipperLib::Paths>& shapes, size_t first, size_t last) {
  ClipperLib::Paths out;
  ClipperLib::Clipper c;
  bool any = false;
  for (size_t i = first; i < last; ++i)
    if (!shapes[i].empty()) c.AddPaths(shapes[i], ClipperLib::ptSubject, true), any = true;
  if (any) c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

ClipperLib::Paths overlay(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip, ClipperLib::ClipType op) {
  if (subject.empty()) return {};
  if (clip.empty()) return op == ClipperLib::ctDifference ? subject : ClipperLib::Paths{};
  ClipperLib::Paths out;
  ClipperLib::Clipper c;
  c.AddPaths(subject, ClipperLib::ptSubject, true);
  c.AddPaths(clip, ClipperLib::ptClip, true);
  c.Execute(op, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

// ta and tb are the source parameters at a and b; ta exceeds tb where the contour runs against the
// source's direction.
struct Edge {
  Point a, b;
  bool matched = false;
  double ta = 0, tb = 0;
  uint32_t segment = 0;
};

struct Run {
  bool matched;
  uint32_t segment;
  double ts, te;
  Point start, end;
};

// Fraction along q0–q1 of the point nearest to x. The two ends must differ, or the division is
// 0/0; match_edge handles zero-length pieces separately.
double projection(Point x, Point q0, Point q1) {
  Point d = q1 - q0;
  return std::clamp(dot(x - q0, d) / dot(d, d), 0.0, 1.0);
}

// Candidates are the pieces whose boxes touch a small square around the edge's midpoint. The
// closest wins, judged by the worst distance of both ends and the midpoint, so a piece that merely
// crosses the edge is rejected. An edge with no piece within eps stays unmatched.
void match_edge(Edge& e, const Work& w, const Tree& tree, double eps) {
  Point m = (e.a + e.b) / 2;
  Box query(BoxPoint(m.x - eps, m.y - eps), BoxPoint(m.x + eps, m.y + eps));
  double best = INFINITY;
  thread_local std::vector<TreeEntry> hits;
  hits.clear();
  tree.query(bgi::intersects(query), std::back_inserter(hits));
  for (const TreeEntry& hit : hits) {
    const Piece& p = w.pieces[hit.second];
    double dist, ua = 0, ub = 0;
    if (length(p.b - p.a) == 0) {
      dist = std::max({length(m - p.a), length(e.a - p.a), length(e.b - p.a)});
    } else {
      ua = projection(e.a, p.a, p.b);
      ub = projection(e.b, p.a, p.b);
      double um = projection(m, p.a, p.b);
      dist = std::max({length(e.a - lerp(p.a, p.b, ua)), length(m - lerp(p.a, p.b, um)), length(e.b - lerp(p.a, p.b, ub))});
    }
    if (dist <= eps && dist < best) {
      best = dist;
      e.matched = true;
      e.segment = p.segment;
      // Maps the position on the chord to the source parameter: half-way along a piece covering
      // 0.25 to 0.5 gives 0.375.
      e.ta = p.t0 + (p.t1 - p.t0) * ua;
      e.tb = p.t0 + (p.t1 - p.t0) * ub;
    }
  }
}

// True when e carries on from p along the same source segment without a jump or a turn back.
// Parameters 0.2→0.3 then 0.3→0.4 join; 0.2→0.3 then 0.3→0.2 do not, as the product of the spans
// is negative.
bool continues(const Edge& e, const Edge& p) {
  return e.matched && p.matched && e.segment == p.segment && std::fabs(e.ta - p.tb) < 1e-7 &&
         (e.tb - e.ta) * (p.tb - p.ta) >= 0;
}

// Moves the corner between two runs on different source curves onto their
// exact intersection, when Newton's method finds it close by.
void sharpen_corner(Run& r, Run& next, const Work& w) {
  const Segment &A = w.segments[r.segment], &B = w.segments[next.segment];
  // The polygon corner is where two chords cross, slightly off the true curves, but its parameters
  // are close enough to start the iteration.
  double s = r.te, u = next.ts;
  for (int step = 0; step < 12; ++step) {
    Point f = A.eval(s) - B.eval(u);
    if (length(f) < 1e-12) break;
    Point da = A.derivative(s), db = B.derivative(u);
    // Nearly parallel tangents make the system below almost singular, so the corner is left as it
    // was.
    if (std::fabs(cross(da, db)) < std::max(length(da), 1e-12) * std::max(length(db), 1e-12) * 1e-12) return;
    // Solves da·Δs − db·Δu = −f.
    Point nb = -db, rhs = -f;
    double det = cross(da, nb);
    // Cramer's rule. With da = (1, 0), db = (0, 1) and f = (0.5, −0.25), ds is −0.5 and du is
    // −0.25, which cancels f.
    double ds = cross(rhs, nb) / det, du = cross(da, rhs) / det;
    s = std::clamp(s + ds, 0.0, 1.0);
    u = std::clamp(u + du, 0.0, 1.0);
  }
  Point p = A.eval(s);
  // The curves must really meet, and near the old corner, otherwise the iteration may have stalled
  // at a clamped end or found another crossing. Both runs receive the same point, which keeps the
  // contour joined.
  if (length(p - B.eval(u)) < 0.001 * w.tol && length(p - r.end) < 4 * w.tol) {
    r.te = s;
    r.end = p;
    next.ts = u;
    next.start = p;
  }
}

void emit_contour(Path& out, const std::vector<Point>& contour, const Work& w, const Tree& tree, double eps) {
  size_t n = contour.size();
  if (n < 2) return;
  std::vector<Edge> edges(n);
  for (size_t i = 0; i < n; ++i) {
    edges[i].a = contour[i];
    edges[i].b = contour[(i + 1) % n];
    match_edge(edges[i], w, tree, eps);
  }
  // Starts at an edge that does not continue its predecessor, so a run passing through index 0 is
  // not cut in two. If all edges continue one another, as on a single closed curve, index 0
  // serves.
  size_t first = 0;
  for (size_t i = 0; i < n; ++i)
    if (!continues(edges[i], edges[(i + n - 1) % n])) {
      first = i;
      break;
    }
  std::vector<Run> runs;
  for (size_t k = 0; k < n; ++k) {
    const Edge& e = edges[(first + k) % n];
    if (k > 0 && continues(e, edges[(first + k - 1) % n])) {
      runs.back().te = e.tb;
      runs.back().end = e.b;
      continue;
    }
    if (e.matched) runs.push_back({true, e.segment, e.ta, e.tb, e.a, e.b});
    else runs.push_back({false, 0, 0, 1, e.a, e.b});
  }
  size_t m = runs.size();
  // A lone run would be its own neighbour, hence m > 1. The last corner may move the first run's
  // start, so this loop must finish before the move-to is written.
  for (size_t i = 0; i < m && m > 1; ++i) {
    Run &r = runs[i], &next = runs[(i + 1) % m];
    if (r.matched && next.matched && r.segment != next.segment) sharpen_corner(r, next, w);
  }
  out.push_back(PathElement::move_to(runs.front().start));
  for (const Run& r : runs) {
    const Segment& s = w.segments[r.segment];
    if (r.matched && s.kind != SegmentKind::Line && std::fabs(r.te - r.ts) > 1e-9) {
      Segment c = s.to_cubic();
      // Negative for a run against the source direction, which also turns the tangents round. A
      // stretch from 0.2 to 0.8 puts the control points 0.2 times the derivative from its ends.
      double span = r.te - r.ts;
      out.push_back(PathElement::curve_to(r.start + c.derivative(r.ts) * (span / 3),
                                          r.end - c.derivative(r.te) * (span / 3), r.end));
    } else {
      out.push_back(PathElement::line_to(r.end));
    }
  }
  out.push_back(PathElement::close());
}

}  // namespace

Path combine_shapes(CombineMode mode, const std::vector<FilledPath>& inputs) {
  if (inputs.empty()) return {};
  // Inputs past the limit are dropped before roles are assigned, so SubtractFromLast then takes
  // the 500th as its last.
  size_t n = std::min(inputs.size(), kMaxCombineInputs);
  std::vector<Path> paths(n);
  std::optional<Rect> box;
  for (size_t i = 0; i < n; ++i) {
    // A rejected path stays in place as an empty shape, so the first and last inputs keep their
    // roles; in Intersect it empties the result.
    if (std::optional<Path> p = sanitize_path(inputs[i].path)) paths[i] = std::move(*p);
    std::optional<Rect> b = control_bounds(paths[i]);
    // Extremes of curves lie inside their control box, so it bounds the union too.
    if (b) box = box ? Rect{std::min(box->x0, b->x0), std::min(box->y0, b->y0), std::max(box->x1, b->x1),
                            std::max(box->y1, b->y1)}
                     : *b;
  }
  if (!box) return {};
  double size = std::max(box->width(), box->height());
  if (!(size > 0)) return {};  // all points alike: no area
  Work w;
  // A ten-thousandth of the size within fixed limits: size 100 gives 0.01, size 1000 is capped at
  // 0.05.
  w.tol = size > 0 && std::isfinite(size) ? std::clamp(size * 0.0001, 0.0001, 0.05) : 0.01;
  // Far tighter than tol, since result edges lie on the recorded chords, not on the curves. Size
  // 1000 gives about 0.00024.
  double eps = std::max(std::max(size, 1e-9) / 4194304, 1e-9);

  Scale scale;
  scale.centre = {(box->x0 + box->x1) / 2, (box->y0 + box->y1) / 2};
  scale.k = std::ldexp(1.0, 40) / std::max(size / 2, 1e-300);
  scale.transpose = box->width() > box->height();


  ClipperLib::Paths result;
  std::vector<ClipperLib::Paths> shapes(n);
  try {
    for (size_t i = 0; i < n; ++i) shapes[i] = simplify(flatten_input(paths[i], w), inputs[i].fill_rule, scale);
  switch (mode) {
    case CombineMode::Union: result = union_of(shapes, 0, n); break;
    case CombineMode::Subtract: result = overlay(shapes[0], union_of(shapes, 1, n), ClipperLib::ctDifference); break;
    case CombineMode::SubtractFromLast:
      result = overlay(shapes[n - 1], union_of(shapes, 0, n - 1), ClipperLib::ctDifference);
      break;
    case CombineMode::Intersect:
      result = shapes[0];
      for (size_t k = 1; k < n; ++k) result = overlay(result, shapes[k], ClipperLib::ctIntersection);
      break;
  }
  } catch (const ClipperLib::clipperException&) {
    return {};  // coordinates are scaled well inside its range, so this is not expected
  }
  if (result.empty()) return {};

  std::vector<TreeEntry> entries;
  entries.reserve(w.pieces.size());
  for (size_t i = 0; i < w.pieces.size(); ++i) {
    const Piece& p = w.pieces[i];
    entries.push_back({Box(BoxPoint(std::min(p.a.x, p.b.x), std::min(p.a.y, p.b.y)),
                           BoxPoint(std::max(p.a.x, p.b.x), std::max(p.a.y, p.b.y))),
                       static_cast<uint32_t>(i)});
  }
  Tree tree(entries.begin(), entries.end());

  Path out;
  std::vector<Point> contour;
  for (const ClipperLib::Path& poly : result) {
    contour.clear();
    for (const ClipperLib::IntPoint& p : poly) contour.push_back(scale.to_point(p));
    // Turning the box on its side mirrored every contour; keep the usual winding.
    if (scale.transpose) std::reverse(contour.begin(), contour.end());
    emit_contour(out, contour, w, tree, eps);
  }
  return out;
}

}  // namespace photo_app::vector
