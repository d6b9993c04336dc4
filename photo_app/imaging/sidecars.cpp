/*
 * Writes XMP files for the photos in a list of ids and counts the results. An id is loaded from
 * the catalogue, its target path is checked for a foreign file, its metadata is copied into a
 * SidecarInfo, and the packet built from that is written atomically. A failure is logged and
 * counted, and the loop goes on with the next id.
 */
#include "photo_app/imaging/sidecars.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "photo_app/imaging/xmp.h"
#include "photo_app/library/photo.h"
#include "shell/atomic_file.h"
#include "shell/log.h"

namespace photo_app::imaging {
namespace {

constexpr std::string_view kLogTarget = "photo_app::editor";

bool contains(const Bytes& bytes, std::string_view text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Whether nothing is at the path, or our own sidecar (a regular file of at
// most 4 MiB naming our namespace). A dangling link is something.
bool ours_or_absent(const std::filesystem::path& path) {
  struct stat info {};
  // lstat does not follow links, which is how a dangling link counts as present. An error other
  // than ENOENT, such as a denied directory, gives false, so nothing is written there.
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  auto bytes = read_small_file(path);
  return bytes && contains(*bytes, kPhotoNamespace);
}

SidecarInfo sidecar_of(const library::Photo& photo) {
  SidecarInfo info;
  info.title = photo.meta.title;
  info.description = photo.meta.caption;
  info.keywords = photo.meta.keywords;
  info.settings = settings::clone_settings(photo.meta.settings);
  info.rating = photo.meta.rating;
  info.rejected = photo.meta.flag == library::Flag::Reject;
  info.flag = photo.meta.flag;
  info.label = library::label_to_stored(photo.meta.label);
  return info;
}

}  // namespace

// Appending keeps IMG_1.JPG and IMG_1.PNG apart; replacing the extension would give both the same
// sidecar.
std::filesystem::path sidecar_path(const std::filesystem::path& photo) { return photo.native() + ".xmp"; }

SidecarCounts write_sidecars(library::Library* library, std::span<const std::int64_t> ids) {
  SidecarCounts counts;
  if (!library) return counts;
  for (const std::int64_t id : ids) {
    auto photo = library::load_photo_row(library->catalog, id);
    if (!photo) {
      shell::log::warn(kLogTarget,
                       "could not read photo " + std::to_string(id) + " for its sidecar: " + photo.error().message());
      ++counts.not_written;
      continue;
    }
    // Skipped copies are in neither count, so the two can add up to less than the number of ids.
    if (photo->copy_of) continue;
    const std::filesystem::path path = sidecar_path(photo->path);
    if (!ours_or_absent(path)) {
      shell::log::warn(kLogTarget, "could not write the sidecar of " + photo->path + ": " + path.string() +
                                       " was written by another app and is left as it is");
      ++counts.not_written;
      continue;
    }
    auto written = shell::write_atomically(path, build_xmp(sidecar_of(*photo)));
    if (!written) {
      shell::log::warn(kLogTarget, "could not write the sidecar of " + photo->path + ": " + written.error().message);
      ++counts.not_written;
      continue;
    }
    ++counts.written;
  }
  return counts;
}

}  // namespace photo_app::imaging
