/*
 * Turns Qt key events into key names and those names into index moves or activation. A control
 * passes an event through key_name and gives the result to step_index_by_key. No state is kept
 * between calls.
 */
#include "ui/components/helpers.h"

#include <algorithm>

#include <QKeyEvent>

namespace ui::components {

IndexStep step_index_by_key(std::string_view key, std::size_t current, std::size_t count) {
  // Must come before the subtraction: count is unsigned, so count - 1 would wrap round at zero.
  if (count == 0) return {false, 0};
  const std::size_t last = count - 1;
  std::size_t next;
  // The outer min also pulls in a stale index: with count 5 and current 9, "up" gives min(8, 4) =
  // 4.
  if (key == "up" || key == "left")
    next = std::min(current == 0 ? 0 : current - 1, last);
  else if (key == "down" || key == "right")
    next = std::min(current + 1, last);
  else if (key == "home")
    next = 0;
  else if (key == "end")
    next = last;
  else
    return {false, current};
  return {next != current, next};
}

std::string_view key_name(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return "enter";
    case Qt::Key_Space: return "space";
    case Qt::Key_Escape: return "escape";
    case Qt::Key_Left: return "left";
    case Qt::Key_Right: return "right";
    case Qt::Key_Up: return "up";
    case Qt::Key_Down: return "down";
    case Qt::Key_Home: return "home";
    case Qt::Key_End: return "end";
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return "tab";
    case Qt::Key_Backspace: return "backspace";
    case Qt::Key_Delete: return "delete";
    default: return "";
  }
}

bool has_modifiers(const QKeyEvent* event) {
  // KeypadModifier is not in the mask, so Enter on the number pad still activates.
  return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)) != 0;
}

bool is_activation_key(const QKeyEvent* event) {
  const std::string_view name = key_name(event);
  return !has_modifiers(event) && (name == "enter" || name == "space");
}

}  // namespace ui::components
