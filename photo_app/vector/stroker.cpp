// The stroker of outlined strokes: the path is flattened within the
// tolerance, dashed along its length, and every straight piece, join and cap
// becomes its own positively wound polygon; filling them together under the
// non-zero rule gives the stroke.

#include <algorithm>
#include <cmath>

#include "photo_app/vector/combine.h"
#include "photo_app/vector/stroke.h"

namespace photo_app::vector {
namespace {

struct Vertex {
  Point p;
  bool corner;  // where two source segments meet; inside a flattened curve joins are round
};

// When closed is set, the last vertex joins the first without repeating it; repeating it would
// make an edge of zero length.
struct Polyline {
  std::vector<Vertex> v;
  bool closed = false;
};

Polyline flatten_subpath(const Path& sub, double tol) {
  Polyline out;
  out.closed = !sub.empty() && sub.back().kind == ElementKind::Close;
  for_each_segment(sub, [&](const Segment& s) {
    if (out.v.empty()) out.v.push_back({s.start(), true});
    uint32_t d = flatten_steps(s, tol, 4096);
    for (uint32_t j = 1; j <= d; ++j) {
      // The last point is taken from the segment itself rather than evaluated, so that consecutive
      // segments meet exactly and the equality tests here find repeats.
      Point q = j == d ? s.end() : s.eval(double(j) / d);
      if (q == out.v.back().p) {
        // The repeated point is dropped but its corner mark survives, otherwise a real corner
        // would get a round join.
        out.v.back().corner = out.v.back().corner || j == d;
        continue;
      }
      out.v.push_back({q, j == d});
    }
  });
  if (out.v.empty() && !sub.empty() && sub.front().kind == ElementKind::MoveTo) return out;  // a lone move draws nothing
  if (out.closed && out.v.size() > 1 && out.v.back().p == out.v.front().p) out.v.pop_back();
  return out;
}

// Cuts a polyline into the drawn dashes of the pattern.
std::vector<Polyline> dash(const Polyline& line, const std::vector<double>& pattern, double offset) {
  std::vector<Polyline> out;
  double period = 0;
  for (double d : pattern) period += d;
  size_t idx = 0;
  // fmod keeps the offset's sign, so a negative phase gets one period added: offset -3 in a period
  // of 20 becomes 17. The caller must pass a finite period above 0.
  double phase = std::isfinite(offset) ? std::fmod(offset, period) : 0;
  if (phase < 0) phase += period;
  // Skips the entries the phase has used up. {12, 8, 2, 8} with offset 14 starts 2 into the first
  // gap, with 6 of it remaining. Stopping at phase 0 keeps a leading zero-length dash, which caps
  // can turn into a dot.
  for (size_t guard = 0; phase >= pattern[idx] && phase > 0 && guard < 2 * pattern.size(); ++guard) {
    phase -= pattern[idx];
    idx = (idx + 1) % pattern.size();
  }
  double rem = pattern[idx] - phase;
  bool on = idx % 2 == 0;
  std::vector<Vertex> pts = line.v;
  // The closing edge is made explicit so dashes run along it too. Results are open lines, so even
  // a dash reaching the start point is capped there, not joined.
  if (line.closed && !pts.empty()) pts.push_back({pts.front().p, true});
  if (on && !pts.empty()) out.push_back({{{pts.front().p, false}}, false});
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Point a = pts[i].p, b = pts[i + 1].p;
    double len = length(b - a), pos = 0;
    // Strictly greater, so a dash ending exactly on a vertex is cut at the start of the next edge.
    // On an edge of 10, {4, 2} gives dashes 0 to 4 and 6 to 10.
    while (len - pos > rem) {
      pos += rem;
      Point cut = lerp(a, b, pos / len);
      if (on) out.back().v.push_back({cut, false});
      else out.push_back({{{cut, false}}, false});
      on = !on;
      idx = (idx + 1) % pattern.size();
      rem = pattern[idx];
    }
    rem -= len - pos;
    // The vertex keeps its corner mark, so a dash bending round a corner gets the pen's join.
    if (on) out.back().v.push_back(pts[i + 1]);
  }
  return out;
}

class PolygonSink {
 public:
  explicit PolygonSink(Path& out) : out_(out) {}
  void add(std::initializer_list<Point> pts) { add(std::vector<Point>(pts)); }
  void add(const std::vector<Point>& pts) {
    double area = 0;
    for (size_t i = 0; i < pts.size(); ++i) area += cross(pts[i], pts[(i + 1) % pts.size()]);
    // Skips degenerate polygons, and those whose area is NaN.
    if (!(std::fabs(area) > 0)) return;
    // All polygons must wind the same way; opposite windings would cancel under the non-zero rule
    // where a join overlaps its pieces.
    bool reverse = area < 0;
    for (size_t k = 0; k < pts.size(); ++k) {
      Point p = pts[reverse ? pts.size() - 1 - k : k];
      out_.push_back(k ? PathElement::line_to(p) : PathElement::move_to(p));
    }
    out_.push_back(PathElement::close());
  }

