#pragma once
// The key caps write key bindings with the shell's rules.

#include "shell/keystroke.h"

namespace ui::components {

using shell::format_keystroke;

}  // namespace ui::components
