/*
 * Turns pan, zoom and rotation into an affine map and derives new views from it. The inverse map
 * finds the photo point under a canvas point; zooming and fitting then solve for the pan that puts
 * a chosen photo point where it is wanted. fit_rect sets the view at once or stores a glide, which
 * moves only when advance is called. advance eases the elapsed time, rebuilds the view from the
 * two stored end views and clears the animation once its time is up.
 */
#include "canvas/camera.h"

#include <algorithm>
#include <cmath>

namespace canvas {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// One coordinate of the curve. Its end points are 0 and 1, so the u³ term drops out and the t³
// term has factor 1.
double bezier(double t, double p1, double p2) {
  const double u = 1.0 - t;
  return 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t;
}

double bezier_slope(double t, double p1, double p2) {
  const double u = 1.0 - t;
  return 3.0 * u * u * p1 + 6.0 * u * t * (p2 - p1) + 3.0 * t * t * (1.0 - p2);
}

double clamp_zoom(double z, double current, double lo, double hi) {
  // std::clamp would let NaN through, and one NaN zoom would spoil each view computed from it.
  if (!std::isfinite(z)) return current;
  return std::clamp(z, lo, hi);
}

double seconds(Clock::duration d) {
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(d);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(d - whole);
  return double(whole.count()) + double(nanos.count()) / 1e9;
}

// The angle taking the short way from `from` by the eased share of the turn.
double eased_rotation(double from, double to, double e) {
  // Brings the turn into the range above -π up to π. From 3.0 to -3.0 the difference of -6.0
  // becomes 0.283, a short turn forward across π.
  double d = std::fmod(to - from, kTwoPi);
  if (d < 0.0) d += kTwoPi;
  if (d > kPi) d -= kTwoPi;
  double a = std::fmod(from + d * e, kTwoPi);
  if (a < 0.0) a += kTwoPi;
  if (a > kPi) a -= kTwoPi;
  return a;
}

}  // namespace

Affine view_affine(const CanvasView& v) {
  const double c = std::cos(v.rotation), s = std::sin(v.rotation);
  return {v.zoom * c, v.zoom * s, -v.zoom * s, v.zoom * c, v.pan_x, v.pan_y};
}

Point view_to_photo(const CanvasView& view, Point q) {
  const auto inverse = view_affine(view).inverse();
  return inverse ? inverse->apply(q) : q;
}

double eased_progress(const Easing& easing, double p) {
  double t = p;
  for (int i = 0; i < 8; ++i) {
    const double d = bezier_slope(t, easing.x1, easing.x2);
    // A nearly flat curve would throw the Newton step far off, so the bisection below finishes the
    // work.
    if (std::fabs(d) < 1e-6) break;
    t = std::clamp(t - (bezier(t, easing.x1, easing.x2) - p) / d, 0.0, 1.0);
  }
  // If Newton's method has converged, the first test ends this loop. Otherwise the interval is
  // halved, which relies on x rising with t, as it does when x1 and x2 lie in 0..1.
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 30; ++i) {
    const double x = bezier(t, easing.x1, easing.x2);
    if (std::fabs(x - p) < 1e-7) break;
    if (x < p) lo = t;
    else hi = t;
    t = (lo + hi) / 2.0;
  }
  return bezier(t, easing.y1, easing.y2);
}

CanvasView CanvasCamera::zoom_about(double zoom, Point anchor) const {
  const double z = clamp_zoom(zoom, view.zoom, min_zoom, max_zoom);
  const Point p = view_to_photo(anchor);
  const Point r = rotate(view.rotation, {z * p.x, z * p.y});
  // Solves anchor = pan + R(z p) for the pan. Without rotation or pan, going from zoom 1 to 2
  // about (100, 0) gives a pan of 100 - 200 = -100.
  return {anchor.x - r.x, anchor.y - r.y, z, view.rotation};
}

