/*
 * Allocates float storage and passes its whole byte range to advise_huge_pages before handing it
 * over, so the advice precedes the caller's first write.
 */
#include "photo_app/develop/fresh_buffer.h"

#include "photo_app/imaging/huge_pages.h"

namespace photo_app::develop {

imaging::PixelBuffer fresh_buffer(size_t n) {
  imaging::PixelBuffer buffer(n);
  imaging::advise_huge_pages(buffer.data(), n * sizeof(float));
  return buffer;
}

imaging::FloatImage fresh_image(uint32_t width, uint32_t height) {
  imaging::FloatImage image;
  image.pixels = fresh_buffer(size_t(width) * height * 3);
  image.width = width;
  image.height = height;
  return image;
}

}  // namespace photo_app::develop
