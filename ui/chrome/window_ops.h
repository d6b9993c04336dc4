#pragma once
// The window operations the title bar asks for, behind an interface so tests
// can watch them: moving the window with the pointer (the window manager's
// own move, on X11 and Wayland alike) and the desktop's title-bar double-click
// action.

class QWidget;

namespace ui::chrome {

class WindowOps {
 public:
  virtual ~WindowOps() = default;
  // Ends a drag-and-drop drag in progress.
  virtual void cancel_drag();
  // Hands the pointer to the window manager, which moves the window.
  virtual void start_system_move(QWidget* window);
  // Maximises or restores, minimises, or does nothing, as the desktop's
  // setting says and as far as the window allows.
  virtual void perform_title_bar_double_click(QWidget* window);
};

// The operations in use; set_window_ops(nullptr) puts the real ones back.
WindowOps& window_ops();
void set_window_ops(WindowOps* ops);

// Whether a window may be maximised or minimised: its flags allow it, and
// (for maximising) its size is not fixed.
bool can_maximize(const QWidget* window);
bool can_minimize(const QWidget* window);

}  // namespace ui::chrome
