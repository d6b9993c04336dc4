#pragma once
// Whether the running program lies where an assistant cannot rely on
// finding it again: a temporary folder, a removable disk or an AppImage's
// mount, which go away.

#include <filesystem>
#include <optional>

namespace shell::settings {

// False when the executable's path cannot be learned.
bool install_location_problem();
// The same test for a given executable path and temporary folder.
bool temporary_place(const std::filesystem::path& executable, const std::filesystem::path& temp_folder);

}  // namespace shell::settings
