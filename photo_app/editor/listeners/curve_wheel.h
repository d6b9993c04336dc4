#pragma once
// The pointer listeners of the develop panel's tone curve ("tone-curve") and
// colour-grading wheel ("grading-wheel"), and the change handlers they hand
// their results to. Each element keeps one listener record: its laid-out
// bounds, what it shows and its drag. A press starts a drag; while it lasts
// the element's moves (Qt's implicit grab delivers them wherever the pointer
// goes) continue it, and a left release anywhere ends it.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "photo_app/editor/listeners/events.h"
#include "photo_app/editor/listeners/library_rows.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor::listeners {

using CurvePoint = settings::Point;

// --- The tone curve's rules ------------------------------------------------------------

// The rules are the develop panel's (photo_app/editor/panels/curve_editing.h,
// plots.h); these take the listeners' bounds and pointer.

// The curve's coordinates under the pointer: x left to right, y bottom to
// top, each held to 0..1 (a size below 1 counts as 1).
CurvePoint curve_point_at(const Bounds& bounds, Point pointer);
// The first point (in list order) within the grab distance of p.
std::optional<std::size_t> grab_curve_point(std::span<const CurvePoint> points, CurvePoint p);

struct CurvePressResult {
  std::optional<std::vector<CurvePoint>> changed;  // the list to hand on
  std::optional<std::size_t> drag;                 // the point dragged from now on
};
// A single press grabs the point under the pointer; a double press removes
// it unless it is the first or last (and never drags); a press on no point
// adds one there (unless the list is full or a point is within 0.01 across),
// keeps the list sorted by x and drags it.
CurvePressResult curve_press(std::span<const CurvePoint> points, CurvePoint p, int click_count);
// The list with the dragged point moved under the pointer, its x held
// between its neighbours; none when the index names no point.
std::optional<std::vector<CurvePoint>> curve_drag(std::span<const CurvePoint> points, std::size_t index,
                                                  const Bounds& bounds, Point pointer);

// --- The grading wheel's rules ------------------------------------------------------------

struct WheelPick {
  int hue = 0;     // degrees, 0..360
  int amount = 0;  // 0..100
  friend bool operator==(const WheelPick&, const WheelPick&) = default;
};
// The hue around the wheel's centre (straight right 0, straight up 90) and
// the distance from it as a share of the radius (100 at the rim and beyond),
// both rounded half away from zero; none for a wheel without a size.
std::optional<WheelPick> wheel_pick(const Bounds& bounds, Point pointer);

// --- The elements' listeners ------------------------------------------------------------------

using CurveChanged = std::function<void(std::vector<CurvePoint> points)>;
using WheelChanged = std::function<void(int hue, int amount)>;

struct ToneCurveListeners {
  std::optional<Bounds> bounds;          // absent before the first layout
  std::vector<CurvePoint> points;        // of the channel shown
  std::optional<std::size_t> dragging;   // the point a drag moves
  CurveChanged changed;

  // "tone-curve" left press; true when the element should be drawn again.
  bool press(const Press& press);
  // A move while the left button is held and a drag is on.
  bool move(const Move& move);
  // A left release anywhere ends the drag.
  bool release(const Press& release);
};

struct GradingWheelListeners {
  std::optional<Bounds> bounds;
  bool dragging = false;
  WheelChanged changed;

  // "grading-wheel" left press: a double click starts over at hue 0 and no
  // amount; a single one picks the colour and starts a drag.
  bool press(const Press& press);
  bool move(const Move& move);
  bool release(const Press& release);
};

// --- Change handlers ------------------------------------------------------------------------------

// The curve's new points for the shown channel: one step "Tone curve"; a
// drag is one step.
void tone_curve_changed(const EditorRef& editor, std::vector<CurvePoint> points);
// Hue and amount of the shown grading range: one step "Colour grading".
void grading_wheel_changed(const EditorRef& editor, int hue, int amount);

}  // namespace photo_app::editor::listeners
