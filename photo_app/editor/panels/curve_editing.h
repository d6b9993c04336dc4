#pragma once
// The tone curve's pointer rules and drawing samples, without a window. The
// curve area maps x left to right and y bottom to top onto 0..1; a press
// grabs a point near the pointer, removes it on a double click, or adds a
// new one; a drag moves the grabbed point between its neighbours.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "photo_app/settings/settings.h"

namespace photo_app::editor::panels {

using CurvePoint = settings::Point;

// The curve area's bounds, in window pixels.
struct AreaBounds {
  float left = 0, top = 0, width = 0, height = 0;
};

// The curve coordinates under a pointer, each clamped to 0..1 (up is brighter).
CurvePoint curve_coordinates(const AreaBounds& bounds, float pointer_x, float pointer_y);

// The first point (in list order) within 0.04 in x and 0.06 in y of p.
std::optional<std::size_t> hit_curve_point(std::span<const CurvePoint> points, CurvePoint p);

// What a left press does: the list to store (when it changes) and the point
// to drag afterwards (when one is grabbed or added).
struct CurvePress {
  std::optional<std::vector<CurvePoint>> store;
  std::optional<std::size_t> drag;
};
// A single press grabs the hit point; a double press removes it unless it is
// the first or last. A press that hits nothing adds a point there, sorted by
// x, and grabs it, unless the list is full or another point lies within 0.01
// in x (the stored list keeps its points at least that far apart).
CurvePress press_curve(std::span<const CurvePoint> points, CurvePoint p, int click_count);

// The list with the dragged point moved to p, its x kept 0.01 inside its
// neighbours; none when the index no longer names a point of the list (the
// drag then ends).
std::optional<std::vector<CurvePoint>> drag_curve_point(std::span<const CurvePoint> points, std::size_t index,
                                                        CurvePoint p);

// The curve the renderer applies, sampled at x = j / 64 for j = 0..64: the
// diagonal for fewer than two points, flat beyond the end points, the
// pipeline's Hermite spline between them. Y is not clamped.
inline constexpr std::size_t kCurveSamples = 65;
std::array<CurvePoint, kCurveSamples> curve_samples(std::span<const CurvePoint> points);

}  // namespace photo_app::editor::panels
