/*
 * Works in two stages joined by an Overlays value. build_overlays turns settings, stored as
 * fractions of the frame or of the source image, into photo units, calling spot_marks,
 * mask_handles and mask_outlines for the active tool; these map through PhotoFrame and give empty
 * lists until a render exists. paint_overlays then takes each point to screen pixels, where the
 * origin must be added just once, either beforehand with plus or inside stroke_polyline.
 * navigator_layout stands apart and needs only the camera and the photo's extent.
 */
#include "canvas/overlays.h"

#include <algorithm>
#include <cmath>

#include "canvas/numeric.h"

namespace canvas {

namespace ps = photo_app::settings;
namespace pm = photo_app::masks;

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A photo point on screen, relative to the photo area's origin.
PointF to_window(const Affine& view, Point p) {
  const Point q = view.apply(p);
  return {float(q.x), float(q.y)};
}

PointF plus(PointF a, PointF b) { return {a.x + b.x, a.y + b.y}; }

// The screen rectangle of a photo rectangle (its two corners mapped).
QuadF screen_box(const Affine& view, Rect r, PointF origin) {
  // Should the view flip an axis, min and max still give left <= right and top <= bottom, which
  // the crop strips rely on.
  const PointF a = plus(to_window(view, {r.x0, r.y0}), origin), b = plus(to_window(view, {r.x1, r.y1}), origin);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void shade(OverlayPainter& painter, QuadF q, Hsla colour) {
  // A crop box flush with the frame leaves a strip without width or height, and one reaching past
  // it an inverted strip; both are skipped.
  if (q.right > q.left && q.bottom > q.top) painter.fill_quad(q, 0.0f, colour, 0.0f, {});
}

void line(OverlayPainter& painter, PointF a, PointF b, Hsla colour, float width, float opacity) {
  const PointF points[2] = {a, b};
  // Both ends already include the origin, so an empty one is passed on.
  stroke_polyline(painter, points, false, colour, {}, width, opacity);
}

void paint_crop_box(OverlayPainter& painter, const Affine& view, Size frame, Rect box, PointF origin,
                    const OverlayColors& colors, float opacity) {
  const QuadF f = screen_box(view, {0, 0, frame.width, frame.height}, origin);
  const QuadF b = screen_box(view, box, origin);
  // The top and bottom strips take the full width and the side strips only the height between
  // them, so nothing is shaded twice; the colour is translucent and an overlap would show darker.
  shade(painter, {f.left, f.top, f.right, b.top}, colors.shade);
  shade(painter, {f.left, b.bottom, f.right, f.bottom}, colors.shade);
  shade(painter, {f.left, b.top, b.left, b.bottom}, colors.shade);
  shade(painter, {b.right, b.top, f.right, b.bottom}, colors.shade);
  const float w = b.right - b.left, h = b.bottom - b.top;
  for (float share : {1.0f / 3.0f, 2.0f / 3.0f}) {
    line(painter, {b.left + w * share, b.top}, {b.left + w * share, b.bottom}, colors.grid, 1.0f, opacity);
    line(painter, {b.left, b.top + h * share}, {b.right, b.top + h * share}, colors.grid, 1.0f, opacity);
  }
  // Kept relative to the photo area, since stroke_polyline adds the origin itself while the grips
  // below add it by hand. The order makes entry i the start of edge i: top, right, bottom, left.
  const PointF corners[4] = {to_window(view, {box.x0, box.y0}), to_window(view, {box.x1, box.y0}),
                             to_window(view, {box.x1, box.y1}), to_window(view, {box.x0, box.y1})};
  stroke_polyline(painter, corners, true, colors.light_stroke, origin, 1.0f, opacity);
  for (const PointF& c : corners) paint_grip(painter, plus(c, origin), colors);
  for (int i = 0; i < 4; ++i) {
    const PointF a = corners[i], c = corners[(i + 1) % 4];
    paint_grip(painter, plus({(a.x + c.x) / 2.0f, (a.y + c.y) / 2.0f}, origin), colors);
  }
}

std::vector<PointF> circle(PointF centre, double r) {
  std::vector<PointF> points;
  points.reserve(41);
  // Steps of 9 degrees; the 41st point comes back to the first.
  for (int i = 0; i <= 40; ++i) {
    const double a = kTwoPi * i / 40.0;
    points.push_back({centre.x + float(r * std::cos(a)), centre.y + float(r * std::sin(a))});
  }
  return points;
}

void add_mapped(std::vector<Point>& list, const PhotoFrame& frame, double fx, double fy) {
  const Point p = frame.from_source(fx, fy);
  // A single point that is not finite would make stroke_polyline drop the whole line, so it is
  // left out here and the rest still shows. Lists can therefore be shorter than the number of
  // calls.
  if (finite(p)) list.push_back(p);
}

}  // namespace

OverlayColors overlay_colors(bool dark) {
  OverlayColors colors;
  // Only the accent follows the theme; the other colours keep their defaults.
  colors.accent = dark ? Hsla{0.6055555f, 1.0f, 0.6470588f, 1.0f} : Hsla{0.6030151f, 0.9170507f, 0.5745098f, 1.0f};
  return colors;
}

void stroke_polyline(OverlayPainter& painter, std::span<const PointF> points, bool closed, Hsla colour, PointF origin,
                     float width, float opacity) {
  if (points.empty()) return;
  std::vector<PointF> placed;
  placed.reserve(points.size());
  for (const PointF& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;  // a path that cannot be built draws nothing
    placed.push_back(plus(p, origin));
  }
  // std::clamp hands a NaN straight back, so it becomes 0 first. An alpha of 0.9 at opacity 0.5
  // ends as 0.45, in a local copy of the colour.
  colour.a *= std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
  painter.stroke_polyline(placed, closed, colour, width);
}

void paint_grip(OverlayPainter& painter, PointF c, const OverlayColors& colors) {
  painter.fill_quad({c.x - 4.0f, c.y - 4.0f, c.x + 4.0f, c.y + 4.0f}, 1.0f, colors.grip_fill, 1.0f, colors.accent);
}

void paint_overlays(const Overlays& overlays, const CanvasView& view_record, PointF origin, bool dark, float opacity,
                    OverlayPainter& painter) {
  const OverlayColors colors = overlay_colors(dark);
  const Affine view = view_affine(view_record);
  if (overlays.frame && overlays.split) {
    line(painter, plus(to_window(view, {*overlays.split, 0.0}), origin),
         plus(to_window(view, {*overlays.split, overlays.frame->height}), origin), colors.light_stroke, 2.0f, opacity);
  }
  if (overlays.frame && overlays.crop_box)
    paint_crop_box(painter, view, *overlays.frame, *overlays.crop_box, origin, colors, opacity);
  for (const SpotMark& mark : overlays.spot_marks) {
    const Hsla colour = mark.selected ? colors.accent : colors.light_stroke;
    const float width = mark.selected ? 2.0f : 1.5f;
    // The radius is a length, so it takes the zoom alone and no offset: 37.5 photo units at zoom 2
    // are 75 pixels.
    const double r = mark.radius * view_record.zoom;
    const PointF centre = to_window(view, mark.centre);
    stroke_polyline(painter, circle(centre, r), true, colour, origin, width, opacity);
    if (mark.source) {
      const PointF source = to_window(view, *mark.source);
      stroke_polyline(painter, circle(source, r), true, colour, origin, 1.0f, opacity);
      const PointF link[2] = {source, centre};
      stroke_polyline(painter, link, false, colour, origin, 1.0f, opacity);
    }
  }
  for (const std::vector<Point>& outline : overlays.outlines) {
    if (outline.empty()) continue;
    std::vector<PointF> points;
    points.reserve(outline.size());
    for (const Point& p : outline) points.push_back(to_window(view, p));
    // Left open because a radial outline already ends where it began and a gradient's lines are
    // plain segments.
    stroke_polyline(painter, points, false, colors.light_stroke, origin, 1.5f, opacity);
  }
  for (const Point& handle : overlays.handles) paint_grip(painter, plus(to_window(view, handle), origin), colors);
}

Overlays build_overlays(const OverlayInput& in) {
  Overlays overlays;
  if (!in.shown || !in.frame.rendered()) return overlays;
  const double W = in.frame.width, H = in.frame.height;
  overlays.frame = Size{W, H};
  if (in.split) overlays.split = 0.5 * W;
  // The frame and split line are set before this test, so they show outside the Edit workspace
  // too.
  if (!in.edit_workspace || !in.settings) return overlays;
  const ps::Settings& s = *in.settings;
  switch (in.tool) {
    case Tool::Crop:
      // Crop values are fractions of the whole straightened frame, so the box fits only a render
      // that shows it. With W 1500, a left of 0.1 lands at 150.
      if (in.frame.uncropped)
        overlays.crop_box = ordered({s.crop.left * W, s.crop.top * H, s.crop.right * W, s.crop.bottom * H});
      break;
    case Tool::Spots:
    case Tool::RedEye: overlays.spot_marks = spot_marks(s.spots, in.frame, in.selected_spot); break;
    case Tool::Masks:
      if (in.selected_mask) {
        for (const ps::Mask& mask : s.masks) {
          if (mask.id != *in.selected_mask) continue;
          overlays.handles = mask_handles(mask, in.frame);
          overlays.outlines = mask_outlines(mask, in.frame);
          break;
        }
      }
      break;
    case Tool::None: break;
  }
  return overlays;
}

std::vector<SpotMark> spot_marks(const std::vector<ps::Spot>& spots, const PhotoFrame& frame,
                                 std::optional<std::size_t> selected) {
  std::vector<SpotMark> marks;
  if (!frame.rendered()) return marks;
  const double L = std::max(frame.full_width, frame.full_height);
  const double k = frame.units_per_source_pixel();
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const ps::Spot& spot = spots[i];
    const Point centre = frame.from_source(spot.x, spot.y);
    if (!finite(centre)) continue;
    // The stored radius is a fraction of the source's longer side. With L 6000 and k 0.25, 0.025
    // is 150 source pixels or 37.5 photo units. The selection is compared with the index in spots,
    // because skipped spots make marks shift; an empty selection equals no index.
    SpotMark mark{std::nullopt, centre, double(spot.radius) * L * k, selected == i};
    if (spot.mode != ps::SpotMode::RedEye) {
      const Point source = frame.from_source(spot.source_x, spot.source_y);
      if (finite(source)) mark.source = source;
    }
    marks.push_back(mark);
  }
  return marks;
}