 private:
  Path& out_;
};

struct Pen {
  double hw;       // half width
  double step;     // angle between points of round joins and caps
  LineJoin join;
  double miter_limit;
  LineCap cap;
};

// Points of an arc of radius hw around c from direction `from`, turning by
// `sweep` radians.
void arc_points(std::vector<Point>& pts, Point c, Point from, double sweep, const Pen& pen) {
  if (!std::isfinite(sweep)) return;
  // Both ends are included, so n pieces give n + 1 points: a quarter turn at step 0.4 has 4 pieces
  // and 5 points.
  int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / pen.step)));
  double a0 = std::atan2(from.y, from.x);
  for (int i = 0; i <= n; ++i) {
    double a = a0 + sweep * i / n;
    pts.push_back(c + Point{std::cos(a), std::sin(a)} * pen.hw);
  }
}

void join(PolygonSink& sink, Point p, Point d1, Point d2, bool corner, const Pen& pen) {
  double cr = cross(d1, d2), dt = dot(d1, d2);
  // Straight on leaves no gap to fill. An exact reversal has a negative dot product and goes on to
  // get its join.
  if (std::fabs(cr) < 1e-15 && dt > 0) return;
  double side = cr > 0 ? -1 : 1;  // the outer side's normal sign
  Point n1 = Point{-d1.y, d1.x} * side, n2 = Point{-d2.y, d2.x} * side;
  Point o1 = p + n1 * pen.hw, o2 = p + n2 * pen.hw;
  LineJoin kind = corner ? pen.join : LineJoin::Round;
  if (kind == LineJoin::Round) {
    std::vector<Point> pts = {p};
    double sweep = std::atan2(cross(n1, n2), dot(n1, n2));
    arc_points(pts, p, n1, sweep, pen);
    sink.add(pts);
    return;
  }
  if (kind == LineJoin::Miter) {
    // The miter's length over the stroke's width is 1 / cos_half: a right angle gives 1.41, so
    // with half width 5 the tip is 7.07 from p. Testing for above 0 keeps a full reversal, whose
    // normals sum to zero, from dividing by zero.
    double cos_half = std::sqrt(std::max(0.0, (1 + dt) / 2));
    if (cos_half > 0 && 1 / cos_half <= pen.miter_limit) {
      Point bis = n1 + n2;
      Point tip = p + bis / length(bis) * (pen.hw / cos_half);
      sink.add({p, o1, tip, o2});
      return;
    }
  }
  // Bevel joins, and miters over the limit, end as this triangle.
  sink.add({p, o1, o2});
}

