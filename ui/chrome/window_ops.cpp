/*
 * Carries out window actions through a replaceable object: window_ops() returns the one given to
 * set_window_ops, or a built-in default. A double click follows the desktop's setting, with
 * can_maximize and can_minimize holding back what the window's flags or fixed size rule out.
 */
#include "ui/chrome/window_ops.h"

#include <QDrag>
#include <QWidget>
#include <QWindow>

#include "ui/chrome/desktop.h"

namespace ui::chrome {
namespace {

WindowOps* g_ops = nullptr;

}  // namespace

void WindowOps::cancel_drag() { QDrag::cancel(); }

void WindowOps::start_system_move(QWidget* window) {
  if (!window) return;
  if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
}

void WindowOps::perform_title_bar_double_click(QWidget* window) {
  if (!window) return;
  switch (desktop_title_bar_action()) {
    case TitleBarAction::ToggleMaximize:
      // Restoring is tested before can_maximize, so a maximised window can be restored whatever
      // its flags say.
      if (window->isMaximized())
        window->showNormal();
      else if (can_maximize(window))
        window->showMaximized();
      break;
    case TitleBarAction::Minimize:
      if (can_minimize(window)) window->showMinimized();
      break;
    case TitleBarAction::None:
      break;
  }
}

WindowOps& window_ops() {
  static WindowOps real;
  return g_ops ? *g_ops : real;
}

// Keeps the bare pointer and takes no ownership, so the object must outlive its use here.
void set_window_ops(WindowOps* ops) { g_ops = ops; }

bool can_maximize(const QWidget* window) {
  if (!window) return false;
  const Qt::WindowFlags flags = window->windowFlags();
  if ((flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowMaximizeButtonHint)) return false;
  // Only a size fixed in both directions counts: minimum 400x300 with maximum 400x600 still
  // passes.
  return window->minimumSize() != window->maximumSize();
}

bool can_minimize(const QWidget* window) {
  if (!window) return false;
  const Qt::WindowFlags flags = window->windowFlags();
  return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowMinimizeButtonHint);
}

}  // namespace ui::chrome
