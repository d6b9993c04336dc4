// Windows bitmaps, read by us: palette (1, 4, 8 bits, also RLE4/RLE8), 16, 24
// and 32 bits with or without bit fields; bottom-up and top-down rows.

#include <bit>
#include <cstring>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

uint32_t le16(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
uint32_t le24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }
// The casts come before the shifts because a byte of 128 or more, promoted to int, would overflow
// when shifted left by 24.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

ImageError damaged(const char* text) { return ImageError::damaged(text); }

struct Mask {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Mask(uint32_t m = 0) : mask(m) {
    // A zero mask must skip this: std::countr_zero(0) is 32, and shifting a 32-bit value by 32 is
    // undefined. Both fields then stay 0 and get() returns 0.
    if (m) shift = std::countr_zero(m), bits = std::popcount(m >> shift) > 16 ? 16 : std::popcount(m >> shift);
  }
  uint8_t get(uint32_t v) const {
    if (!mask || bits == 0) return 0;
    uint32_t x = (v & mask) >> shift;
    uint32_t top = (bits >= 32) ? 0xffffffffu : ((1u << bits) - 1);
    x &= top;
    // Scales to 0..255 with rounding: for a 5-bit channel `top` is 31, so 16 gives (16 * 255 + 15)
    // / 31 = 132, and 31 gives exactly 255.
    return uint8_t((uint64_t(x) * 255 + top / 2) / top);
  }
};

}  // namespace

