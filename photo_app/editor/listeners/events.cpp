#include "photo_app/editor/listeners/events.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace photo_app::editor::listeners {

namespace {

Point window_point(const QPointF& scene) { return Point{scene.x(), scene.y()}; }

}  // namespace

std::optional<Press> press_of(const QMouseEvent& event) {
  MouseDown mouse;
  if (event.button() == Qt::LeftButton)
    mouse.button = MouseDown::Button::Left;
  else if (event.button() == Qt::RightButton)
    mouse.button = MouseDown::Button::Right;
  else
    return std::nullopt;
  // Ctrl is the command key on Linux and Super the control key, as the key
  // bindings swap them.
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  mouse.command = modifiers.testFlag(Qt::ControlModifier);
  mouse.control = modifiers.testFlag(Qt::MetaModifier);
  mouse.shift = modifiers.testFlag(Qt::ShiftModifier);
  mouse.click_count = event.type() == QEvent::MouseButtonDblClick ? 2 : 1;
  return Press{window_point(event.scenePosition()), mouse};
}

Move move_of(const QMouseEvent& event) {
  return Move{window_point(event.scenePosition()), event.buttons().testFlag(Qt::LeftButton)};
}

Scroll scroll_of(const QWheelEvent& event) {
  Scroll scroll;
  scroll.position = window_point(event.scenePosition());
  const QPoint pixels = event.pixelDelta();
  if (!pixels.isNull()) {
    scroll.dx = pixels.x();
    scroll.dy = pixels.y();
    return scroll;
  }
  // One notch of a wheel is 120 eighths of a degree and turns the desktop's
  // number of lines.
  const double lines = QApplication::wheelScrollLines();
  scroll.dx = event.angleDelta().x() / 120.0 * lines;
  scroll.dy = event.angleDelta().y() / 120.0 * lines;
  scroll.in_lines = true;
  return scroll;
}

bool stop_press_propagation(QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return false;
  event.accept();
  return true;
}

}  // namespace photo_app::editor::listeners
