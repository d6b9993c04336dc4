#pragma once
// The recently opened libraries (recent.json in the data folder): most recent
// first, at most 20, no two equal component by component.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "base/result.h"

namespace shell {

using RecentList = std::vector<std::filesystem::path>;

inline constexpr std::size_t kRecentMax = 20;

// Equal component by component: repeated separators, a trailing separator
// and "." components make no difference.
bool same_path_components(const std::filesystem::path& a, const std::filesystem::path& b);
// A hash that agrees with same_path_components.
std::size_t hash_path_components(const std::filesystem::path& path);

// Puts the path (canonicalised when it exists) at the front, removing equal
// entries, and keeps at most min(limit, 20) entries.
void push_recent_library(RecentList& list, const std::filesystem::path& path, std::size_t limit);

// Removes every entry equal to the path component by component.
void remove_recent_library(RecentList& list, const std::filesystem::path& path);

// The `paths` of a recent.json text; fails on anything but an object with an
// array of strings under `paths` (other keys are skipped).
base::Result<RecentList> recent_files_from_json(std::string_view text);

// Writes the list to recent.json in the data folder.
base::Status save_recent_files(const RecentList& list, const std::filesystem::path& data_dir);

}  // namespace shell