ImageResult<DecodedImage> decode_bmp(const uint8_t* data, size_t size, const LoadLimits& limits) {
  // A .dib file may lack the 14-byte file header.
  const bool file_header = size >= 2 && data[0] == 'B' && data[1] == 'M';
  const size_t info = file_header ? 14 : 0;
  if (size < info + 12) return base::fail(damaged("the file ends early"));
  const uint32_t header_size = le32(data + info);
  // `size - info` cannot wrap, as the check above leaves at least 12 bytes. Past this line, fields
  // inside `header_size` need no further bounds check.
  if (header_size < 12 || header_size > size - info) return base::fail(damaged("bad bitmap header"));
  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = 0, colours_used = 0;
  if (header_size == 12) {
    width = le16(data + info + 4), height = int16_t(le16(data + info + 6)), bpp = le16(data + info + 10);
  } else {
    if (header_size < 40) return base::fail(damaged("bad bitmap header"));
    width = int32_t(le32(data + info + 4)), height = int32_t(le32(data + info + 8));
    bpp = le16(data + info + 14), compression = le32(data + info + 16), colours_used = le32(data + info + 32);
  }
  const bool top_down = height < 0;
  // In 64 bits even the lowest 32-bit height, -2147483648, can be negated.
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0) return base::fail(damaged(kNoPixels));

  uint32_t rmask = 0, gmask = 0, bmask = 0, amask = 0;
  size_t after_header = info + header_size;
  if (compression == 3 || compression == 6) {
    // From 52 bytes on, the header holds the masks itself. A shorter one has them right behind it,
    // so `after_header` must move past them before the palette is looked for.
    if (header_size >= 52) {
      rmask = le32(data + info + 40), gmask = le32(data + info + 44), bmask = le32(data + info + 48);
      if (header_size >= 56) amask = le32(data + info + 52);
    } else {
      if (size < after_header + 12) return base::fail(damaged("the file ends early"));
      rmask = le32(data + after_header), gmask = le32(data + after_header + 4), bmask = le32(data + after_header + 8);
      after_header += 12;
      if (compression == 6) {
        if (size < after_header + 4) return base::fail(damaged("the file ends early"));
        amask = le32(data + after_header);
        after_header += 4;
      }
    }
  } else if (bpp == 16) {
    rmask = 0x7c00, gmask = 0x03e0, bmask = 0x001f;
  } else if (bpp == 32) {
    rmask = 0x00ff0000, gmask = 0x0000ff00, bmask = 0x000000ff;
    if (header_size >= 56) amask = le32(data + info + 52);
  }
  if (compression > 3 && compression != 6) return base::fail(ImageError::unsupported());
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return base::fail(ImageError::unsupported());
  if ((compression == 1 && bpp != 8) || (compression == 2 && bpp != 4)) return base::fail(damaged("bad bitmap compression"));

  const bool alpha = amask != 0;
  const size_t channels = alpha ? 4 : 3;
  if (auto ok = check_size(uint64_t(width), uint64_t(height), channels, limits); !ok) return base::fail(ok.error());

  std::vector<uint8_t> palette;  // BGR triples
  if (bpp <= 8) {
    const size_t entry = header_size == 12 ? 3 : 4;
    // Zero stands for a full palette, and a larger count is cut to what an index can reach: at 4
    // bits, both 0 and 300 give 16.
    size_t count = colours_used ? std::min<uint32_t>(colours_used, 1u << bpp) : (1u << bpp);
    // A palette cut off by the end of the file is kept as far as it goes; put_index copes with the
    // missing entries.
    for (size_t i = 0; i < count && after_header + (i + 1) * entry <= size; ++i) {
      const uint8_t* p = data + after_header + i * entry;
      palette.insert(palette.end(), {p[0], p[1], p[2]});
    }
    if (palette.empty()) return base::fail(damaged("the bitmap has no palette"));
  }
  // Without a file header no offset is stated, so the pixels are taken to follow the palette
  // entries read, if there are any.
  size_t pixel_offset = file_header ? le32(data + 10) : after_header + (bpp <= 8 ? palette.size() / 3 * (header_size == 12 ? 3 : 4) : 0);
  if (pixel_offset > size) return base::fail(damaged("the file ends early"));

  DecodedImage out;
  out.format = ImageFormat::Bmp;
  // A V5 header may carry an embedded profile ('MBED'), placed from the header.
  if (header_size >= 124 && le32(data + info + 56) == 0x4D424544) {
    // The sums are 64-bit so that an offset near 2^32 cannot wrap back into the file. A profile
    // that does not fit is passed over without failing the picture.
    uint64_t at = info + uint64_t(le32(data + info + 112)), len = le32(data + info + 116);
    if (at <= size && len <= size - at) keep_metadata(out.icc, data + at, size_t(len), limits);
  }

  const uint32_t w = uint32_t(width), h = uint32_t(height);
  auto alloc = alloc_samples(SampleKind::U8, uint64_t(w) * h * channels, limits.max_alloc);
  if (!alloc) return base::fail(alloc.error());
  auto& px = std::get<0>(alloc.value());
  // Output row 0 is the top: with h = 3, file row 0 of a bottom-up bitmap lands in row 2. There is
  // no range check, so callers must keep x < w and file_row < h.
  auto pixel = [&](uint32_t x, uint32_t file_row) -> uint8_t* {
    uint32_t y = top_down ? file_row : h - 1 - file_row;
    return px.data() + (size_t(y) * w + x) * channels;
  };
  auto put_index = [&](uint32_t x, uint32_t row, uint32_t index) {
    uint8_t* p = pixel(x, row);
    if (index * 3 + 2 < palette.size()) p[0] = palette[index * 3 + 2], p[1] = palette[index * 3 + 1], p[2] = palette[index * 3];
  };

  if (compression == 1 || compression == 2) {
    // Pixels the runs skip stay black.
    size_t pos = pixel_offset;
    uint32_t x = 0, row = 0;
    while (pos + 1 < size && row < h) {
      uint8_t n = data[pos], v = data[pos + 1];
      pos += 2;
      if (n > 0) {
        // A run stops at the right edge instead of wrapping to the next row. RLE4 alternates two
        // nibbles, high one first: n = 3 with 0x12 gives 1, 2, 1.
        for (uint32_t i = 0; i < n && x < w; ++i, ++x) put_index(x, row, compression == 1 ? v : (i & 1 ? v & 15 : v >> 4));
      } else if (v == 0) {
        x = 0, ++row;
      } else if (v == 1) {
        break;
      } else if (v == 2) {
        if (pos + 1 >= size) break;
        // The jump may leave the picture; the `x < w` and `row < h` tests catch that before
        // another pixel is written.
        x += data[pos], row += data[pos + 1];
        pos += 2;
      } else {
        // A literal run of v pixels, at least 3 since 0 to 2 are codes. Five RLE4 pixels take 3
        // bytes, and padding to an even count advances `pos` by 4.
        size_t bytes = compression == 1 ? v : (v + 1) / 2;
        if (pos + bytes > size) return base::fail(damaged("the file ends early"));
        for (uint32_t i = 0; i < v && x < w; ++i, ++x) {
          uint8_t b = data[pos + (compression == 1 ? i : i / 2)];
          put_index(x, row, compression == 1 ? b : (i & 1 ? b & 15 : b >> 4));
        }
        pos += (bytes + 1) & ~size_t(1);
      }
    }
  } else {
    // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, so 16 bytes.
    const uint64_t stride = ((uint64_t(w) * bpp + 31) / 32) * 4;
    if (stride * h > size - pixel_offset) return base::fail(damaged("the file ends early"));
    Mask mr(rmask), mg(gmask), mb(bmask), ma(amask);
    for (uint32_t row = 0; row < h; ++row) {
      const uint8_t* s = data + pixel_offset + stride * row;
      for (uint32_t x = 0; x < w; ++x) {
        if (bpp <= 8) {
          uint32_t bit = x * bpp;
          // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 reads byte 1 shifted
          // right by 5.
          uint32_t index = (s[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          put_index(x, row, index);
          continue;
        }
        uint8_t* p = pixel(x, row);
        if (bpp == 24 && compression == 0) {
          p[0] = s[x * 3 + 2], p[1] = s[x * 3 + 1], p[2] = s[x * 3];
          continue;
        }
        // Exactly the pixel's bytes: a 24-bit pixel at the end of the file has
        // no fourth byte after it.
        uint32_t v = bpp == 16 ? le16(s + x * 2) : bpp == 24 ? le24(s + x * 3) : le32(s + x * 4);
        p[0] = mr.get(v), p[1] = mg.get(v), p[2] = mb.get(v);
        if (alpha) p[3] = ma.get(v);
      }
    }
  }
  return finish_codec_image(std::move(out), std::move(alloc.value()), w, h, alpha,
                            ColorModel::Rgb, limits);
}

}  // namespace photo_app::imaging
