#pragma once
// The assistant's name as the application shows it (connection list, approval
// title). Shared by the bridge, which cleans the name before its hello, and
// the application, which cleans what the hello carries.

#include <string>
#include <string_view>

namespace shell::ai {

// Drops control characters (U+0000–U+001F, U+007F–U+009F) and the bidi
// controls that could reorder the text around the name (U+200E, U+200F,
// U+202A–U+202E, U+2066–U+2069); keeps at most 64 characters; trims Unicode
// white space; "AI" when nothing is left. Bytes that are not UTF-8 count as
// U+FFFD.
std::string sanitize_client_name(std::string_view name);

}  // namespace shell::ai
