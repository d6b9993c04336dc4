/*
 * Turns layout, pointer, wheel and button events into a new centre and world size in MapView.
 * record_map_bounds stores the measured area that fitting and pointer zooming work from, so it
 * belongs before them. A drag runs from map_mouse_down, which saves where it began, through
 * map_mouse_move to map_mouse_up. cluster_zoom only proposes a fit and leaves the view unchanged.
 */
#include "photo_app/map/navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace photo_app::map {

using vector::Point;

namespace {

Point clamp_centre(Point p) { return {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0)}; }

}  // namespace

MapFit fit_points(std::span<const MapPoint> points, PointF size) {
  const double w = size.x, h = size.y;
  double min_x = std::numeric_limits<double>::infinity(), max_x = -min_x, min_y = min_x, max_y = -min_x;
  for (const MapPoint& p : points) {
    // fmin and fmax pass over NaN.
    min_x = std::fmin(min_x, p.x), max_x = std::fmax(max_x, p.x);
    min_y = std::fmin(min_y, p.y), max_y = std::fmax(max_y, p.y);
  }
  // If all x or all y are NaN, the starting infinities survive and min <= max fails. The fallback
  // shows the whole world across the width, but never below the minimum size.
  if (points.empty() || !(w > 0) || !(h > 0) || !(min_x <= max_x) || !(min_y <= max_y))
    return {{0.5, 0.5}, w > kMinWorldSize ? w : kMinWorldSize};
  // The tighter side decides: pins spanning 0.01 × 0.01 in a 1096 × 596 area give min(100000,
  // 50000). A single pin has span 0, so 1e-9 stands in and the clamp below yields 524288.
  const double world = std::min(std::max(w - kFitMargin, 1.0) / std::max(max_x - min_x, 1e-9),
                                std::max(h - kFitMargin, 1.0) / std::max(max_y - min_y, 1e-9));
  return {{(min_x + max_x) / 2, (min_y + max_y) / 2}, std::clamp(world, kMinWorldSize, kMaxFitWorldSize)};
}

void fit_map(MapView& view) {
  const MapFit fit = fit_points(*view.pins, known_size(view));
  view.centre = fit.centre;
  view.world_size = fit.world_size;
  view.view_set = true;
}

void zoom_about(MapView& view, PointF pointer, double factor) {
  const PointF size = known_size(view);
  const double world = std::clamp(view.world_size * factor, kMinWorldSize, kMaxZoomWorldSize);
  // Pointer offset from the middle of the area. With d.x = 100, world 1000 and centre 0.5, the
  // point under the pointer is 0.6; doubling the world puts the centre at 0.6 − 0.05 = 0.55.
  const Point d{pointer.x - view.bounds_origin.x - size.x / 2.0, pointer.y - view.bounds_origin.y - size.y / 2.0};
  const Point under = view.centre + d / view.world_size;
  view.centre = clamp_centre(under - d / world);
  view.world_size = world;
  view.view_set = true;
}

namespace {

bool zoom_buttons(MapView& view, double factor) {
  if (view.view_set) {
    view.world_size = std::clamp(view.world_size * factor, kMinWorldSize, kMaxZoomWorldSize);
    view.centre = clamp_centre(view.centre);
  }
  return true;
}

}  // namespace

bool zoom_map_in(MapView& view) { return zoom_buttons(view, 2); }
bool zoom_map_out(MapView& view) { return zoom_buttons(view, 0.5); }

bool map_mouse_down(MapView& view, PointF pointer, int click_count) {
  if (view.view_set) {
    view.drag_start_centre = view.centre;
    view.drag_start_pointer = pointer;
    view.drag_state = MapDrag::Pressed;
  }
  if (click_count >= 2 && view.view_set && view.bounds_known) zoom_about(view, pointer, 2);
  return true;
}

bool map_mouse_move(MapView& view, PointF pointer, bool left_button_held) {
  if (!left_button_held || view.drag_state == MapDrag::Idle) return false;
  // Measured from the press, not the previous move, so dragging past the edge and back loses
  // nothing to clamping.
  const Point moved{static_cast<double>(pointer.x) - view.drag_start_pointer.x,
                    static_cast<double>(pointer.y) - view.drag_start_pointer.y};
  view.centre = clamp_centre(view.drag_start_centre - moved / view.world_size);
  view.view_set = true;
  view.drag_state = MapDrag::Moved;
  return true;
}

bool map_mouse_up(MapView& view) {
  view.drag_state = MapDrag::Idle;
  return true;
}

double wheel_points(std::optional<double> pixel_delta_y, double angle_delta_y, int lines_per_step) {
  // A zero pixel delta also falls through to the angle: 120 with 3 lines per step gives 48 points.
  if (pixel_delta_y && *pixel_delta_y != 0) return *pixel_delta_y;
  return angle_delta_y / 120 * lines_per_step * 16;
}

bool map_scroll_zoom(MapView& view, PointF pointer, double delta_points) {
  if (!view.bounds_known) return false;
  // The exponential makes equal steps cancel: 48 points zoom by about 1.27, and −48 undo it,
  // limits aside.
  if (view.view_set) zoom_about(view, pointer, std::exp(delta_points / 200));
  return true;
}

bool record_map_bounds(MapView& view, PointF origin, PointF size) {
  // != is true for NaN, so an unusable measure is always taken as a change.
  if (view.bounds_known && !(origin.x != view.bounds_origin.x) && !(origin.y != view.bounds_origin.y) &&
      !(size.x != view.bounds_size.x) && !(size.y != view.bounds_size.y))
    return false;
  view.bounds_origin = origin;
  view.bounds_size = size;
  view.bounds_known = true;
  return true;
}

std::optional<MapFit> cluster_zoom(const MapView& view, std::span<const std::int64_t> ids) {
  const std::unordered_set<std::int64_t> wanted(ids.begin(), ids.end());
  std::vector<MapPoint> members;
  for (const MapPoint& p : *view.pins)
    if (wanted.contains(p.id)) members.push_back(p);
  const PointF size = known_size(view);
  MapFit fit = fit_points(members, size);
  if (members.empty() || !(size.x > 0) || !(size.y > 0))
    fit = {{0.5, 0.5}, std::max(static_cast<double>(size.x), kMinWorldSize)};
  // Pins at one spot fit at 524288, so once the view is that large nothing is returned.
  if (fit.world_size > view.world_size * 1.01) return fit;
  return std::nullopt;
}

}  // namespace photo_app::map
