#pragma once
// The user's private temporary folder, where the program keeps files that
// must not sit under a predictable name in the shared temporary folder
// (update downloads, print PDFs). Other local users can neither list it nor
// plant entries in it.

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"

namespace shell {

// The folder named by the bundle id inside $XDG_RUNTIME_DIR when that is an
// absolute folder of ours closed to others; otherwise one made with mkdtemp
// in the system's temporary folder, kept for the rest of the process. Either
// way it is checked to be a real folder (no link) owned by the effective
// user, and its mode is 0700.
base::Result<std::filesystem::path> private_temp_dir();

// The same from the given runtime folder (empty: none) and system temporary
// folder; the mkdtemp fallback is made anew on each call.
base::Result<std::filesystem::path> private_temp_dir_in(std::string_view runtime_dir,
                                                        const std::filesystem::path& system_temp,
                                                        std::string_view name);

// "<runtime folder>/<name>", made 0700, when the runtime folder is absolute,
// ours and closed to others as the XDG rules promise; none otherwise.
std::optional<std::filesystem::path> runtime_private_dir_in(std::string_view runtime_dir, std::string_view name);

// Whether the path is a folder (not a link) owned by the effective user that
// no one else may enter. A folder of ours with a wider mode is narrowed to
// 0700 first.
base::Status check_private_folder(const std::filesystem::path& folder);

}  // namespace shell
