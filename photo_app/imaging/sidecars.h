#pragma once
// Writing the XMP sidecar beside each photo file ("IMG_1.JPG.xmp"), so that
// rating, flag, label, texts, keywords and the edit stay with the image. A
// sidecar another program wrote is never replaced; a virtual copy, which
// shares its original's file, never gets one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "photo_app/library/library.h"

namespace photo_app::imaging {

struct SidecarCounts {
  size_t written = 0;
  size_t not_written = 0;  // failures and foreign sidecars, each logged
  friend bool operator==(const SidecarCounts&, const SidecarCounts&) = default;
};

// The sidecar of a photo file: its whole name with ".xmp" appended.
std::filesystem::path sidecar_path(const std::filesystem::path& photo);

// Writes the sidecars of the given photos of the open library, one after the
// other, on the caller's thread (the main thread, with the library's own
// connection). No library (null) or no ids: (0, 0). Warnings go to the log
// under photo_app::editor; the caller shows the counts.
SidecarCounts write_sidecars(library::Library* library, std::span<const std::int64_t> ids);

}  // namespace photo_app::imaging