std::vector<Point> mask_handles(const ps::Mask& mask, const PhotoFrame& frame) {
  std::vector<Point> handles;
  if (!frame.rendered()) return handles;
  const double w = frame.full_width, h = frame.full_height, L = std::max(w, h);
  if (const auto* linear = mask.area.get<pm::Area::Linear>()) {
    add_mapped(handles, frame, linear->x0, linear->y0);
    add_mapped(handles, frame, linear->x1, linear->y1);
  } else if (const auto* radial = mask.area.get<pm::Area::Radial>()) {
    add_mapped(handles, frame, radial->cx, radial->cy);
    // Radii are fractions of the longer side, but from_source wants fractions of width and height,
    // hence L / w and L / h. In a 6000 x 4000 image a radius of 0.1 is 600 pixels: 0.1 of the
    // width, 0.15 of the height.
    add_mapped(handles, frame, radial->cx + radial->rx * L / w, radial->cy);
    add_mapped(handles, frame, radial->cx, radial->cy - radial->ry * L / h);
  }
  return handles;
}

std::vector<Point> radial_outline_points(const pm::Area::Radial& radial, double scale, const PhotoFrame& frame) {
  std::vector<Point> points;
  if (!frame.rendered()) return points;
  const double w = frame.full_width, h = frame.full_height, L = std::max(w, h);
  points.reserve(49);
  // Step 48 is a full turn and repeats the start, which closes the ellipse without a closed
  // stroke.
  for (int i = 0; i <= 48; ++i) {
    const float a = float(kTwoPi) * float(i) / 48.0f;
    add_mapped(points, frame, radial.cx + std::cos(a) * radial.rx * scale * L / w,
               radial.cy + std::sin(a) * radial.ry * scale * L / h);
  }
  return points;
}

