#pragma once
// What the update checker needs of the window application, on Qt: UI-thread
// tasks and timers, a background thread, the main window and its alerts.

#include "shell/update/checker.h"

namespace shell::app {

shell::update::UpdateHost qt_update_host();

}  // namespace shell::app
