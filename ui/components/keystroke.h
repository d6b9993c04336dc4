#pragma once
// Key bindings ("secondary-shift-e") as the key caps write them on Linux:
// modifiers by name in the order Ctrl, Alt, Shift, Super, each followed by "+".

#include <string>
#include <string_view>

namespace ui::components {

std::string format_keystroke(std::string_view binding);

}  // namespace ui::components
