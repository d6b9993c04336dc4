/*
 * Holds one process-wide list of redraw callbacks, created on first use, and runs them on request.
 */
#include "shell/redraw.h"

namespace shell {
namespace {

Observers& windows() {
  static Observers observers;
  return observers;
}

}  // namespace

void redraw_every_window() { windows().notify(); }

Subscription observe_window_redraws(std::function<void()> redraw) { return windows().subscribe(std::move(redraw)); }

}  // namespace shell
