#pragma once
// Upkeep of a library package's files: preview files no photo names any
// more, photos whose file has gone, and the newest preview of a package.
// Each runs as a background task of the window; none reports single files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "photo_app/imaging/image.h"
#include "photo_app/library/error.h"

namespace photo_app::previews {

// Preview files younger than this are never removed: a running job may have
// written one it has not recorded yet.
inline constexpr int64_t kPreviewGraceSeconds = 600;
inline constexpr size_t kMaxPreviewBytes = 4 * 1024 * 1024;

// Removes the files in the package's previews/NN folders that no photo row
// names (removed photos included), that are regular files named like our
// previews ("<id>-<token>.jpg") and at least ten minutes old. Folders and
// files are opened without following links and removed with unlinkat, so
// nothing outside previews/ is ever touched. Gives the count removed; a
// catalog failure is logged ("could not tidy the thumbnails: …") and given.
library::Result<size_t> tidy_previews(const std::filesystem::path& package);

// The ids whose path does not name a regular file (links followed); each
// distinct path is looked at once.
std::set<int64_t> missing_photo_files(const std::vector<std::pair<int64_t, std::string>>& photos);
// The same for paths that end with a NUL, as a list copied in one piece keeps them.
std::set<int64_t> missing_photo_files(const std::vector<std::pair<int64_t, const char*>>& photos);

// The newest regular file among the first 100 entries of previews/ and the
// first 2000 of each of its folders (links not followed), when it holds at
// most 4 MiB; none otherwise.
std::optional<imaging::Bytes> newest_preview(const std::filesystem::path& package);

}  // namespace photo_app::previews
