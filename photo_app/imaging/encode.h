#pragma once
// Image writing: a finished, upright picture becomes the bytes of an image
// file, in memory. Callers store the bytes themselves (the atomic file
// writer, a thumbnail file, a PDF page); nothing here touches the disk.

#include <cstdint>
#include <optional>

#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

struct EncodeOptions {
  std::optional<Bytes> icc_profile;  // embedded where the format carries one
  std::optional<Bytes> exif;         // TIFF-structured, embedded with Orientation 1
  uint8_t quality = 90;              // JPEG and HEIC only; 0 counts as 1, above 100 as 100
};

// The file bytes of `image` in `format` (any but Psd, which is only read),
// or the ImageError with its text. Safe to call from several threads at once.
//
// What each format gets: JPEG 8-bit baseline without chroma subsampling,
// alpha flattened on white, EXIF in APP1 and the profile in APP2; PNG and
// TIFF 8 or 16 bits as stored, alpha kept, PNG with iCCP and eXIf, TIFF with
// the profile but no EXIF; WebP lossless RGB(A) with ICCP and EXIF chunks
// (at most 16383 pixels a side, libwebp's limit); HEIC through libheif;
// GIF, BMP, TGA and OpenEXR without metadata.
ImageResult<Bytes> encode_image(const PixelImage& image, ImageFormat format, const EncodeOptions& options);

// An RGB copy of a gray image (same sample type and alpha); any other image
// is copied as it is.
PixelImage expand_gray_to_rgb(const PixelImage& image);

enum class PackedLayout : uint8_t { Gray8, GrayAlpha8, Rgb8, Rgba8, Gray16, GrayAlpha16, Rgb16, Rgba16 };

// The contiguous samples handed to a codec: U8 or U16 (native byte order),
// width × height × channels, rows top to bottom without padding. The samples
// are its own, or, inside encode_image, the picture's when they are already
// laid out so.
struct PackedPixels {
  Samples samples;
  const Samples* borrowed = nullptr;
  PackedLayout layout = PackedLayout::Rgb8;
  uint32_t width = 0;
  uint32_t height = 0;

  bool sixteen_bit() const { return layout >= PackedLayout::Gray16; }
  bool has_alpha() const {
    return layout == PackedLayout::GrayAlpha8 || layout == PackedLayout::Rgba8 || layout == PackedLayout::GrayAlpha16 ||
           layout == PackedLayout::Rgba16;
  }
  bool gray() const {
    return layout == PackedLayout::Gray8 || layout == PackedLayout::GrayAlpha8 || layout == PackedLayout::Gray16 ||
           layout == PackedLayout::GrayAlpha16;
  }
  uint32_t channels() const { return (gray() ? 1u : 3u) + (has_alpha() ? 1u : 0u); }
  const Samples& values() const { return borrowed ? *borrowed : samples; }
  const uint8_t* bytes8() const { return std::get<0>(values()).data(); }
  const uint16_t* samples16() const { return std::get<1>(values()).data(); }
};

// Packs a Gray or Rgb image: 8 or 16-bit samples (v × 255 or v × 65535,
// + 0.5, clamped), alpha appended when kept (full for an opaque image), and
// with `flatten_on_white` an image's alpha composited over white when it is
// not kept.
PackedPixels pack_samples(const PixelImage& image, bool sixteen_bit, bool keep_alpha, bool flatten_on_white);

}  // namespace photo_app::imaging
