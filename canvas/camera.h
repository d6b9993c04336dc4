#pragma once
// The canvas camera: the view that maps photo units to logical pixels of the
// photo area, its eased animations, the viewport and display scale, and the
// view operations that work on them alone.

#include <chrono>
#include <optional>
#include <variant>

#include "canvas/types.h"

namespace canvas {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

// Maps a photo point p to the canvas point pan + R(rotation) (zoom p); zoom
// is logical pixels per photo unit.
struct CanvasView {
  double pan_x = 0.0;
  double pan_y = 0.0;
  double zoom = 1.0;
  double rotation = 0.0;  // radians
  friend bool operator==(const CanvasView&, const CanvasView&) = default;
};

Affine view_affine(const CanvasView& view);
inline Point apply_view(const CanvasView& view, Point p) { return view_affine(view).apply(p); }
// The photo point under a canvas point; the point itself when the view cannot
// be inverted (zoom 0 or not a number).
Point view_to_photo(const CanvasView& view, Point q);

// A cubic Bézier easing through (0, 0), (x1, y1), (x2, y2) and (1, 1).
struct Easing {
  double x1 = 0.0, y1 = 0.0, x2 = 1.0, y2 = 1.0;
};
inline constexpr Easing kCanvasEasing{0.2, 0.0, 0.0, 1.0};
inline constexpr std::chrono::milliseconds kCanvasAnimation{160};

// The eased progress at a linear progress p in 0..1: x(t) = p solved by
// Newton's method, then bisection, and y(t) returned.
double eased_progress(const Easing& easing, double p);

// A glide moves the photo point under the viewport centre in a straight line.
struct Glide {
  Instant start;
  Easing easing = kCanvasEasing;
  Clock::duration duration = kCanvasAnimation;
  CanvasView from, to;
};

// A zoom about an anchor keeps the photo point under the anchor fixed.
struct ZoomAbout {
  Point anchor;
  Instant start;
  Easing easing = kCanvasEasing;
  Clock::duration duration = kCanvasAnimation;
  CanvasView from, to;
};

using ViewAnimation = std::variant<std::monostate, Glide, ZoomAbout>;

// What the photo area copies each frame for the overlays and the navigator.
struct CanvasCamera {
  ViewAnimation animation;
  CanvasView view;
  Size viewport{1.0, 1.0};  // logical pixels, at least 1 x 1
  double scale_factor = 1.0;
  double min_zoom = 0.01;
  double max_zoom = 128.0;

  Point view_to_photo(Point q) const { return canvas::view_to_photo(view, q); }
  // The view with this zoom (clamped; a zoom that is not finite keeps the
  // current one) that keeps the photo point under the anchor fixed.
  CanvasView zoom_about(double zoom, Point anchor) const;
  // Fits a rectangle of photo units into the viewport with a 32 px margin on
  // each side: gliding from `start`, or at once without one.
  void fit_rect(Rect rect, std::optional<Instant> start);
  // Advances a running animation to `now`; true while it still runs.
  bool advance(Instant now);
  bool animating() const { return !std::holds_alternative<std::monostate>(animation); }
  void stop_animation() { animation = std::monostate{}; }
};

// Fitting margin: fit_rect leaves 64 logical pixels across each axis.
inline constexpr double kFitMargin = 64.0;

}  // namespace canvas
