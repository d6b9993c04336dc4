#pragma once
// The writing road: one encoder per format, each in its own file, each
// writing the whole file into one growable vector. A codec's refusal comes
// back as ImageError::write_failed with the codec's own description.

#include "photo_app/imaging/encode.h"

namespace photo_app::imaging {

// The metadata an encoder embeds, prepared by encode_image: the profile as
// given and the EXIF block with its Orientation reset. Null or empty: none.
struct EncodeMetadata {
  const Bytes* icc = nullptr;
  const Bytes* exif = nullptr;

  bool has_icc() const { return icc && !icc->empty(); }
  bool has_exif() const { return exif && !exif->empty(); }
};

ImageResult<Bytes> encode_png(const PackedPixels& pixels, const EncodeMetadata& metadata);
ImageResult<Bytes> encode_jpeg(const PackedPixels& pixels, const EncodeMetadata& metadata, uint8_t quality);
ImageResult<Bytes> encode_tiff(const PackedPixels& pixels, const EncodeMetadata& metadata);
ImageResult<Bytes> encode_webp(const PackedPixels& pixels, const EncodeMetadata& metadata);
ImageResult<Bytes> encode_gif(const PackedPixels& pixels);
ImageResult<Bytes> encode_bmp(const PackedPixels& pixels);
ImageResult<Bytes> encode_tga(const PackedPixels& pixels);
// RGB or RGBA floats, each sample's value as read, not clamped.
ImageResult<Bytes> encode_exr(const PixelImage& rgb);

}  // namespace photo_app::imaging
