#pragma once
// "Redraw every window": the request that state shared by several windows
// changed (a preference, a model download, the graphics-card choice). Each
// open window subscribes and draws itself again from what it shows.
// UI thread only.

#include <functional>

#include "shell/observers.h"

namespace shell {

void redraw_every_window();
[[nodiscard]] Subscription observe_window_redraws(std::function<void()> redraw);

}  // namespace shell
