#pragma once
// How the user moves the map: fitting it to pins, zooming with the buttons,
// the wheel and a double click, dragging, the measured bounds of the map area
// and what a click on a cluster does. Each returns whether the map must be
// drawn again.

#include <optional>
#include <span>
#include <vector>

#include "photo_app/map/map_view.h"

namespace photo_app::map {

inline constexpr double kFitMargin = 96;  // points, both sides together
inline constexpr double kMinWorldSize = 128;
inline constexpr double kMaxFitWorldSize = 524288;
inline constexpr double kMaxZoomWorldSize = 2097152;

struct MapFit {
  vector::Point centre;
  double world_size = 0;
};
// Centre and world size that show every point in an area of `size` points.
MapFit fit_points(std::span<const MapPoint> points, PointF size);
// Fits the view to all pins and sets it.
void fit_map(MapView& view);

// Zooms by `factor` about `pointer` (window points), keeping the map point
// under it in place unless a limit intervenes.
void zoom_about(MapView& view, PointF pointer, double factor);
// The zoom buttons: ×2 or ×0.5 about the centre, when the view is set.
bool zoom_map_in(MapView& view);
bool zoom_map_out(MapView& view);

bool map_mouse_down(MapView& view, PointF pointer, int click_count);
bool map_mouse_move(MapView& view, PointF pointer, bool left_button_held);
bool map_mouse_up(MapView& view);

// A wheel step in points: the pixel delta when there is one, else the
// angle's lines at 16 points each.
double wheel_points(std::optional<double> pixel_delta_y, double angle_delta_y, int lines_per_step);
bool map_scroll_zoom(MapView& view, PointF pointer, double delta_points);

bool record_map_bounds(MapView& view, PointF origin, PointF size);

// What a click on a cluster of several photos does: the fit that zooms in to
// separate them, or nothing when it cannot grow the world size by more than
// 1 % (the photos are then selected instead).
std::optional<MapFit> cluster_zoom(const MapView& view, std::span<const std::int64_t> ids);

}  // namespace photo_app::map