void cap(PolygonSink& sink, Point p, Point d, const Pen& pen) {
  Point n{-d.y, d.x};
  if (pen.cap == LineCap::Square) {
    sink.add({p + n * pen.hw, p + n * pen.hw + d * pen.hw, p - n * pen.hw + d * pen.hw, p - n * pen.hw});
  } else if (pen.cap == LineCap::Round) {
    std::vector<Point> pts;
    // A negative half turn starting at n passes through d, so the half disc lies beyond the end.
    // Butt caps add nothing.
    arc_points(pts, p, n, -M_PI, pen);
    sink.add(pts);
  }
}

void stroke_polyline(PolygonSink& sink, const Polyline& input, const Pen& pen) {
  // Dash ends may repeat a vertex; pieces need distinct neighbours.
  Polyline line{{}, input.closed};
  for (const Vertex& x : input.v) {
    if (!line.v.empty() && line.v.back().p == x.p) line.v.back().corner = line.v.back().corner || x.corner;
    else line.v.push_back(x);
  }
  if (line.closed && line.v.size() > 1 && line.v.back().p == line.v.front().p) line.v.pop_back();
  const std::vector<Vertex>& v = line.v;
  if (v.empty()) return;
  // Comes from a zero-length dash or a subpath without extent; with butt caps it draws nothing.
  if (v.size() == 1) {
    // A dot: caps with no direction face along +x.
    if (pen.cap == LineCap::Round) {
      std::vector<Point> pts;
      arc_points(pts, v[0].p, {1, 0}, 2 * M_PI, pen);
      sink.add(pts);
    } else if (pen.cap == LineCap::Square) {
      Point p = v[0].p;
      double h = pen.hw;
      sink.add({{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}});
    }
    return;
  }
  size_t n = v.size();
  size_t edges = line.closed ? n : n - 1;
  auto dir = [&](size_t i) {
    Point d = v[(i + 1) % n].p - v[i].p;
    return d / length(d);
  };
  for (size_t i = 0; i < edges; ++i) {
    Point a = v[i].p, b = v[(i + 1) % n].p, d = dir(i), nn{-d.y * pen.hw, d.x * pen.hw};
    sink.add({a + nn, b + nn, b - nn, a - nn});
  }
  // A closed line has a join at every vertex, an open one only at inner vertices. A two-point line
  // has none.
  for (size_t i = line.closed ? 0 : 1; i < (line.closed ? n : n - 1); ++i)
    join(sink, v[i].p, dir((i + n - 1) % n), dir(i), v[i].corner, pen);
  if (!line.closed) {
    // The direction is reversed so that the start cap also faces outwards.
    cap(sink, v[0].p, -dir(0), pen);
    cap(sink, v[n - 1].p, dir(n - 2), pen);
  }
}

}  // namespace

Path stroke_to_polygons(const Path& path, const StrokeParams& params, double tolerance) {
  Path out;
  if (!(params.width > 0) || !(tolerance > 0)) return out;
  Pen pen;
  pen.hw = params.width / 2;
  // The angle whose chord strays from the circle by exactly the tolerance: half width 5 and
  // tolerance 0.05 give 0.283 radians, so a round cap takes 12 pieces.
  pen.step = tolerance < pen.hw ? 2 * std::acos(1 - tolerance / pen.hw) : M_PI / 2;
  pen.step = std::clamp(pen.step, M_PI / 4096, M_PI / 2);
  pen.join = params.join;
  pen.miter_limit = params.miter_limit;
  pen.cap = params.start_cap;
  PolygonSink sink(out);
  for (const Path& sub : split_subpaths(path)) {
    Polyline line = flatten_subpath(sub, tolerance);
    if (line.v.empty()) continue;
    double period = 0;
    // One negative or non-finite entry turns the sum into NaN, and the line is then stroked solid,
    // as with an empty pattern.
    for (double d : params.dash_pattern) period += std::isfinite(d) && d >= 0 ? d : NAN;
    if (!(period > 0) || !std::isfinite(period)) {
      stroke_polyline(sink, line, pen);
      continue;
    }
    for (const Polyline& d : dash(line, params.dash_pattern, params.dash_offset)) stroke_polyline(sink, d, pen);
  }
  return out;
}

}  // namespace photo_app::vector