std::vector<std::vector<Point>> mask_outlines(const ps::Mask& mask, const PhotoFrame& frame) {
  std::vector<std::vector<Point>> outlines;
  if (!frame.rendered()) return outlines;
  const double w = frame.full_width, h = frame.full_height, L = std::max(w, h);
  if (const auto* g = mask.area.get<pm::Area::Linear>()) {
    // Measured in source pixels, because a perpendicular taken in fractions would be skewed in an
    // image that is not square.
    const double dx = (double(g->x1) - g->x0) * w, dy = (double(g->y1) - g->y0) * h;
    // The floor of 1 avoids dividing by zero when both ends coincide; the offsets are then 0 and
    // each line shrinks to a point.
    const double length = std::max(std::hypot(dx, dy), 1.0);
    // The gradient's direction turned by 90 degrees, reaching 0.6 L to each side. For a level
    // gradient in a 6000 x 4000 image, half_y is 6000 * 0.6 / 4000 = 0.9, or 3600 pixels.
    const double half_x = (-dy / length) * L * 0.6 / w, half_y = (dx / length) * L * 0.6 / h;
    for (double t : {0.0, 0.5, 1.0}) {
      const double cx = g->x0 + t * (double(g->x1) - g->x0), cy = g->y0 + t * (double(g->y1) - g->y0);
      std::vector<Point> across;
      add_mapped(across, frame, cx - half_x, cy - half_y);
      add_mapped(across, frame, cx + half_x, cy + half_y);
      outlines.push_back(std::move(across));
    }
  } else if (const auto* radial = mask.area.get<pm::Area::Radial>()) {
    outlines.push_back(radial_outline_points(*radial, 1.0, frame));
    // A feather of 60 draws the inner ellipse at 0.4 of the radii; 100 shrinks it to the centre.
    outlines.push_back(radial_outline_points(*radial, 1.0 - double(radial->feather) / 100.0, frame));
  }
  return outlines;
}

