#pragma once
// The version of the program, as the update check, the About page and AI
// Connect report it.

#include <string_view>

namespace shell {

inline constexpr std::string_view kAppVersion = "1.2.1";

}  // namespace shell
