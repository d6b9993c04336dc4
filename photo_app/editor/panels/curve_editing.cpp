/*
 * Turns pointer positions into new tone curve point lists and samples the resulting curve for
 * drawing. A pointer position first goes through curve_coordinates, then press_curve decides on a
 * list and a point to drag, and drag_curve_point moves that point. The functions keep no state:
 * the caller holds the list and the drag index and passes them in again. Lists are copied before a
 * change, so the caller's points stay untouched.
 */
#include "photo_app/editor/panels/curve_editing.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/stages/tone_curve.h"

namespace photo_app::editor::panels {
namespace {

constexpr float kHitX = 0.04f, kHitY = 0.06f;
constexpr float kSpacing = 0.01f;

}  // namespace

CurvePoint curve_coordinates(const AreaBounds& b, float x, float y) {
  // The floor of 1 avoids a division by zero in an empty area. In an area 180 high, a pointer 45
  // below the top gives 1 - 0.25 = 0.75.
  return {std::clamp((x - b.left) / std::max(b.width, 1.0f), 0.0f, 1.0f),
          std::clamp(1.0f - (y - b.top) / std::max(b.height, 1.0f), 0.0f, 1.0f)};
}

std::optional<std::size_t> hit_curve_point(std::span<const CurvePoint> points, CurvePoint p) {
  for (std::size_t i = 0; i < points.size(); ++i)
    if (std::abs(points[i].x - p.x) < kHitX && std::abs(points[i].y - p.y) < kHitY) return i;
  return std::nullopt;
}

CurvePress press_curve(std::span<const CurvePoint> points, CurvePoint p, int click_count) {
  CurvePress press;
  if (const auto hit = hit_curve_point(points, p)) {
    // A double press on an end point returns with neither a list nor a drag, so the curve keeps
    // both ends.
    if (click_count < 2) {
      press.drag = *hit;
    } else if (*hit != 0 && *hit + 1 != points.size()) {
      std::vector<CurvePoint> shorter(points.begin(), points.end());
      shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(*hit));
      press.store = std::move(shorter);
    }
    return press;
  }
  const bool crowded = std::any_of(points.begin(), points.end(),
                                   [&](const CurvePoint& q) { return std::abs(q.x - p.x) < kSpacing; });
  if (points.size() >= settings::kMaxCurvePoints || crowded) return press;
  std::vector<CurvePoint> longer(points.begin(), points.end());
  longer.push_back(p);
  std::stable_sort(longer.begin(), longer.end(), [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
  // The crowding test has ruled out another point at this x, so the search by value finds the new
  // point itself.
  press.drag = static_cast<std::size_t>(std::find(longer.begin(), longer.end(), p) - longer.begin());
  press.store = std::move(longer);
  return press;
}

std::optional<std::vector<CurvePoint>> drag_curve_point(std::span<const CurvePoint> points, std::size_t i,
                                                        CurvePoint p) {
  if (i >= points.size()) return std::nullopt;
  // Between neighbours at 0.4 and 0.6 the point may move from 0.41 to 0.59.
  const float lowest = i == 0 ? 0.0f : points[i - 1].x + kSpacing;
  float highest = i + 1 == points.size() ? 1.0f : points[i + 1].x - kSpacing;
  // Neighbours less than 0.02 apart would give an upper limit below the lower one, for which
  // std::clamp is undefined.
  if (highest < lowest) highest = lowest;
  std::vector<CurvePoint> moved(points.begin(), points.end());
  moved[i] = {std::clamp(p.x, lowest, highest), p.y};
  return moved;
}

std::array<CurvePoint, kCurveSamples> curve_samples(std::span<const CurvePoint> points) {
  std::array<CurvePoint, kCurveSamples> out{};
  const auto spline = develop::build_curve_spline(points);
  for (std::size_t j = 0; j < kCurveSamples; ++j) {
    const float x = static_cast<float>(j) / (kCurveSamples - 1);
    float y = x;
    if (spline) {
      const auto& pts = spline->points;
      const auto& m = spline->tangents;
      if (x <= pts.front().x) {
        y = pts.front().y;
      } else if (x >= pts.back().x) {
        y = pts.back().y;
      } else {
        // The last k with x_k <= x, at most the last segment.
        const auto after = std::upper_bound(pts.begin(), pts.end(), x,
                                            [](float v, const CurvePoint& q) { return v < q.x; });
        // Here x lies strictly between the end points, so after is past the first point and the
        // subtraction cannot wrap. The minimum keeps k + 1 inside the list.
        const std::size_t k = std::min(static_cast<std::size_t>(after - pts.begin()) - 1, pts.size() - 2);
        const float h = std::max(pts[k + 1].x - pts[k].x, 0.000001f);
        const float s = (x - pts[k].x) / h, s2 = s * s, s3 = s2 * s;
        // Cubic Hermite form: s = 0 gives the left point's y and s = 1 the right one's. The
        // tangents are slopes per unit of x, hence the factor h.
        y = (2 * s3 - 3 * s2 + 1) * pts[k].y + (s3 - 2 * s2 + s) * h * m[k] + (-2 * s3 + 3 * s2) * pts[k + 1].y +
            (s3 - s2) * h * m[k + 1];
      }
    }
    out[j] = {x, y};
  }
  return out;
}

}  // namespace photo_app::editor::panels
