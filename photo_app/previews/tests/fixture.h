#pragma once
// Test ground of the previews: generated photos written as real JPEG files,
// and a real library package holding them.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "photo_app/develop/output.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/library/tests/fixture.h"
#include "photo_app/previews/thumbnails.h"

namespace photo_app::previews::testing {

namespace fs = std::filesystem;

inline imaging::Bytes photo_jpeg(uint32_t width, uint32_t height) {
  const auto image = develop::testing::generated_photo(width, height);
  return imaging::encode_image(develop::quantize_output(image, develop::kOutputSrgb, false), imaging::ImageFormat::Jpeg,
                               {.quality = 85})
      .value();
}

inline void write_bytes(const fs::path& path, const imaging::Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline develop::SourceImage generated_source(uint32_t width, uint32_t height) {
  develop::SourceImage source;
  source.image = std::make_shared<const imaging::FloatImage>(develop::testing::generated_photo(width, height));
  source.full_width = width;
  source.full_height = height;
  return source;
}

// Moves a file's modification time `seconds` into the past, by the clock
// the upkeep reads: time() follows the kernel's tick and can lag
// CLOCK_REALTIME by up to a tick, across a second's turn too, so a file
// aged from the finer clock could be a second younger than asked.
inline void age(const fs::path& path, int seconds) {
  struct timespec times[2];
  times[0].tv_sec = ::time(nullptr) - seconds;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A library package with photo files beside it.
class PreviewsLibrary : public library::testing::LibraryTest {
 protected:
  fs::path photos() const { return dir.path() / "photos"; }

  std::int64_t add_jpeg(const std::string& name, uint32_t width = 300, uint32_t height = 200) {
    write_bytes(photos() / name, photo_jpeg(width, height));
    return add_path((photos() / name).string());
  }
  std::int64_t add_path(const std::string& path) { return add(photo(path)); }
  // The previews/NN folder of a photo.
  fs::path bucket_of(std::int64_t id) const {
    return library::preview_path(package(), id, "000000000000").value().parent_path();
  }
  std::string thumb_of(std::int64_t id) {
    return library::testing::scalar(db(), "SELECT thumb FROM photos WHERE id = " + std::to_string(id));
  }
};

}  // namespace photo_app::previews::testing