void CanvasCamera::fit_rect(Rect rect, std::optional<Instant> start) {
  double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
  for (Point corner : {Point{rect.x0, rect.y0}, Point{rect.x1, rect.y0}, Point{rect.x1, rect.y1}, Point{rect.x0, rect.y1}}) {
    const Point r = rotate(view.rotation, corner);
    lo_x = std::min(lo_x, r.x), hi_x = std::max(hi_x, r.x);
    lo_y = std::min(lo_y, r.y), hi_y = std::max(hi_y, r.y);
  }
  const double available_w = std::max(viewport.width - kFitMargin, 1.0);
  const double available_h = std::max(viewport.height - kFitMargin, 1.0);
  // The lower bound keeps an empty rectangle from dividing by zero; the huge zoom that results is
  // cut to max_zoom.
  const double size_w = std::max(hi_x - lo_x, 1e-9), size_h = std::max(hi_y - lo_y, 1e-9);
  const double zw = available_w / size_w, zh = available_h / size_h;
  // The tighter axis decides. A 2000 × 1000 rectangle in a 1064 × 864 viewport gives 0.5 across
  // and 0.8 down, so the zoom is 0.5.
  const double z = clamp_zoom(std::isnan(zh) ? zw : std::min(zw, zh), view.zoom, min_zoom, max_zoom);
  const Point centre{(rect.x0 + rect.x1) / 2.0, (rect.y0 + rect.y1) / 2.0};
  const Point r = rotate(view.rotation, {z * centre.x, z * centre.y});
  const CanvasView target{viewport.width * 0.5 - r.x, viewport.height * 0.5 - r.y, z, view.rotation};
  // When the view is already on target there is nothing to animate, and any running animation is
  // dropped.
  const bool same = target.zoom == view.zoom && target.pan_x == view.pan_x && target.pan_y == view.pan_y &&
                    !std::isnan(view.rotation);
  if (!start || same) {
    view = target;
    animation = std::monostate{};
    return;
  }
  animation = Glide{*start, kCanvasEasing, kCanvasAnimation, view, target};
}

bool CanvasCamera::advance(Instant now) {
  if (!animating()) return false;
  Instant start;
  Clock::duration duration;
  Easing easing;
  CanvasView from, to;
  std::visit(
      [&](const auto& a) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) {
          start = a.start, duration = a.duration, easing = a.easing, from = a.from, to = a.to;
        }
      },
      animation);

  // A start later than now counts as no time elapsed, so progress never goes below 0.
  const Clock::duration elapsed = now > start ? now - start : Clock::duration::zero();
  // Ends exactly on the target, free of rounding from the easing. A zero duration also leaves
  // here, before the division by it.
  if (elapsed >= duration) {
    view = to;
    animation = std::monostate{};
    return false;
  }
  const double p = std::min(seconds(elapsed) / seconds(duration), 1.0);
  const double e = eased_progress(easing, p);
  // Interpolates the logarithm so that zooming feels even: halfway from 1 to 4 is 2, not 2.5.
  const double zoom = std::exp(std::log(from.zoom) + (std::log(to.zoom) - std::log(from.zoom)) * e);
  const double a = eased_rotation(from.rotation, to.rotation, e);

  Point pivot, photo_point;
  if (const auto* zoom_about = std::get_if<ZoomAbout>(&animation)) {
    pivot = zoom_about->anchor;
    // Taken from the start view on every step, so the point under the anchor does not drift as
    // frames add up.
    photo_point = canvas::view_to_photo(from, pivot);
  } else {
    pivot = {viewport.width * 0.5, viewport.height * 0.5};
    const Point i0 = canvas::view_to_photo(from, pivot), i1 = canvas::view_to_photo(to, pivot);
    photo_point = {i0.x + (i1.x - i0.x) * e, i0.y + (i1.y - i0.y) * e};
  }
  const Point r = rotate(a, {zoom * photo_point.x, zoom * photo_point.y});
  view = {pivot.x - r.x, pivot.y - r.y, zoom, a};
  return true;
}

}  // namespace canvas
