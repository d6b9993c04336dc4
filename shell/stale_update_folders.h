#pragma once
// Leftover update work folders: each update download works in a folder named
// by the update stem, "-update-" and 16 hexadecimal digits inside the user's
// private temporary folder. Start-up removes the ones a run left behind.

#include <chrono>
#include <filesystem>
#include <string_view>

namespace shell {

// Whether an entry name is "<stem>-update-" followed by exactly 16
// hexadecimal digits (either case).
bool is_update_folder_name(std::string_view name, std::string_view stem);

// Removes, with everything in them, the entries of `folder` whose names match
// the stem that are real folders owned by the effective user and were last
// modified at least 600 seconds before `now` (never one dated in the future).
// The walk works relative to open folder descriptors and never follows a
// link: a link inside is removed itself, whatever it points to. Failures are
// skipped entry by entry.
void remove_stale_update_folders(const std::filesystem::path& folder, std::string_view stem,
                                 std::chrono::system_clock::time_point now);

// In the private temporary folder, with the application's update stem and
// the current time; nothing when that folder cannot be had.
void remove_stale_update_folders();

}  // namespace shell
