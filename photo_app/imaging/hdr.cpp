// Radiance RGBE pictures, read by us: flat, old-style and adaptive run-length
// scanlines, to 32-bit floats.

#include <cmath>
#include <cstring>
#include <string>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {

// Reads the header, then the size line, then H scanlines through one shared offset `pos`. Each
// scanline is first unpacked to RGBE bytes in `scan` and then converted to floats, so both
// encodings share the conversion and the flips.
ImageResult<DecodedImage> decode_hdr(const uint8_t* data, size_t size, const LoadLimits& limits) {
  auto damaged = [](const char* t) { return ImageError::damaged(t); };
  size_t pos = 0;
  // Returns the text before the next newline and moves `pos` past it. With no newline within 4096
  // bytes it returns nothing and leaves `pos` alone, so binary data cannot be taken for one huge
  // line.
  auto line = [&]() -> std::optional<std::string> {
    size_t end = pos;
    while (end < size && data[end] != '\n' && end - pos < 4096) ++end;
    if (end >= size || data[end] != '\n') return std::nullopt;
    std::string s(reinterpret_cast<const char*>(data + pos), end - pos);
    pos = end + 1;
    return s;
  };
  auto first = line();
  if (!first || (first->rfind("#?RADIANCE", 0) != 0 && first->rfind("#?RGBE", 0) != 0))
    return base::fail(damaged("not a Radiance file"));
  // A blank line ends the header; the size line must follow it directly.
  for (int lines = 0;; ++lines) {
    auto l = line();
    if (!l || lines > 10000) return base::fail(damaged("the header does not end"));
    if (l->empty()) break;
    if (l->rfind("FORMAT=", 0) == 0 && *l != "FORMAT=32-bit_rle_rgbe") return base::fail(ImageError::unsupported());
  }
  auto res = line();
  if (!res) return base::fail(damaged("the size line is missing"));
  char ya[3] = {}, xa[3] = {};
  long long h = 0, w = 0;
  // "-Y 512 +X 768" gives h = 512 and w = 768. The %2s width leaves room for the terminator in the
  // 3-byte arrays.
  if (std::sscanf(res->c_str(), "%2s %lld %2s %lld", ya, &h, xa, &w) != 4) return base::fail(damaged("bad size line"));
  const bool flip_y = std::strcmp(ya, "+Y") == 0, flip_x = std::strcmp(xa, "-X") == 0;
  if ((std::strcmp(ya, "-Y") != 0 && !flip_y) || (std::strcmp(xa, "+X") != 0 && !flip_x))
    return base::fail(ImageError::unsupported());
  if (w <= 0 || h <= 0) return base::fail(damaged(kNoPixels));
  if (auto ok = check_size(uint64_t(w), uint64_t(h), 12, limits); !ok) return base::fail(ok.error());
  const uint32_t W = uint32_t(w), H = uint32_t(h);
  auto alloc = alloc_samples(SampleKind::F32, uint64_t(W) * H * 3, limits.max_alloc);
  if (!alloc) return base::fail(alloc.error());
  // Index 3 of Samples is the float vector, matching SampleKind::F32 above.
  auto& px = std::get<3>(alloc.value());
  std::vector<uint8_t> scan(size_t(W) * 4);
  for (uint32_t y = 0; y < H; ++y) {
    if (pos + 4 > size) return base::fail(damaged("the file ends early"));
    const uint8_t* p = data + pos;
    // An adaptive scanline starts with 2, 2 and the width in two bytes, high byte first: 3, 0
    // means 768. The clear top bit keeps that width below 32768; other rows are read as flat or
    // old-style pixels.
    if (W >= 8 && W < 32768 && p[0] == 2 && p[1] == 2 && (p[2] & 0x80) == 0) {
      if ((uint32_t(p[2]) << 8 | p[3]) != W) return base::fail(damaged("bad scanline width"));
      pos += 4;
      // The four components are stored one after another, each for the full width, and are
      // interleaved here with a step of 4.
      for (int c = 0; c < 4; ++c) {
        uint32_t x = 0;
        while (x < W) {
          if (pos >= size) return base::fail(damaged("the file ends early"));
          uint32_t n = data[pos++];
          // A count above 128 repeats one byte: 131 writes the next byte 3 times. Counts 1 to 128
          // are followed by that many literal bytes.
          if (n > 128) {
            n -= 128;
            if (pos >= size || x + n > W) return base::fail(damaged("bad run"));
            for (uint32_t k = 0; k < n; ++k) scan[(x + k) * 4 + c] = data[pos];
            ++pos;
          } else {
            if (n == 0 || x + n > W || pos + n > size) return base::fail(damaged("bad run"));
            for (uint32_t k = 0; k < n; ++k) scan[(x + k) * 4 + c] = data[pos + k];
            pos += n;
          }
          x += n;
        }
      }
    } else {
      uint32_t x = 0;
      int shift = 0;
      while (x < W) {
        if (pos + 4 > size) return base::fail(damaged("the file ends early"));
        const uint8_t* q = data + pos;
        pos += 4;
        // A 1, 1, 1 pixel repeats the previous one. Consecutive markers supply higher count bytes:
        // fourth bytes 44 and then 1 repeat 44 + 256 = 300 times. An ordinary pixel resets the
        // shift.
        if (q[0] == 1 && q[1] == 1 && q[2] == 1) {
          if (x == 0) return base::fail(damaged("bad run"));
          // 64-bit arithmetic keeps the width check below from wrapping on large counts.
          uint64_t n = uint64_t(q[3]) << shift;
          if (x + n > W) return base::fail(damaged("bad run"));
          for (uint64_t k = 0; k < n; ++k) std::memcpy(&scan[(x + k) * 4], &scan[(x - 1) * 4], 4);
          x += uint32_t(n);
          shift = std::min(shift + 8, 24);
        } else {
          std::memcpy(&scan[x * 4], q, 4);
          ++x;
          shift = 0;
        }
      }
    }
    const uint32_t oy = flip_y ? H - 1 - y : y;
    for (uint32_t x = 0; x < W; ++x) {
      const uint8_t* e = &scan[x * 4];
      float* d = px.data() + (size_t(oy) * W + (flip_x ? W - 1 - x : x)) * 3;
      // Exponent 0 means black; the half added below would otherwise leave a small non-zero value.
      if (e[3] == 0) {
        d[0] = d[1] = d[2] = 0.0f;
      } else {
        // 136 is the exponent bias 128 plus 8 for mantissas counted in 256ths. Exponent 129 with
        // mantissa 128 gives 128.5 / 128, about 1.004.
        float f = std::ldexp(1.0f, int(e[3]) - 136);
        d[0] = (e[0] + 0.5f) * f, d[1] = (e[1] + 0.5f) * f, d[2] = (e[2] + 0.5f) * f;
      }
    }
  }
  DecodedImage out;
  out.format = ImageFormat::Hdr;
  return finish_codec_image(std::move(out), std::move(alloc.value()), W, H, false,
                            ColorModel::Rgb, limits);
}

}  // namespace photo_app::imaging
