#pragma once
// The application's seven sample photos: the records the start screen shows
// and the show-me demonstrations import, and the search for an earlier copy
// of a sample on disk.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell::learn {

struct SampleFile {
  std::string_view name;
  std::span<const std::uint8_t> bytes;  // JPEG held in the program
};

struct SamplePhoto {
  std::string id;
  std::string title;
  std::string description;
  std::string caption;  // "Photo, 2048 × 1181 px"
  SampleFile file;
  // Every sample file, the same table for each sample: writing one sample
  // writes them all, so that the whole trip arrives together.
  std::span<const SampleFile> companions;
  std::span<const std::uint8_t> thumbnail;  // 640 x 400 JPEG
  bool flag = false;
};

inline constexpr std::size_t kSampleCount = 7;
inline constexpr std::uint32_t kSampleWidth = 2048;

// The pictures behind the samples: the photos (2048 pixels wide) and their
// thumbnails, held in the program. The sample library installs them once at
// start-up; until then the records carry no bytes.
struct SamplePictures {
  std::array<std::span<const std::uint8_t>, kSampleCount> photos;
  std::array<std::span<const std::uint8_t>, kSampleCount> thumbnails;
};
void install_sample_pictures(const SamplePictures& pictures);

// The seven samples in their fixed order, in the current language.
std::vector<SamplePhoto> sample_photos();

// A sample record: the caption message with "{size}" filled by the width,
// " × ", the height and " px"; the file of the sample table at `index`, with
// the whole table as companions.
SamplePhoto new_sample_photo(std::string_view caption_message, std::string id, std::string title,
                             std::string description, std::uint32_t height, std::size_t index,
                             std::span<const std::uint8_t> thumbnail);

// The first path, formed from an entry of a folder (in listing order) and the
// file name, that is a regular file whose bytes are exactly these; entries
// that cannot be read are skipped.
std::optional<std::filesystem::path> find_named_file(std::span<const std::filesystem::path> entries,
                                                     std::string_view file_name, std::span<const std::uint8_t> bytes);

// The entries of a folder in listing order; none when it cannot be listed.
std::optional<std::vector<std::filesystem::path>> sample_folder_entries(const std::filesystem::path& folder);

}  // namespace shell::learn
