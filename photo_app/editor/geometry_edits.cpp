#include "photo_app/editor/geometry_edits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "photo_app/develop/geometry.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/texts.h"

namespace photo_app::editor {

namespace {

constexpr double kCornerTolerance = 1e-6;
constexpr int kHalvings = 40;

struct Frame {
  double width, height, cos_a, sin_a;

  // A point relative to the frame's centre lies inside the straightened picture.
  bool inside(double x, double y) const {
    return std::fabs(x * cos_a + y * sin_a) <= width / 2 + kCornerTolerance &&
           std::fabs(y * cos_a - x * sin_a) <= height / 2 + kCornerTolerance;
  }
  // All four corners of the box of that centre and extent (pixels, relative
  // to the frame's centre).
  bool box_inside(double cx, double cy, double ex, double ey) const {
    return inside(cx - ex / 2, cy - ey / 2) && inside(cx + ex / 2, cy - ey / 2) && inside(cx + ex / 2, cy + ey / 2) &&
           inside(cx - ex / 2, cy + ey / 2);
  }
  // The largest scale of the extent, found by halving, that fits at the centre.
  double fitting_scale(double cx, double cy, double ex, double ey) const {
    double lo = 0, hi = 1;
    for (int i = 0; i < kHalvings; ++i) {
      const double k = (lo + hi) / 2;
      (box_inside(cx, cy, k * ex, k * ey) ? lo : hi) = k;
    }
    return lo;
  }
};

std::pair<double, double> turned_size(const settings::Settings& s, std::uint32_t width, std::uint32_t height) {
  const develop::Geometry g = develop::build_geometry(s, width, height, true);
  return {g.turned_width, g.turned_height};
}

}  // namespace

settings::Crop fit_crop_to_angle(settings::Crop crop, double width, double height, float degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const Frame frame{width, height, std::cos(a), std::sin(a)};
  // Centre relative to the frame's centre, and extent, in pixels.
  double cx = (crop.left + crop.right) / 2.0 * width - width / 2;
  double cy = (crop.top + crop.bottom) / 2.0 * height - height / 2;
  const double ex = (static_cast<double>(crop.right) - crop.left) * width;
  const double ey = (static_cast<double>(crop.bottom) - crop.top) * height;
  if (frame.box_inside(cx, cy, ex, ey)) return crop;

  const double k = frame.fitting_scale(cx, cy, ex, ey);
  double bx = k * ex, by = k * ey;  // the new box's extent
  if (k == 0) {
    // The centre lies outside the turned picture: a box shrunk about it
    // would have no area. Move it toward the frame's centre, to the first
    // place where the smallest box fits (the places where it fits form a
    // convex region around the frame's centre), and take the largest box of
    // the old shape that fits there, or the smallest box.
    const double mx = kMinCropFraction * width, my = kMinCropFraction * height;
    double lo = 0, hi = 1;
    for (int i = 0; i < kHalvings; ++i) {
      const double t = (lo + hi) / 2;
      (frame.box_inside(cx * (1 - t), cy * (1 - t), mx, my) ? hi : lo) = t;
    }
    cx *= 1 - hi;
    cy *= 1 - hi;
    const double moved = frame.fitting_scale(cx, cy, ex, ey);
    bx = moved * ex;
    by = moved * ey;
    if (bx < mx || by < my) {
      bx = mx;
      by = my;
    }
  }
  const double fx = cx + width / 2, fy = cy + height / 2;
  crop.left = static_cast<float>((fx - bx / 2) / width);
  crop.right = static_cast<float>((fx + bx / 2) / width);
  crop.top = static_cast<float>((fy - by / 2) / height);
  crop.bottom = static_cast<float>((fy + by / 2) / height);
  return crop;
}

settings::Crop fit_crop_to_ratio(settings::Crop crop, double frame_aspect, float ratio) {
  const double l = crop.left, t = crop.top, r = crop.right, b = crop.bottom;
  const double w = r - l, h = b - t;
  const double t0 = w * frame_aspect / ratio;  // the height the present width needs
  const double t1 = h * ratio / frame_aspect;  // the width the present height needs
  double new_w = w, new_h = t0;
  if (h < t0) {
    new_w = t1;
    new_h = h;
  }
  const double left = std::clamp((l + r) / 2 - new_w / 2, 0.0, std::max(0.0, 1 - new_w));
  const double top = std::clamp((t + b) / 2 - new_h / 2, 0.0, std::max(0.0, 1 - new_h));
  crop.left = static_cast<float>(left);
  crop.top = static_cast<float>(top);
  crop.right = static_cast<float>(left + new_w);
  crop.bottom = static_cast<float>(top + new_h);
  return crop;
}

void apply_straighten(Editor& editor, const std::string& label, float degrees) {
  if (!editor.shown) return;
  settings::Settings s = editor.shown->settings;
  const float angle = std::isnan(degrees) ? 0.0f : std::clamp(degrees, -kMaxStraightenDegrees, kMaxStraightenDegrees);
  s.crop.angle = angle;
  const auto [width, height] = turned_size(s, editor.shown->full_width, editor.shown->full_height);
  s.crop = fit_crop_to_angle(s.crop, width, height, angle);
  EditRequest request = EditRequest::for_shown(label, std::string("straighten"),
                                               [s](std::int64_t, library::PhotoMeta& meta) { meta.settings = s; });
  request.skill = "straighten";
  apply_edit(editor, std::move(request));
}

void commit_crop(Editor& editor, std::optional<float> ratio) {
  if (!editor.shown) return;
  if (ratio && !(std::isfinite(*ratio) && *ratio > 0)) ratio.reset();
  editor.shown->crop_aspect = ratio;
  if (!ratio) {
    editor.notify();
    return;
  }
  const settings::Settings& working = editor.shown->settings;
  const auto [width, height] = turned_size(working, editor.shown->full_width, editor.shown->full_height);
  const settings::Crop fitted = fit_crop_to_ratio(working.crop, width / height, *ratio);
  editor.applied_look.reset();
  apply_edit(editor, EditRequest::for_shown(std::string(editor_text(EditorText::Crop)), std::string("crop-aspect"),
                                            [fitted](std::int64_t, library::PhotoMeta& meta) {
                                              meta.settings.crop.left = fitted.left;
                                              meta.settings.crop.top = fitted.top;
                                              meta.settings.crop.right = fitted.right;
                                              meta.settings.crop.bottom = fitted.bottom;
                                            }));
  // The lock changed even when the box already had the shape.
  editor.notify();
}

}  // namespace photo_app::editor
