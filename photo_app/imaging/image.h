#pragma once
// Decoded pictures as stored samples, the limits of every decode and the
// failures of image decoding and encoding.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "photo_app/color/color_space.h"

namespace photo_app::imaging {

enum class ImageFormat : uint8_t {
  Png = 0, Jpeg = 1, Tiff = 2, WebP = 3, Gif = 4, Bmp = 5, Tga = 6, OpenExr = 7, Hdr = 8, Heif = 9, Psd = 10,
};

using ColorModel = photo_app::color::ColorModel;

// A half-float sample, stored as its bit pattern.
struct Half {
  uint16_t bits = 0;
};

enum class SampleKind : uint8_t { U8, U16, F16, F32 };

// Interleaved samples, rows from the top, colour channels then alpha. U16 in
// native byte order.
using Samples = std::variant<std::vector<uint8_t>, std::vector<uint16_t>, std::vector<Half>, std::vector<float>>;

inline SampleKind sample_kind(const Samples& samples) { return static_cast<SampleKind>(samples.index()); }
inline size_t sample_count(const Samples& samples) {
  return std::visit([](const auto& v) { return v.size(); }, samples);
}
inline size_t bytes_per_sample(SampleKind kind) {
  return kind == SampleKind::U8 ? 1 : kind == SampleKind::F32 ? 4 : 2;
}

struct PixelImage {
  Samples samples;
  uint32_t width = 0;
  uint32_t height = 0;
  bool has_alpha = false;
  ColorModel model = ColorModel::Rgb;

  size_t color_channels() const { return photo_app::color::channel_count_of(model); }
  size_t channels() const { return color_channels() + (has_alpha ? 1 : 0); }
};

using Bytes = std::vector<uint8_t>;

struct DecodedImage {
  std::optional<std::pair<double, double>> resolution;
  std::optional<Bytes> icc, exif, xmp, iptc;
  PixelImage pixels;
  ImageFormat format = ImageFormat::Png;
};

struct LoadLimits {
  uint64_t max_width = 300000;
  uint64_t max_height = 300000;
  uint64_t max_pixels = 2000000000ull;
  uint64_t max_alloc = 17179869184ull;  // 16 GiB
  uint64_t max_layers = 10000;
  uint64_t max_metadata = 67108864;  // 64 MiB
};

struct ImageError {
  enum class Kind : uint8_t { Unsupported, Damaged, TooLarge, WriteFailed, NoSystemCodec };
  Kind kind = Kind::Unsupported;
  std::string detail;  // the inner text, the limit's text or the format name

  std::string message() const;

  static ImageError unsupported() { return {Kind::Unsupported, {}}; }
  static ImageError damaged(std::string text) { return {Kind::Damaged, std::move(text)}; }
  static ImageError too_large(std::string text) { return {Kind::TooLarge, std::move(text)}; }
  static ImageError write_failed(std::string text) { return {Kind::WriteFailed, std::move(text)}; }
  static ImageError no_system_codec(std::string format) { return {Kind::NoSystemCodec, std::move(format)}; }
};

template <class T>
using ImageResult = base::Result<T, ImageError>;

// The limit texts of ImageError::TooLarge.
inline constexpr const char* kSideTooLong = "one side is longer than allowed";
inline constexpr const char* kTooManyPixels = "more pixels than allowed";
inline constexpr const char* kOverMemoryLimit = "decoded pixels exceed the memory limit";
inline constexpr const char* kDecoderLimits = "decoder limits";
inline constexpr const char* kNoPixels = "the image has no pixels";

// The size checks made before decoding: sides, pixel count, and
// width x height x bytes_per_pixel against max_alloc.
base::Result<void, ImageError> check_size(uint64_t width, uint64_t height, uint64_t bytes_per_pixel,
                                          const LoadLimits& limits);

}  // namespace photo_app::imaging
