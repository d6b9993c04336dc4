#pragma once
// The one way finished files reach their place: the bytes go to a fresh
// hidden file in the target's own folder, which is then renamed over the
// target. A reader of the target sees the old file or the whole new one.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "base/result.h"
#include "shell/io_error.h"

namespace shell {

struct AtomicWriteOptions {
  // Flush the file to the storage device before the rename and the folder
  // after it, so that the new file survives a power cut (the data folder's
  // JSON files). Exports, sidecars and thumbnails leave that to the system.
  bool durable = false;
};

// Writes `bytes` (any length) to `target`. The temporary file is
// ".{name}.{pid}-{counter}.part", created exclusively with mode 0666 less
// the creation mask; a name that exists is skipped, 1000 times at most. On
// failure the temporary file is removed and the target is left as it was.
base::Result<void, IoError> write_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                             AtomicWriteOptions options = {});
base::Result<void, IoError> write_atomically(const std::filesystem::path& target, std::string_view bytes,
                                             AtomicWriteOptions options = {});

// The temporary file name for a target file name, ".{name}.{pid}-{counter}"
// and the ending: the name (invalid UTF-8 replaced) shortened at a character
// boundary so that the whole name fits the file system's 255 bytes.
std::string temporary_name(const std::filesystem::path& file_name, pid_t pid, std::uint64_t counter,
                           std::string_view ending = ".part");

// The counter value the next try will take; process-wide, never reused.
std::uint64_t next_temporary_counter();

}  // namespace shell
