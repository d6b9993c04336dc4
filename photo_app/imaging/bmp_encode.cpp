// BMP, written by hand: 24-bit rows under a 40-byte info header, or with
// alpha 32-bit rows under a 108-byte (version 4) header with bit fields.
// Rows bottom-up, each padded to four bytes.

#include <cstring>

#include "photo_app/imaging/encoders.h"

namespace photo_app::imaging {
namespace {

void put16(uint8_t*& p, uint32_t v) {
  *p++ = uint8_t(v), *p++ = uint8_t(v >> 8);
}
void put32(uint8_t*& p, uint32_t v) {
  put16(p, v & 0xffff), put16(p, v >> 16);
}

}  // namespace

ImageResult<Bytes> encode_bmp(const PackedPixels& pixels) {
  const bool alpha = pixels.has_alpha();
  const uint32_t header = alpha ? 108 : 40;
  const uint64_t bytes_per_pixel = alpha ? 4 : 3;
  const uint64_t stride = (uint64_t(pixels.width) * bytes_per_pixel + 3) / 4 * 4;
  const uint64_t data_size = stride * pixels.height;
  const uint64_t file_size = 14 + header + data_size;
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > 0x7fffffffu || pixels.height > 0x7fffffffu ||
      file_size > 0xffffffffull)
    return base::fail(ImageError::write_failed("the picture is too large for a BMP file"));

  Bytes out(file_size, 0);
  uint8_t* p = out.data();
  *p++ = 'B', *p++ = 'M';
  put32(p, uint32_t(file_size));
  put32(p, 0);
  put32(p, 14 + header);
  put32(p, header);
  put32(p, pixels.width);
  put32(p, pixels.height);  // positive: the rows go bottom-up
  put16(p, 1);
  put16(p, uint32_t(bytes_per_pixel * 8));
  put32(p, alpha ? 3 : 0);  // BI_BITFIELDS or BI_RGB
  put32(p, uint32_t(data_size));
  put32(p, 2835), put32(p, 2835);  // 72 dots per inch
  put32(p, 0), put32(p, 0);
  if (alpha) {
    put32(p, 0x00ff0000), put32(p, 0x0000ff00), put32(p, 0x000000ff), put32(p, 0xff000000);
    put32(p, 0x73524742);  // 'sRGB': the colour space tag
    p += 36 + 12;          // end points and gamma, unused with sRGB
  }
  const uint8_t* src = pixels.bytes8();
  const size_t in_row = size_t(pixels.width) * bytes_per_pixel;
  for (uint32_t y = 0; y < pixels.height; ++y) {
    const uint8_t* s = src + size_t(pixels.height - 1 - y) * in_row;
    uint8_t* d = out.data() + 14 + header + y * stride;
    for (uint32_t x = 0; x < pixels.width; ++x, s += bytes_per_pixel, d += bytes_per_pixel) {
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
      if (alpha) d[3] = s[3];
    }
  }
  return out;
}

}  // namespace photo_app::imaging
