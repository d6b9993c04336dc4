#pragma once
// HEIF and HEIC decoding through libheif.

#include <cstddef>
#include <cstdint>

#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

ImageResult<DecodedImage> decode_heif(const uint8_t* data, size_t size, const LoadLimits& limits);

// Straight alpha from premultiplied, only where 0 < alpha < full.
void unpremultiply_u8(uint8_t* rgba, size_t pixels);
void unpremultiply_u16(uint16_t* rgba, size_t pixels);

}  // namespace photo_app::imaging
