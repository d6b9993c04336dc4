#pragma once
// The library the AI tool tests work on: "Trip.lumfold" with twelve
// generated photos (real JPEG files beside it, one of them gone from the
// disk), with dates, cameras, stars, flags, labels, keywords, places and a
// few edits, made with the catalog's own writers.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace photo_app::ai::testing {

// In the order they are made; `ids` of make_trip_library follow it.
enum TripPhoto : std::size_t {
  kSunset,       // IMG_0001.jpg 2024-05-01T09:15, 5 stars, picked, red, beach + sunset, place, title
  kEvening,      // IMG_0002.jpg 2024-05-01T18:40, 4 stars, beach, place
  kHarbour,      // IMG_0003.jpg 2024-05-02T07:00, 3 stars, rejected, green, harbour
  kCity,         // IMG_0004.jpg 2024-04-30T23:59:59, Canon, city + night
  kMarket,       // DSC_0100.jpg 2023-12-24, Canon, 2 stars, blue, caption "Winter market, 50% off"
  kUndated,      // DSC_0101.jpg, no date, 1 star
  kPier,         // pier_100%.jpg 2024-06-01, beach, place
  kBrighter,     // IMG_0008.jpg 2024-06-02, edited (exposure +1), picked, "Beach Walk"
  kDaylight,     // IMG_0009.jpg 2024-06-03, edited (daylight white balance, vibrance 20)
  kGone,         // IMG_0010.jpg 2024-06-04, its file missing, beach
  kLighthouse,   // IMG_0011.jpg 2024-07-01, 5 stars, purple, title "Lighthouse"
  kLast,         // IMG_0012.jpg 2024-07-02, yellow, sunset
  kTripPhotos,
};

inline constexpr std::uint32_t kPhotoWidth = 96;
inline constexpr std::uint32_t kPhotoHeight = 64;

// Makes the package and the photo files in `photos`; the photo ids in the
// order above.
std::vector<std::int64_t> make_trip_library(const std::filesystem::path& package, const std::filesystem::path& photos);

}  // namespace photo_app::ai::testing
