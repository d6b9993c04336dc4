/*
 * Each given path is checked with stat and either classified directly or, if it is a folder,
 * walked recursively. Both routes end in classify, which looks at the extension alone. One Walk
 * carries the result and its limit through the whole call, so the limit counts across all given
 * paths, not per folder.
 */
#include "photo_app/transfer/collect.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "json/writer.h"
#include "photo_app/imaging/load.h"

namespace photo_app::transfer {
namespace {

struct Walk {
  std::size_t limit;
  ImportFiles result;

  void classify(const std::filesystem::path& path) {
    if (is_import_extension(path.native())) {
      // With a limit of 2, two photos leave `truncated` false; a third sets it and is not stored.
      if (result.files.size() < limit)
        result.files.push_back(path);
      else
        result.truncated = true;
    } else if (imaging::is_camera_raw(path.native())) {
      ++result.raw_skipped;
    }
  }

  static bool passed_over(std::string_view name) {
    if (!json::is_valid_utf8(name)) return false;
    return name.front() == '.' || name.ends_with(".lumfold");
  }

  void walk(const std::filesystem::path& folder, int depth) {
    if (depth > kMaxImportDepth || result.truncated) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    // The names are read out and the handle closed before any recursion, so a deep tree does not
    // pile up open directories.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      names.emplace_back(name);
    }
    ::closedir(dir);
    // Plain byte order: std::string compares its chars as unsigned.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (passed_over(name)) continue;
      const std::filesystem::path path = folder / name;
      struct stat info {};
      // lstat does not follow links, so a link is neither file nor folder here and a cycle of
      // links cannot trap the walk.
      if (::lstat(path.c_str(), &info) != 0) continue;
      if (S_ISREG(info.st_mode))
        classify(path);
      else if (S_ISDIR(info.st_mode))
        walk(path, depth + 1);
      if (result.truncated) return;
    }
  }
};

}  // namespace

bool is_import_extension(std::string_view path) {
  const std::string extension = imaging::file_extension(path);
  return std::find(kImportExtensions.begin(), kImportExtensions.end(), extension) != kImportExtensions.end();
}

ImportFiles collect_import_files(const std::vector<std::filesystem::path>& paths, std::size_t limit) {
  Walk walk{limit, {}};
  for (const std::filesystem::path& path : paths) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      walk.walk(path, 0);
      continue;
    }
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) walk.classify(path);
  }
  // A member is not moved implicitly on return; without the move the list would be copied.
  return std::move(walk.result);
}

}  // namespace photo_app::transfer
