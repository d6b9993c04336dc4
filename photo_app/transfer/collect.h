#pragma once
// The expansion of what the user chose to import (files and folders, in the
// order given) into the flat list of photo files the import job works
// through. Runs on the caller's thread and opens no file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace photo_app::transfer {

// The extensions the import takes, compared lower-cased.
inline constexpr std::array<std::string_view, 12> kImportExtensions = {
    "jpg", "jpeg", "jpe", "png", "tif", "tiff", "hif", "heic", "heif", "gif", "bmp", "webp"};

inline constexpr std::size_t kMaxImportFiles = 200000;
// The chosen folder is depth 0; folders below depth 32 are not read.
inline constexpr int kMaxImportDepth = 32;

struct ImportFiles {
  std::vector<std::filesystem::path> files;  // at most kMaxImportFiles
  std::uint64_t raw_skipped = 0;             // camera raw files met and left out
  bool truncated = false;                    // a photo file was met with the list full
};

bool is_import_extension(std::string_view path);

// Given paths are taken whatever their names (links followed); inside
// folders, entries are walked in byte order of their names, depth first,
// passing over hidden entries, library packages and symbolic links. Paths
// that cannot be examined are passed over; nothing is reported. `limit` is
// the import's own everywhere but in tests.
ImportFiles collect_import_files(const std::vector<std::filesystem::path>& paths,
                                 std::size_t limit = kMaxImportFiles);

}  // namespace photo_app::transfer
