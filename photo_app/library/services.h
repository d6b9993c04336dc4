#pragma once
// What the catalog needs of the imaging and develop subsystems, which sit
// above it: they fill these at start-up. Until then each does the least: the
// geometry rule of quarter turns, no thumbnails, no clean-up.

#include "photo_app/settings/settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace photo_app::library {

struct PhotoServices {
  // The photo's size after its quarter turns (width and height each at least 1).
  std::function<std::pair<std::uint32_t, std::uint32_t>(const settings::Settings&, std::uint32_t width,
                                                        std::uint32_t height)>
      turned_size;
  // The "thumbnails" job's work on its own thread: renders and records the
  // missing previews of the package; gives the ids whose preview it recorded.
  std::function<std::vector<std::int64_t>(const std::filesystem::path& package)> thumbnail_job;
  // Deletes preview files that no photo names any more.
  std::function<void(std::filesystem::path package)> clean_stale_previews;
};

// Services in use; set once at start-up, before any library opens.
const PhotoServices& photo_services();
// Installs services; members left empty keep their default.
void set_photo_services(PhotoServices services);

}  // namespace photo_app::library
