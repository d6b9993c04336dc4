#pragma once
// HEIF and HEIC decoding and HEIC writing through libheif.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "photo_app/imaging/encode.h"
#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

ImageResult<DecodedImage> decode_heif(const uint8_t* data, size_t size, const LoadLimits& limits);

// The ICC bytes of the RGB space an nclx colour description (ITU-T H.273
// primaries and transfer codes) names, or nothing for sRGB and for what no
// profile describes here.
std::optional<Bytes> nclx_icc(int primaries, int transfer);

// A Gray or Rgb picture as a HEIC file with x265 at `options.quality`
// (1..100). Every refusal of libheif fails with "the system could not write
// HEIF"; a profile that cannot be read is no failure: the file says sRGB.
ImageResult<Bytes> write_heic(const PixelImage& image, const EncodeOptions& options);

}  // namespace photo_app::imaging
