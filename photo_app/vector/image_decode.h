#pragma once
// Image resources of a document decoded for drawing.

#include <string>

#include "base/result.h"
#include "photo_app/vector/rasteriser.h"

namespace photo_app::vector {

inline constexpr uint64_t kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImagePixels = 268435456;
inline constexpr uint64_t kMaxImageBytes = 1073741824;  // 1 GiB

// Recognises the format from the bytes, decodes within the limits above and
// returns premultiplied 8-bit RGBA.
base::Result<PixmapRef> decode_image_bytes(const Bytes& bytes);

}  // namespace photo_app::vector
