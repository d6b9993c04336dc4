#pragma once
// Photo loading: every photo enters memory through these operations.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "photo_app/imaging/float_image.h"
#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

// The system's input/output error: its code (errno, 0 when not from the
// system) and its own text.
struct IoError {
  int code = 0;
  std::string message;
};

struct LoadError {
  enum class Kind : uint8_t { NotFound, TooLarge, CameraRaw, Read, Decode, Colour };
  Kind kind = Kind::NotFound;
  IoError io;           // Read
  ImageError image;     // Decode

  std::string message() const;

  static LoadError not_found() { return {Kind::NotFound, {}, {}}; }
  static LoadError too_large() { return {Kind::TooLarge, {}, {}}; }
  static LoadError camera_raw() { return {Kind::CameraRaw, {}, {}}; }
  static LoadError read(IoError e) { return {Kind::Read, std::move(e), {}}; }
  static LoadError decode(ImageError e) { return {Kind::Decode, {}, std::move(e)}; }
  static LoadError colour() { return {Kind::Colour, {}, {}}; }
};

template <class T>
using LoadResult = base::Result<T, LoadError>;

struct LoadedPhoto {
  std::optional<std::pair<double, double>> resolution;
  std::optional<Bytes> icc, exif, xmp, iptc;
  FloatImage image;
  uint32_t full_width = 0;
  uint32_t full_height = 0;
  ImageFormat format = ImageFormat::Png;
};

// The largest photo file read: 1 GiB.
inline constexpr uint64_t kMaxPhotoFileBytes = 1073741824ull;

LoadResult<LoadedPhoto> load_photo(const std::string& path, std::optional<uint32_t> max_side);
LoadResult<Bytes> read_photo_file(const std::string& path);
std::string file_extension(std::string_view path);
bool is_camera_raw(std::string_view path);
LoadResult<LoadedPhoto> decode_photo(const Bytes& bytes, std::string_view extension,
                                     std::optional<uint32_t> max_side);

// For the import job: a catalog failure's user text as a Read error.
LoadError library_error_to_io(std::string_view library_error_text);
IoError io_error_from_message(std::string_view text);

}  // namespace photo_app::imaging
