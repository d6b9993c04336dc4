// TGA, written by hand: run-length coded true colour (type 10), 24 or 32 bits
// per pixel in BGR(A) order, rows from the top. Packets never cross a row.

#include "photo_app/imaging/encoders.h"

namespace photo_app::imaging {

ImageResult<Bytes> encode_tga(const PackedPixels& pixels) {
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > 65535 || pixels.height > 65535)
    return base::fail(ImageError::write_failed("TGA holds 1 to 65535 pixels a side"));
  const bool alpha = pixels.has_alpha();
  const size_t n = alpha ? 4 : 3;
  Bytes out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               uint8_t(pixels.width), uint8_t(pixels.width >> 8), uint8_t(pixels.height), uint8_t(pixels.height >> 8),
               uint8_t(n * 8), uint8_t((alpha ? 8 : 0) | 0x20)};
  out.reserve(out.size() + size_t(pixels.width) * pixels.height * n / 2);
  const uint8_t* src = pixels.bytes8();
  auto same = [&](const uint8_t* a, const uint8_t* b) {
    for (size_t k = 0; k < n; ++k)
      if (a[k] != b[k]) return false;
    return true;
  };
  auto put_pixel = [&](const uint8_t* p) {
    out.push_back(p[2]), out.push_back(p[1]), out.push_back(p[0]);
    if (alpha) out.push_back(p[3]);
  };
  for (uint32_t y = 0; y < pixels.height; ++y) {
    const uint8_t* row = src + size_t(y) * pixels.width * n;
    uint32_t x = 0;
    while (x < pixels.width) {
      uint32_t run = 1;
      while (x + run < pixels.width && run < 128 && same(row + x * n, row + (x + run) * n)) ++run;
      if (run > 1) {
        out.push_back(uint8_t(0x80 | (run - 1)));
        put_pixel(row + x * n);
        x += run;
        continue;
      }
      // A raw packet runs until two equal neighbours start a run.
      uint32_t raw = 1;
      while (x + raw < pixels.width && raw < 128 &&
             !(x + raw + 1 < pixels.width && same(row + (x + raw) * n, row + (x + raw + 1) * n)))
        ++raw;
      out.push_back(uint8_t(raw - 1));
      for (uint32_t k = 0; k < raw; ++k) put_pixel(row + (x + k) * n);
      x += raw;
    }
  }
  return out;
}

}  // namespace photo_app::imaging
