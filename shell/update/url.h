#pragma once
// Which addresses the update check and the downloads may fetch.

#include <string_view>

namespace shell::update {

// Compared byte by byte, without parsing: "https://" and at least one more
// byte; with `allow_loopback` also "http://127.0.0.1" followed by ":" or "/"
// and "http://localhost" followed by ":". Nothing else.
bool is_allowed_url(std::string_view address, bool allow_loopback);

}  // namespace shell::update
