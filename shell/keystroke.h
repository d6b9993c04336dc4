#pragma once
// Key bindings ("secondary-shift-e") as the program writes them on Linux:
// modifiers by name in the order Ctrl, Alt, Shift, Super, each followed by "+",
// then the key (arrows and a few others as symbols or words, any other key
// upper-cased).

#include <string>
#include <string_view>

namespace shell {

std::string format_keystroke(std::string_view binding);

}  // namespace shell
