/*
 * Turns pointer events on the tone curve and the grading wheel into new curve points or a hue and
 * an amount. A press sets `dragging`, moves act only while it is set, and a left release clears
 * it. Each listener passes its results to its `changed` callback, while hit testing and the
 * editing rules come from the panels code. The two functions at the end carry such results into
 * editor commands.
 */
#include "photo_app/editor/listeners/curve_wheel.h"

#include <algorithm>
#include <cmath>

#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/panels/curve_editing.h"
#include "photo_app/editor/panels/plots.h"
#include "photo_app/editor/update.h"

namespace photo_app::editor::listeners {

namespace {

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

bool known(const Bounds& b) { return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height); }

}  // namespace

CurvePoint curve_point_at(const Bounds& bounds, Point pointer) {
  // With bounds.x 10 and width 200, a pointer at 60 gives 50 / 200 = 0.25.
  const double x = (pointer.x - bounds.x) / std::max(bounds.width, 1.0);
  const double y = 1 - (pointer.y - bounds.y) / std::max(bounds.height, 1.0);
  // A NaN pointer or bound stays outside the curve's range: std::clamp would pass it on.
  return CurvePoint{std::isfinite(x) ? clamp01(x) : 0.0f, std::isfinite(y) ? clamp01(y) : 0.0f};
}

std::optional<std::size_t> grab_curve_point(std::span<const CurvePoint> points, CurvePoint p) {
  return panels::hit_curve_point(points, p);
}

CurvePressResult curve_press(std::span<const CurvePoint> points, CurvePoint p, int click_count) {
  panels::CurvePress press = panels::press_curve(points, p, click_count);
  return CurvePressResult{std::move(press.store), press.drag};
}

std::optional<std::vector<CurvePoint>> curve_drag(std::span<const CurvePoint> points, std::size_t index,
                                                  const Bounds& bounds, Point pointer) {
  return panels::drag_curve_point(points, index, curve_point_at(bounds, pointer));
}

// Only the width sets the wheel's size; the height just places the centre. In a 200 by 200 wheel
// at the origin, a pointer at (150, 60) is handed on as the offset (50, -40), with y still growing
// downwards.
std::optional<WheelPick> wheel_pick(const Bounds& bounds, Point pointer) {
  if (!known(bounds) || !(bounds.width > 0) || !std::isfinite(pointer.x) || !std::isfinite(pointer.y))
    return std::nullopt;
  const panels::WheelPick pick =
      panels::wheel_pick(static_cast<float>(pointer.x - (bounds.x + bounds.width / 2)),
                         static_cast<float>(pointer.y - (bounds.y + bounds.height / 2)), static_cast<float>(bounds.width));
  return WheelPick{static_cast<int>(pick.hue), static_cast<int>(pick.saturation)};
}

bool ToneCurveListeners::press(const Press& press) {
  if (!press.is_left() || !bounds || !known(*bounds)) return false;
  CurvePressResult result = curve_press(points, curve_point_at(*bounds, press.position), press.mouse.click_count);
  // Replaces any earlier drag, and ends it when the press grabbed nothing.
  dragging = result.drag;
  if (result.changed) {
    // Copied before the list is moved into the callback, so the next move starts from the edited
    // points and its index fits them.
    points = *result.changed;
    if (changed) changed(std::move(*result.changed));
  }
  return true;
}

bool ToneCurveListeners::move(const Move& move) {
  if (!move.left_held || !dragging || !bounds || !known(*bounds) || points.empty()) return false;
  auto moved = curve_drag(points, *dragging, *bounds, move.position);
  if (!moved) {
    // The index no longer names a point, so the drag ends here and later moves return early.
    dragging.reset();
    return false;
  }
  points = *moved;
  if (changed) changed(std::move(*moved));
  return true;
}

bool ToneCurveListeners::release(const Press& release) {
  if (!release.is_left() || !dragging) return false;
  dragging.reset();
  return true;
}

bool GradingWheelListeners::press(const Press& press) {
  if (!press.is_left()) return false;
  // The first click of a double click has already picked a colour and begun a drag. Clearing the
  // drag keeps later moves with the button held from overwriting the reset.
  if (press.mouse.click_count > 1) {
    dragging = false;
    if (changed) changed(0, 0);
    return true;
  }
  // Set before the bounds are looked at, so a press without a layout still lets later moves pick a
  // colour.
  dragging = true;
  if (bounds)
    if (const auto pick = wheel_pick(*bounds, press.position); pick && changed) changed(pick->hue, pick->amount);
  return true;
}

bool GradingWheelListeners::move(const Move& move) {
  if (!move.left_held || !dragging || !bounds) return false;
  const auto pick = wheel_pick(*bounds, move.position);
  if (!pick) return false;
  if (changed) changed(pick->hue, pick->amount);
  return true;
}

bool GradingWheelListeners::release(const Press& release) {
  if (!release.is_left() || !dragging) return false;
  dragging = false;
  return true;
}

void tone_curve_changed(const EditorRef& editor, std::vector<CurvePoint> points) {
  // The list is moved out through a reference, so the body must run once, before this function
  // returns.
  update_editor(editor, [&points](Editor& e) { commands::tone_curve(e, std::move(points)); });
}

void grading_wheel_changed(const EditorRef& editor, int hue, int amount) {
  update_editor(editor, [=](Editor& e) {
    commands::grading_wheel(e, static_cast<float>(hue), static_cast<float>(amount));
  });
}

}  // namespace photo_app::editor::listeners
