#pragma once
// Photo loading: every photo enters memory through these operations.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "photo_app/imaging/float_image.h"
#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

class ConversionPlan;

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

// How a reduced load may get there. Exact: every output pixel is the
// linear-light average of its whole block of source pixels. Draft (the
// thumbnails): a JPEG is first decoded smaller by libjpeg's DCT scaling, by
// the largest power of two up to 8 that divides the factor and leaves at
// least a factor of two to average in linear light (6 becomes 2 × 3); the
// size is the same as an exact load's, the decode several times cheaper.
enum class LoadQuality : uint8_t { exact, draft };

// The DCT scale a draft load uses for a reduction factor.
uint32_t draft_scale(uint32_t factor);

LoadResult<LoadedPhoto> load_photo(const std::string& path, std::optional<uint32_t> max_side,
                                   LoadQuality quality = LoadQuality::exact);
LoadResult<Bytes> read_photo_file(const std::string& path);
std::string file_extension(std::string_view path);
bool is_camera_raw(std::string_view path);
LoadResult<LoadedPhoto> decode_photo(const Bytes& bytes, std::string_view extension,
                                     std::optional<uint32_t> max_side, LoadQuality quality = LoadQuality::exact);

// A photo decoded upright at full size whose conversion to the working image
// is left to the caller, range of rows by range of rows, so that a caller
// that needs only some rows at a time never holds the whole working image.
class RowLoad {
 public:
  static LoadResult<RowLoad> decode(const Bytes& bytes, std::string_view extension);
  uint32_t width() const { return decoded_.pixels.width; }
  uint32_t height() const { return decoded_.pixels.height; }
  const DecodedImage& decoded() const { return decoded_; }
  // Converts rows [first, end) into the same rows of `out` (width × height),
  // exactly as a whole load converts them. May run on several threads at
  // once for distinct rows; afterwards the decoded samples of those rows are
  // given back to the system and must not be converted again.
  void convert_rows(FloatImage& out, uint32_t first, uint32_t end) const;

 private:
  RowLoad(DecodedImage decoded, std::shared_ptr<const ConversionPlan> plan)
      : decoded_(std::move(decoded)), plan_(std::move(plan)) {}
  DecodedImage decoded_;
  std::shared_ptr<const ConversionPlan> plan_;
};

// For the import job: a catalog failure's user text as a Read error.
LoadError library_error_to_io(std::string_view library_error_text);
IoError io_error_from_message(std::string_view text);

}  // namespace photo_app::imaging
