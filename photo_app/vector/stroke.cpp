/*
 * Turns stroke styles into either stroker parameters or a closed outline that can be filled.
 * stroke_outline is the main route: it cleans the path, picks a tolerance, builds a raw outline
 * from the width profile or from stroke_to_polygons, cuts it for inside or outside alignment, and
 * finally merges in the end markers. is_plain_stroke tells which styles do not need that route,
 * and stroke_for_style supplies cap, join and dash settings, which stroke_outline also uses.
 * Nothing is kept between calls, and unusable numbers mostly fall back to a default, a solid line
 * or an empty path.
 */
#include "photo_app/vector/stroke.h"

#include <algorithm>
#include <cmath>

#include "photo_app/vector/combine.h"

namespace photo_app::vector {

bool is_plain_stroke(const StrokeStyle& style) {
  if (style.alignment != 0) return false;
  if (style.start_marker.kind != kNoMarker || style.end_marker.kind != kNoMarker) return false;
  // The negated comparison makes a NaN multiplier count as a changed width. The same test in
  // stroke_outline selects the profile route, so the two must agree.
  if (style.width_profile)
    for (const WidthStop& s : *style.width_profile)
      if (!(std::fabs(s.multiplier - 1) < 1e-9)) return false;
  return true;
}

namespace {

double estimated_length(const Path& path) {
  double total = 0;
  for_each_segment(path, [&](const Segment& s) { total += s.control_length(); });
  return total;
}

}  // namespace

// Each early return below happens before dash_pattern is set, so an unusable dash list gives a
// solid stroke with its width, caps and join intact.
StrokeParams stroke_for_style(const StrokeStyle& style, const Path& path) {
  StrokeParams p;
  p.width = style.width > 0 ? style.width : 0;
  p.miter_limit = std::isnan(style.miter_limit) ? 1 : std::clamp(style.miter_limit, 1.0, 500.0);
  p.start_cap = p.end_cap = style.cap == 1 ? LineCap::Round : style.cap == 2 ? LineCap::Square : LineCap::Butt;
  p.join = style.join == 1 ? LineJoin::Round : style.join == 2 ? LineJoin::Bevel : LineJoin::Miter;
  const std::vector<double>& dashes = style.dashes;
  if (dashes.empty()) return p;
  double sum = 0;
  for (double d : dashes) {
    if (!std::isfinite(d) || d < 0) return p;
    sum += d;
  }
  // Dashes tiny against the width would cost much and show nothing: a stroke 10 wide needs a list
  // summing to more than 0.01.
  if (sum <= std::fmax(style.width, 0.001) * 0.001) return p;
  std::vector<double> pattern = dashes;
  // Entries alternate between drawn and gap, so an odd list is doubled to keep that order over
  // each period: {3, 2, 1} becomes {3, 2, 1, 3, 2, 1}.
  if (pattern.size() % 2) pattern.insert(pattern.end(), dashes.begin(), dashes.end());
  double period = sum * double(pattern.size() / dashes.size());
  double repeats = estimated_length(path) / period;
  // Bounds the pieces the stroker must make. {1, 1} along a length of 200000 would give 200000
  // entries, over kMaxDashes, and is drawn solid.
  if (!std::isfinite(repeats) || repeats * double(pattern.size()) > kMaxDashes) return p;
  p.dash_pattern = std::move(pattern);
  p.dash_offset = style.dash_offset;
  return p;
}

double size_tolerance(double size) {
  if (!(size > 0) || !std::isfinite(size)) return 0.01;
  return std::clamp(size * 0.0001, 0.0001, 0.05);
}

double profile_value(const std::vector<WidthStop>& profile, double f) {
  std::vector<WidthStop> kept;
  for (const WidthStop& s : profile)
    if (std::isfinite(s.position) && std::isfinite(s.multiplier)) kept.push_back(s);
  if (kept.empty()) return 1;
  // Stable, so stops at the same position keep their list order and form a step: the first one's
  // value holds at the position, the last one's applies just after it.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const WidthStop& a, const WidthStop& b) { return a.position < b.position; });
  double x = std::min(f, 1.0), v = kept.back().multiplier;
  if (kept.front().position >= x) {
    v = kept.front().multiplier;
  } else {
    for (size_t i = 1; i < kept.size(); ++i)
      if (kept[i].position >= x) {
        double p0 = kept[i - 1].position, v0 = kept[i - 1].multiplier, p = kept[i].position, v1 = kept[i].multiplier;
        // Linear between neighbours: stops (0, 0.2) and (0.5, 2) give 1.1 at 0.25. Before the
        // first stop and after the last, the nearest multiplier holds.
        v = p - p0 <= 0 ? v1 : v0 + (v1 - v0) * (x - p0) / (p - p0);
        break;
      }
  }
  return std::max(v, 0.0);
}

// The derivative vanishes where a control point sits on its end point, so the chord stands in for
// it, and +x when the segment has no extent either.
Point unit_tangent(const Segment& segment, double t) {
  Point d = segment.derivative(t);
  double l = length(d);
  if (l > 1e-12) return d / l;
  Point chord = segment.end() - segment.start();
  l = length(chord);
  if (l > 1e-12) return chord / l;
  return {1, 0};
}

Path marker_shape(MarkerKind kind, Point point, Point direction, double size, double width) {
  double w = std::fmax(width, 0.5);
  double s = std::isnan(size) ? size : std::clamp(size, 0.1, 20.0);
  // Markers are built at the origin pointing along +x and grow with the stroke: width 2 and size 1
  // give a length of 6. The half-unit floor on w keeps hairline strokes from having invisible
  // markers.
  double L = 3 * w * s;
  Path local;
  auto polygon = [&](std::initializer_list<Point> pts) {
    bool first = true;
    for (Point p : pts) {
      local.push_back(first ? PathElement::move_to(p) : PathElement::line_to(p));
      first = false;
    }
    local.push_back(PathElement::close());
  };
  switch (kind) {
    case MarkerKind::Triangle: polygon({{L, 0}, {0, -L / 2}, {0, L / 2}}); break;
    case MarkerKind::OpenArrow:
      polygon({{L, 0}, {0, -L / 2}, {0, -L / 2 + w}, {L - 1.8 * w, 0}, {0, L / 2 - w}, {0, L / 2}});
      break;
    case MarkerKind::Circle: local = circle_to_cubics({0.4 * L, 0}, 0.4 * L, 0.01); break;
    case MarkerKind::Square: polygon({{0, -0.4 * L}, {0.8 * L, -0.4 * L}, {0.8 * L, 0.4 * L}, {0, 0.4 * L}}); break;
    case MarkerKind::Bar:
      polygon({{-width / 2, -L / 2}, {width / 2, -L / 2}, {width / 2, L / 2}, {-width / 2, L / 2}});
      break;
    case MarkerKind::Diamond: polygon({{L, 0}, {L / 2, -0.4 * L}, {0, 0}, {L / 2, 0.4 * L}}); break;
  }
  double theta = std::atan2(direction.y, direction.x), c = std::cos(theta), sn = std::sin(theta);
  // Rotates +x onto the direction, then moves the origin to the path's end, so most of a marker
  // lies beyond that end. Only the direction's angle counts, not its length.
  return transform_path(local, {c, sn, -sn, c, point.x, point.y});
}

namespace {

// Guards the casts to MarkerKind in stroke_outline: a byte past Diamond adds no marker.
bool is_marker(uint8_t kind) { return kind <= static_cast<uint8_t>(MarkerKind::Diamond); }

bool ends_with_close(const Path& sub) { return !sub.empty() && sub.back().kind == ElementKind::Close; }

// The width-profile outline of one subpath: one polygon when open, two rings
// when closed.
void profile_polygons(Path& out, const Path& sub, const std::vector<WidthStop>& profile, double width, double tol) {
  std::vector<Segment> segs = path_segments(sub);
  if (segs.empty()) return;
  bool closed = ends_with_close(sub);
  std::vector<double> lengths(segs.size()), ends(segs.size());
  double total = 0;
  for (size_t i = 0; i < segs.size(); ++i) {
    lengths[i] = arc_length(segs[i], 0.1 * tol);
    total += lengths[i];
    ends[i] = total;
  }
  if (total <= 1e-9) return;
  double count = std::ceil(total / (20 * tol));
  // Steps of about 20 tolerances: length 100 at tolerance 0.01 gives 500 samples. The upper bound
  // caps the work on long paths.
  uint32_t n = static_cast<uint32_t>(std::clamp(count, double(kMinProfileSamples), double(kMaxProfileSamples)));
  std::vector<Point> left(n + 1), right(n + 1);
  // Never moves back, because s only grows, so finding the segments takes one pass over them.
  size_t k = 0;
  for (uint32_t i = 0; i <= n; ++i) {
    double s = i * total / n;
    while (k + 1 < segs.size() && ends[k] < s) ++k;
    const Segment& seg = segs[k];
    double before = ends[k] - lengths[k];
    double u = lengths[k] > 0 ? std::clamp((s - before) / lengths[k], 0.0, 1.0) : 0;
    double t = inverse_arc_length(seg, u * lengths[k], 0.1 * tol);
    Point p = seg.eval(t), d = seg.derivative(t);
    Point dir;
    if (length(d) > 1e-12) dir = d / length(d);
    else if (length(seg.end() - seg.start()) > 1e-12) dir = (seg.end() - seg.start()) / length(seg.end() - seg.start());
    else dir = {1, 0};
    Point normal{-dir.y, dir.x};
    double offset = width / 2 * profile_value(profile, s / total);
    left[i] = p + normal * offset;
    right[i] = p - normal * offset;
  }
  auto ring = [&](auto first, auto last) {
    out.push_back(PathElement::move_to(*first));
    for (auto it = first + 1; it != last; ++it) out.push_back(PathElement::line_to(*it));
  };
  if (!closed) {
    ring(left.begin(), left.end());
    for (auto it = right.rbegin(); it != right.rend(); ++it) out.push_back(PathElement::line_to(*it));
    out.push_back(PathElement::close());
  } else {
    ring(left.begin(), left.end());
    out.push_back(PathElement::close());
    // The second ring runs backwards, so its winding cancels the first inside it and the non-zero
    // rule leaves the hole.
    ring(right.rbegin(), right.rend());
    out.push_back(PathElement::close());
  }
}

}  // namespace

Path stroke_outline(const Path& path, uint8_t fill_rule, const StrokeStyle& style) {
  std::optional<Path> clean = sanitize_path(path);
  if (!clean || !(style.width > 0) || !std::isfinite(style.width) || clean->empty()) return {};
  const Path& source = *clean;
  std::optional<Rect> box = tight_bounds(source);
  double size = box ? std::max(box->width(), box->height()) : 0;
  // At most a twentieth of the width, so a thin stroke on a big path keeps its shape: box 1000 and
  // width 0.1 give 0.005.
  double tol = std::max(0.0001, std::min(size_tolerance(size), 0.05 * style.width));

  std::vector<Path> subpaths = split_subpaths(source);
  bool all_closed = std::all_of(subpaths.begin(), subpaths.end(), [](const Path& s) { return ends_with_close(s); });
  // Inside and outside need an enclosed area, so a single open subpath makes the whole stroke
  // centred.
  uint8_t alignment = all_closed && (style.alignment == 1 || style.alignment == 2) ? style.alignment : 0;
  // Half of the band is cut away again below: an aligned width of 4 is stroked at 8, leaving 4 on
  // the wanted side.
  double working = alignment ? style.width * 2 : style.width;

  bool profiled = false;
  if (style.width_profile)
    for (const WidthStop& s : *style.width_profile)
      if (!(std::fabs(s.multiplier - 1) < 1e-9)) profiled = true;

  Path outline;
  if (profiled) {
    Path rings;
    for (const Path& sub : subpaths) profile_polygons(rings, sub, *style.width_profile, working, tol);
    outline = fit_path(combine_shapes(CombineMode::Union, {{rings, 0}}), tol);
  } else {
    StrokeParams params = stroke_for_style(style, source);
    // Set after stroke_for_style, which judges the dashes by the style's own width.
    params.width = working;
    outline = stroke_to_polygons(source, params, tol);
  }

  if (alignment == 2) outline = combine_shapes(CombineMode::Subtract, {{outline, 0}, {source, fill_rule}});
  else if (alignment == 1) outline = combine_shapes(CombineMode::Intersect, {{outline, 0}, {source, fill_rule}});

  std::vector<FilledPath> parts = {{std::move(outline), 0}};
  for (const Path& sub : subpaths) {
    if (ends_with_close(sub)) continue;
    std::vector<Segment> segs = path_segments(sub);
    if (segs.empty()) continue;
    if (is_marker(style.start_marker.kind))
      parts.push_back({marker_shape(static_cast<MarkerKind>(style.start_marker.kind), segs.front().start(),
                                    -unit_tangent(segs.front(), 0), style.start_marker.size, style.width),
                       0});
    if (is_marker(style.end_marker.kind))
      parts.push_back({marker_shape(static_cast<MarkerKind>(style.end_marker.kind), segs.back().end(),
                                    unit_tangent(segs.back(), 1), style.end_marker.size, style.width),
                       0});
  }
  // An aligned outline has already been through combine_shapes; a centred one still needs the
  // union.
  if (parts.size() == 1 && alignment) return std::move(parts.front().path);
  return combine_shapes(CombineMode::Union, parts);
}

}  // namespace photo_app::vector
