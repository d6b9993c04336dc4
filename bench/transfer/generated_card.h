#pragma once
// The card of generated 24-megapixel JPEGs the import and export benchmarks
// share: one generated photo, each file with a comment segment of its own
// after the start marker, so no file is a duplicate of another by content.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "photo_app/develop/output.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/imaging/encode.h"

namespace photo_app::bench {

inline void write_file(const std::filesystem::path& path, const imaging::Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The generated photo as a quality-90 JPEG, made once.
inline const imaging::Bytes& photo_jpeg() {
  static const imaging::Bytes jpeg = [] {
    const auto image = develop::testing::generated_photo(6000, 4000);
    return imaging::encode_image(develop::quantize_output(image, develop::kOutputSrgb, false),
                                 imaging::ImageFormat::Jpeg, {.quality = 90})
        .value();
  }();
  return jpeg;
}

// The same JPEG with a comment segment holding `text` after the start marker.
inline imaging::Bytes with_comment(imaging::Bytes jpeg, const std::string& text) {
  const std::size_t length = text.size() + 2;
  imaging::Bytes segment = {0xFF, 0xFE, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)};
  segment.insert(segment.end(), text.begin(), text.end());
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

// `count` distinct copies "IMG_10000.jpg"… in `folder`; files an earlier run
// left are kept.
inline std::vector<std::filesystem::path> generated_card(const std::filesystem::path& folder, int count) {
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < count; ++i) {
    const std::filesystem::path p = folder / ("IMG_" + std::to_string(10000 + i) + ".jpg");
    if (!std::filesystem::exists(p) || std::filesystem::file_size(p) == 0)
      write_file(p, with_comment(photo_jpeg(), "variant " + std::to_string(i)));
    files.push_back(p);
  }
  return files;
}

}  // namespace photo_app::bench
