#pragma once
// The pointer events the listener rows take, as plain records: where the
// pointer is (window pixels), which button, the modifiers and the click
// count of a press, the held button of a move, and a wheel's turn in pixels
// or in lines. The views turn Qt's events into these; tests build them.

#include <optional>

#include "photo_app/editor/switches.h"

class QMouseEvent;
class QWheelEvent;

namespace photo_app::editor::listeners {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// An element's laid-out place in window pixels.
struct Bounds {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A mouse press or release.
struct Press {
  Point position;
  MouseDown mouse;

  static Press left(Point at, int clicks = 1) { return Press{at, MouseDown{MouseDown::Button::Left, false, false, false, clicks}}; }
  static Press right(Point at) { return Press{at, MouseDown{MouseDown::Button::Right, false, false, false, 1}}; }
  bool is_left() const { return mouse.button == MouseDown::Button::Left; }
};

struct Move {
  Point position;
  bool left_held = false;
};

// A wheel's turn: pixels when the device gives them, else lines.
struct Scroll {
  Point position;
  double dx = 0, dy = 0;
  bool in_lines = false;

  // The turn in pixels, `pixels_per_line` for each line.
  Point pixels(double pixels_per_line) const {
    return in_lines ? Point{dx * pixels_per_line, dy * pixels_per_line} : Point{dx, dy};
  }
};

// Qt's events as records, positions in the window's coordinates. A press of
// a button other than the left or right one gives none: no row listens to it.
std::optional<Press> press_of(const QMouseEvent& event);
Move move_of(const QMouseEvent& event);
Scroll scroll_of(const QWheelEvent& event);

// What the rating stars of a tile or the info panel and the map pins do with
// a left press: take it, so the element underneath never sees it.
bool stop_press_propagation(QMouseEvent& event);

}  // namespace photo_app::editor::listeners
