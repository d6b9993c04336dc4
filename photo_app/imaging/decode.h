#pragma once
// Format detection and the dispatch to the decoding roads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

std::optional<ImageFormat> sniff_format(const uint8_t* data, size_t size);
inline std::optional<ImageFormat> sniff_format(const Bytes& bytes) { return sniff_format(bytes.data(), bytes.size()); }
std::optional<ImageFormat> format_from_extension(std::string_view extension);
bool is_heif_brand(const uint8_t* brand);
bool is_iso_heif(const uint8_t* data, size_t size);

ImageResult<DecodedImage> decode_image(const uint8_t* data, size_t size, ImageFormat format,
                                       const LoadLimits& limits);

// Turns the pixels upright by the EXIF orientation and resets the block's
// orientation to 1 when it was not 1.
DecodedImage apply_exif_orientation(DecodedImage image);
PixelImage orient(const PixelImage& image, int orientation);

}  // namespace photo_app::imaging
