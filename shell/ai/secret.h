#pragma once
// The session secret: 64 lowercase hexadecimal digits made anew each time the
// application starts listening, kept only in its secret file (mode 0600) and
// in the listener's memory. Never logged.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/ai/socket.h"

namespace shell::ai {

inline constexpr std::size_t kSecretBytes = 32;

// 32 bytes from the system's entropy source, written as hex digits to a file
// created new (mode 0600, never through a link) and flushed to the disk; an
// old file at the path is removed first.
base::Result<std::string, SystemError> create_session_secret(const std::filesystem::path& path);

// Same length, not empty, equal byte for byte; the time taken depends only on
// the length, never on where the texts differ.
bool secrets_equal(std::string_view given, std::string_view expected);

}  // namespace shell::ai
