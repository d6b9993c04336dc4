/*
 * Builds the message text of an ImageError and checks picture sizes against LoadLimits, reporting
 * the first limit exceeded.
 */
#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

std::string ImageError::message() const {
  switch (kind) {
    case Kind::Unsupported: return "this kind of image is not supported";
    case Kind::Damaged: return "the image is damaged: " + detail;
    case Kind::TooLarge: return "the image is too large: " + detail;
    case Kind::WriteFailed: return "the image could not be written: " + detail;
    case Kind::NoSystemCodec: return "this computer cannot read or write " + detail + " images";
  }
  return {};
}

base::Result<void, ImageError> check_size(uint64_t width, uint64_t height, uint64_t bytes_per_pixel,
                                          const LoadLimits& limits) {
  if (width == 0 || height == 0) return base::fail(ImageError::damaged(kNoPixels));
  if (width > limits.max_width || height > limits.max_height) return base::fail(ImageError::too_large(kSideTooLong));
  // 128 bits hold the product of two 64-bit sides without wrapping. With the default limits, 50000
  // x 40000 just passes the pixel limit, but at 12 bytes per pixel its 24000000000 bytes exceed
  // max_alloc.
  unsigned __int128 pixels = (unsigned __int128)width * height;
  if (pixels > limits.max_pixels) return base::fail(ImageError::too_large(kTooManyPixels));
  if (pixels * bytes_per_pixel > limits.max_alloc) return base::fail(ImageError::too_large(kOverMemoryLimit));
  return {};
}

}  // namespace photo_app::imaging
