#pragma once
// How the info panel writes what it knows about a photo: the capture time,
// the frame size with its megapixels, the file size, the folder, the place,
// and the web map address its map button opens.

#include <cstdint>
#include <string>
#include <string_view>

namespace photo_app::editor::library_view {

// "7 Mar 2024, 14:05" from "2024-03-07 14:05:33" (or "2024:03:07 …"): the
// parts are read by byte position, whatever the separators are. A text
// shorter than 16 bytes, or one whose cuts fall inside a character, is shown
// as it is; a month outside the list shows its two digits. `months` is the
// comma-separated list of month names of the current language.
std::string capture_time_text(std::string_view taken, std::string_view months);

// "6000 × 4000 px, 24.0 MP".
std::string frame_size_text(std::uint32_t width, std::uint32_t height);
// "1 KB" (at least) … "1000 KB", "1.0 MB", "2.5 GB".
std::string file_size_text(std::uint64_t bytes);
// The folder holding the file: the path's parent, empty when it has none.
std::string folder_text(std::string_view path);
// "48.85660, 2.35220".
std::string place_text(double lat, double lon);

// The one web map that centres on the place: its address takes the keys
// `ll` and `q`, each "lat,lon" with five decimals.
inline constexpr std::string_view kWebMapAddress = "https://maps.google.com/";
std::string map_address(double lat, double lon);

// A tile's name: "IMG_1.jpg (2)" for an extra version, else the file name.
std::string tile_name(std::string_view file_name, std::string_view copy_name);

}  // namespace photo_app::editor::library_view
