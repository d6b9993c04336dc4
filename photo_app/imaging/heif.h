#pragma once
// HEIF and HEIC decoding through libheif.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

ImageResult<DecodedImage> decode_heif(const uint8_t* data, size_t size, const LoadLimits& limits);

// The ICC bytes of the RGB space an nclx colour description (ITU-T H.273
// primaries and transfer codes) names, or nothing for sRGB and for what no
// profile describes here.
std::optional<Bytes> nclx_icc(int primaries, int transfer);

}  // namespace photo_app::imaging
