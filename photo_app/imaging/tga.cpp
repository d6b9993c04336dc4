// Truevision TGA, read by us: colour-mapped, true-colour and grey pictures,
// plain or run-length encoded.

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {

// Turns a TGA into 8-bit grey or RGB samples, with alpha where the layout has it. The 18-byte
// header settles layout and size, a colour map is unpacked to RGBA, and the pixels, plain or
// run-length coded, then go through store, which converts each one and finds its place. pos moves
// through the file from the header to the last packet, and lengths are checked before the bytes
// are read, so a short file ends in an error.
ImageResult<DecodedImage> decode_tga(const uint8_t* data, size_t size, const LoadLimits& limits) {
  auto damaged = [](const char* t) { return ImageError::damaged(t); };
  if (size < 18) return base::fail(damaged("the file ends early"));
  const uint8_t id_len = data[0], map_type = data[1], type = data[2];
  const uint32_t map_first = data[3] | data[4] << 8, map_len = data[5] | data[6] << 8, map_depth = data[7];
  const uint32_t w = data[12] | data[13] << 8, h = data[14] | data[15] << 8, depth = data[16], desc = data[17];
  // Bit 3 marks run-length coding and the rest gives the kind of picture: type 10 is 8 + 2, coded
  // true colour.
  const uint32_t base_type = type & ~8u;
  const bool rle = type & 8;
  if (base_type < 1 || base_type > 3 || map_type > 1) return base::fail(ImageError::unsupported());
  if (base_type == 1 && (map_type != 1 || depth != 8)) return base::fail(ImageError::unsupported());
  if (base_type == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return base::fail(ImageError::unsupported());
  if (base_type == 3 && depth != 8 && depth != 16) return base::fail(ImageError::unsupported());
  const bool grey = base_type == 3;
  // The low four bits give the alpha bits per pixel. A 16-bit colour pixel has one spare bit,
  // which is taken as alpha only if this count is 1.
  const uint32_t alpha_bits = desc & 15;
  const bool alpha = (base_type == 2 && depth == 32) || (grey && depth == 16) ||
                     (base_type == 1 && map_depth == 32) || (base_type == 2 && depth == 16 && alpha_bits == 1);
  const size_t channels = (grey ? 1 : 3) + (alpha ? 1 : 0);
  if (auto ok = check_size(w, h, channels, limits); !ok) return base::fail(ok.error());

  size_t pos = 18 + size_t(id_len);
  std::vector<uint8_t> map;  // RGBA entries
  // The map is read whenever it is present, even for true colour, because pos has to move past it
  // to reach the pixels.
  if (map_type == 1) {
    const size_t entry = (map_depth + 7) / 8;
    if (entry < 2 || entry > 4) return base::fail(ImageError::unsupported());
    if (pos + size_t(map_len) * entry > size) return base::fail(damaged("the file ends early"));
    for (uint32_t i = 0; i < map_len; ++i, pos += entry) {
      const uint8_t* p = data + pos;
      if (entry == 2) {
        uint32_t v = p[0] | p[1] << 8;
        // Five bits are stretched to eight so that 31 becomes 255; 16 becomes 131, rounded down.
        map.insert(map.end(), {uint8_t((v >> 10 & 31) * 255 / 31), uint8_t((v >> 5 & 31) * 255 / 31),
                               uint8_t((v & 31) * 255 / 31), 255});
      } else {
        map.insert(map.end(), {p[2], p[1], p[0], entry == 4 ? p[3] : uint8_t(255)});
      }
    }
  }
  const size_t in_bytes = (depth + 7) / 8;
  auto alloc = alloc_samples(SampleKind::U8, uint64_t(w) * h * channels, limits.max_alloc);
  if (!alloc) return base::fail(alloc.error());
  auto& px = std::get<0>(alloc.value());
  const bool top = desc & 0x20, right_to_left = desc & 0x10;

  // index counts pixels in file order. Unless the header says otherwise the first row is the
  // bottom one: in a picture 3 rows high, index 0 lands in row 2.
  auto store = [&](uint64_t index, const uint8_t* p) {
    uint32_t x = uint32_t(index % w), y = uint32_t(index / w);
    if (right_to_left) x = w - 1 - x;
    if (!top) y = h - 1 - y;
    uint8_t* d = px.data() + (size_t(y) * w + x) * channels;
    if (grey) {
      d[0] = p[0];
      if (alpha) d[1] = p[1];
    } else if (base_type == 1) {
      uint32_t i = p[0];
      // The map may start above 0: with map_first 16, pixel value 18 uses entry 2, bytes 8 to 11.
      // The first test keeps the unsigned subtraction from wrapping; a value outside the map
      // leaves the pixel as allocated.
      if (i >= map_first && (i - map_first) * 4 + 3 < map.size()) {
        const uint8_t* m = map.data() + (i - map_first) * 4;
        d[0] = m[0], d[1] = m[1], d[2] = m[2];
        if (alpha) d[3] = m[3];
      }
    } else if (in_bytes == 2) {
      uint32_t v = p[0] | p[1] << 8;
      d[0] = uint8_t((v >> 10 & 31) * 255 / 31), d[1] = uint8_t((v >> 5 & 31) * 255 / 31), d[2] = uint8_t((v & 31) * 255 / 31);
      if (alpha) d[3] = v & 0x8000 ? 255 : 0;
    } else {
      d[0] = p[2], d[1] = p[1], d[2] = p[0];
      if (alpha) d[3] = p[3];
    }
  };
  const uint64_t total = uint64_t(w) * h;
  if (!rle) {
    // The min keeps the subtraction from wrapping when pos is already past the end.
    if (total * in_bytes > size - std::min(pos, size)) return base::fail(damaged("the file ends early"));
    for (uint64_t i = 0; i < total; ++i) store(i, data + pos + i * in_bytes);
  } else {
    uint64_t i = 0;
    while (i < total) {
      if (pos >= size) return base::fail(damaged("the file ends early"));
      uint8_t head = data[pos++];
      // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, and 0x03 is
      // followed by 4 separate pixels.
      uint64_t n = (head & 0x7f) + 1u;
      if (head & 0x80) {
        if (pos + in_bytes > size) return base::fail(damaged("the file ends early"));
        // A last packet may claim more pixels than are left, so i is tested too. As i runs over
        // the whole picture, packets may cross rows.
        for (uint64_t k = 0; k < n && i < total; ++k) store(i++, data + pos);
        pos += in_bytes;
      } else {
        if (pos + n * in_bytes > size) return base::fail(damaged("the file ends early"));
        for (uint64_t k = 0; k < n && i < total; ++k) store(i++, data + pos + k * in_bytes);
        pos += n * in_bytes;
      }
    }
  }
  DecodedImage out;
  out.format = ImageFormat::Tga;
  return finish_codec_image(std::move(out), std::move(alloc.value()), w, h, alpha,
                            grey ? ColorModel::Gray : ColorModel::Rgb, limits);
}

}  // namespace photo_app::imaging
