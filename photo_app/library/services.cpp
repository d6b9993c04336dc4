/*
 * Holds one process-wide set of replaceable service functions, built from defaults on first use
 * and handed out by reference.
 */
#include "photo_app/library/services.h"

#include <algorithm>

namespace photo_app::library {

namespace {

PhotoServices defaults() {
  PhotoServices s;
  s.turned_size = [](const settings::Settings& settings, std::uint32_t width, std::uint32_t height) {
    // A 6000 by 4000 photo with 1 or 3 turns gives 4000 by 6000, with 2 it is unchanged; a 0 side
    // becomes 1.
    width = std::max<std::uint32_t>(width, 1);
    height = std::max<std::uint32_t>(height, 1);
    if (settings.orientation.turns & 1) std::swap(width, height);
    return std::pair{width, height};
  };
  s.thumbnail_job = [](const std::filesystem::path&) { return std::vector<std::int64_t>{}; };
  s.clean_stale_previews = [](std::filesystem::path) {};
  return s;
}

PhotoServices& installed() {
  static PhotoServices services = defaults();
  return services;
}

}  // namespace

const PhotoServices& photo_services() { return installed(); }

// Starts from fresh defaults, so an empty member also drops what an earlier call installed.
void set_photo_services(PhotoServices services) {
  PhotoServices base = defaults();
  if (services.turned_size) base.turned_size = std::move(services.turned_size);
  if (services.thumbnail_job) base.thumbnail_job = std::move(services.thumbnail_job);
  if (services.clean_stale_previews) base.clean_stale_previews = std::move(services.clean_stale_previews);
  installed() = std::move(base);
}

}  // namespace photo_app::library