std::optional<NavigatorLayout> navigator_layout(const CanvasCamera& camera, double W, double H) {
  // Starting from opposite infinities lets the first corner set the bounds, and min_num and
  // max_num pass over a NaN coordinate.
  double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
  const Size& v = camera.viewport;
  for (Point corner : {Point{0, 0}, Point{v.width, 0}, Point{v.width, v.height}, Point{0, v.height}}) {
    const Point p = camera.view_to_photo(corner);
    lo_x = min_num(lo_x, p.x), hi_x = max_num(hi_x, p.x);
    lo_y = min_num(lo_y, p.y), hi_y = max_num(hi_y, p.y);
  }
  if (!(lo_x > 1.0 || lo_y > 1.0 || hi_x < W - 1.0 || hi_y < H - 1.0)) return std::nullopt;
  NavigatorLayout nav;
  // Keeps the photo's proportions: 1500 x 1000 gives 180 x 120. W and H are divisors, so neither
  // may be zero.
  nav.height = kNavigatorWidth * float(H) / float(W);
  const auto share = [](double v, double extent) { return float(std::clamp(v / extent, 0.0, 1.0)); };
  const float left = kNavigatorWidth * share(lo_x, W), top = nav.height * share(lo_y, H);
  const float right = kNavigatorWidth * share(hi_x, W), bottom = nav.height * share(hi_y, H);
  // A view from x 300 to 900 in a width of 1500 spans 36 to 108 here. At deep zoom the 4 pixel
  // minimum grows the box right and down from its top-left corner.
  nav.visible = {left, top, left + std::max(right - left, 4.0f), top + std::max(bottom - top, 4.0f)};
  return nav;
}

}  // namespace canvas
