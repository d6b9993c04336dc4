#pragma once
// What the model manager needs of the window application, on Qt: main-thread
// tasks, the prompt of a window, and the window's status line and redraw,
// which the main window hands over when it exists.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "shell/ml/manager.h"

namespace shell::app {

// The one shared handle of a window for the model manager: made on first
// use and released with the widget, so waiters of a closed window are
// dropped. Its prompt is a window-modal message box ("model-download-prompt")
// with the buttons in the prompt's order.
std::shared_ptr<ml::ModelWindow> model_window_for(QWidget* window);

class QtModelHost : public ml::ModelHost {
 public:
  struct Window {
    std::function<void(std::string text, bool keep)> show_status;
    std::function<void()> redraw;
  };

  // The main window fills these when it is made.
  void set_window(Window window) { window_ = std::move(window); }

  void post(std::function<void()> task) override;
  void show_status(std::string text, bool keep) override;
  void redraw_windows() override;
  // The active main window, else the first one open.
  std::shared_ptr<ml::ModelWindow> active_window() override;

 private:
  Window window_;
};

}  // namespace shell::app
