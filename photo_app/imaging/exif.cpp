/*
 * Reads camera facts and a position out of a TIFF block in memory, and patches the orientation in
 * a copy. read_exif takes the byte order and first directory from parse_tiff_header, then works
 * through a stack of directory offsets; read_ifd turns each offset into entries whose bytes lie
 * inside the block, and the exif_ functions turn an entry into text or a number. Offsets count
 * from the TIFF header, not from the six-byte prefix before it, so these calls must share one
 * pointer and size. A bad header fails the whole read, while a bad entry leaves its fact unset.
 */
#include "photo_app/imaging/exif.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "photo_app/imaging/utf8.h"

namespace photo_app::imaging {
namespace {

constexpr uint8_t kTypeSize[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

uint16_t rd16(const uint8_t* p, ByteOrder o) {
  return o == ByteOrder::Little ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
}
uint32_t rd32(const uint8_t* p, ByteOrder o) {
  return o == ByteOrder::Little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Drops the "Exif\0\0" prefix of a JPEG APP1 segment.
size_t tiff_start(const uint8_t* data, size_t size) {
  return size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0 ? 6 : 0;
}

// Subtracts instead of adding, so a huge offset or length cannot wrap: offset 10 with length 8
// fits 18 bytes but not 17.
bool inside(uint64_t offset, uint64_t length, size_t size) { return offset <= size && length <= size - offset; }

std::optional<std::pair<double, double>> rational_at(const uint8_t* t, size_t n, ByteOrder o, uint64_t off,
                                                     bool is_signed) {
  if (!inside(off, 8, n)) return std::nullopt;
  uint32_t num = rd32(t + off, o), den = rd32(t + off + 4, o);
  // Refused here so that callers can divide without a test of their own.
  if (den == 0) return std::nullopt;
  if (is_signed) return std::pair<double, double>(double(int32_t(num)), double(int32_t(den)));
  return std::pair<double, double>(double(num), double(den));
}

// Decodes UTF-8, putting U+FFFD in place of each invalid sequence.
std::string utf8_lossy(const uint8_t* s, size_t n) {
  std::string out;
  size_t i = 0;
  while (i < n) {
    uint8_t c = s[i];
    if (c < 0x80) {
      out += char(c);
      ++i;
      continue;
    }
    size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
    size_t k = 1;
    for (; len && k < len && i + k < n && (s[i + k] >> 6) == 2; ++k) cp = cp << 6 | (s[i + k] & 0x3f);
    // Besides a complete sequence, this demands the shortest form, no surrogate and nothing above
    // U+10FFFF: C0 80 would decode to 0 and is refused as below 0x80.
    bool ok = len && k == len && !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) &&
              !(len == 4 && (cp < 0x10000 || cp > 0x10ffff)) && !(cp >= 0xd800 && cp <= 0xdfff);
    if (ok) {
      append_utf8(out, cp);
      i += len;
    } else {
      append_utf8(out, 0xfffd);
      // Skips the bytes already matched but not the one that broke the sequence: E2 82 41 gives
      // one U+FFFD and then A.
      i += std::max<size_t>(k, 1);
    }
  }
  return out;
}

std::string trim(std::string s) {
  // Only ASCII blanks count, so a multi-byte character, whose bytes are all 0x80 or above, is
  // never cut.
  auto space = [](unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0d); };
  size_t b = 0, e = s.size();
  while (b < e && space(s[b])) ++b;
  while (e > b && space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

// The first directory's offset is returned unchecked; read_ifd gives an empty list when it lies
// outside the block.
base::Result<TiffHeader> parse_tiff_header(const uint8_t* t, size_t n) {
  if (n < 4) return base::fail(base::Error{"not an EXIF block"});
  ByteOrder order;
  if (t[0] == 'I' && t[1] == 'I') order = ByteOrder::Little;
  else if (t[0] == 'M' && t[1] == 'M') order = ByteOrder::Big;
  else return base::fail(base::Error{"not an EXIF block"});
  if (rd16(t + 2, order) != 42) return base::fail(base::Error{"not an EXIF block"});
  if (n < 8) return base::fail(base::Error{"short EXIF block"});
  return TiffHeader{order, rd32(t + 4, order)};
}

std::vector<IfdEntry> read_ifd(const uint8_t* t, size_t n, ByteOrder o, uint64_t offset) {
  std::vector<IfdEntry> entries;
  if (offset + 2 > n) return entries;
  uint32_t count = std::min<uint32_t>(rd16(t + offset, o), 1024);
  for (uint32_t i = 0; i < count; ++i) {
    // Twelve-byte entries follow the two-byte count: in a directory at 8, entry 2 starts at 8 + 2
    // + 24 = 34.
    uint64_t at = offset + 2 + uint64_t(i) * 12;
    if (at + 8 > n) break;
    IfdEntry e;
    e.tag = rd16(t + at, o);
    e.type = rd16(t + at + 2, o);
    e.count = rd32(t + at + 4, o);
    // Multiplied in 64 bits, since 8 bytes times a 32-bit count can pass 4 GiB. A zero count or a
    // type above 12 gives 0.
    uint64_t size = uint64_t(e.type <= 12 ? kTypeSize[e.type] : 0) * e.count;
    if (size == 0) continue;
    if (size > 4) {
      if (at + 12 > n) continue;
      e.value_offset = rd32(t + at + 8, o);
    } else {
      // Up to four bytes sit in the entry itself: two 16-bit values are held here, while one
      // 8-byte rational is reached through an offset.
      e.value_offset = at + 8;
    }
    if (!inside(e.value_offset, size, n)) continue;
    entries.push_back(e);
  }
  return entries;
}

std::optional<std::string> exif_text(const uint8_t* t, size_t n, ByteOrder, const IfdEntry& e) {
  if (e.type != 2 || !inside(e.value_offset, e.count, n)) return std::nullopt;
  const uint8_t* s = t + e.value_offset;
  size_t len = std::min<size_t>(e.count, 1024);
  const void* zero = std::memchr(s, 0, len);
  if (zero) len = size_t(static_cast<const uint8_t*>(zero) - s);
  std::string text = trim(utf8_lossy(s, len));
  if (text.empty()) return std::nullopt;
  return text;
}

// Reads only the first value, whatever the count; types other than unsigned integers and undefined
// bytes give nullopt.
std::optional<uint32_t> exif_number(const uint8_t* t, size_t n, ByteOrder o, const IfdEntry& e) {
  switch (e.type) {
    case 1:
    case 7:
      if (inside(e.value_offset, 1, n)) return t[e.value_offset];
      break;
    case 3:
      if (inside(e.value_offset, 2, n)) return rd16(t + e.value_offset, o);
      break;
    case 4:
      if (inside(e.value_offset, 4, n)) return rd32(t + e.value_offset, o);
      break;
  }
  return std::nullopt;
}

std::optional<double> exif_rational(const uint8_t* t, size_t n, ByteOrder o, const IfdEntry& e) {
  if ((e.type != 5 && e.type != 10) || e.count < 1) return std::nullopt;
  auto r = rational_at(t, n, o, e.value_offset, e.type == 10);
  if (!r) return std::nullopt;
  return r->first / r->second;
}

std::optional<double> exif_dms(const uint8_t* t, size_t n, ByteOrder o, const IfdEntry& e) {
  if ((e.type != 5 && e.type != 10) || e.count < 1) return std::nullopt;
  const bool s = e.type == 10;
  auto deg = rational_at(t, n, o, e.value_offset, s);
  if (!deg) return std::nullopt;
  double value = deg->first / deg->second;
  // Minutes and seconds that are absent or unreadable add nothing, while degrees are required: 48,
  // 30 and 36 give 48 + 0.5 + 0.01 = 48.51.
  if (e.count >= 2)
    if (auto m = rational_at(t, n, o, e.value_offset + 8, s)) value += m->first / m->second / 60.0;
  if (e.count >= 3)
    if (auto sec = rational_at(t, n, o, e.value_offset + 16, s)) value += sec->first / sec->second / 3600.0;
  return value;
}

base::Result<ExifInfo> read_exif(const uint8_t* data, size_t size) {
  const size_t start = tiff_start(data, size);
  const uint8_t* t = data + start;
  const size_t n = size - start;
  auto header = parse_tiff_header(t, n);
  if (!header) return base::fail(header.error());
  const ByteOrder o = header->order;

  enum class Dir { Main, Exif, Gps };
  std::vector<std::pair<uint64_t, Dir>> stack = {{header->ifd0, Dir::Main}};
  std::vector<uint64_t> visited;
  ExifInfo info;
  std::optional<double> lat, lon;
  uint8_t lat_ref = 'N', lon_ref = 'E';
  while (!stack.empty()) {
    auto [offset, dir] = stack.back();
    stack.pop_back();
    // Keeps directories that point at each other from looping forever; an offset is read once, in
    // the role under which it is first popped.
    if (std::find(visited.begin(), visited.end(), offset) != visited.end()) continue;
    visited.push_back(offset);
    for (const IfdEntry& e : read_ifd(t, n, o, offset)) {
      switch (dir) {
        case Dir::Main:
          switch (e.tag) {
            case 271: info.make = exif_text(t, n, o, e); break;
            case 272: info.model = exif_text(t, n, o, e); break;
            case 274: {
              auto v = exif_number(t, n, o, e);
              info.orientation = v ? std::optional<uint16_t>(uint16_t(*v)) : std::nullopt;
              break;
            }
            case 306:
              // A fallback: text from tag 36867 in the Exif directory replaces it.
              if (!info.date_time) info.date_time = exif_text(t, n, o, e);
              break;
            case 34665:
              if (auto v = exif_number(t, n, o, e)) stack.push_back({*v, Dir::Exif});
              break;
            case 34853:
              if (auto v = exif_number(t, n, o, e)) stack.push_back({*v, Dir::Gps});
              break;
          }
          break;
        case Dir::Exif:
          switch (e.tag) {
            case 33434:
              // Cleared first so that a repeated entry that can't be read leaves no older value
              // behind, as with the plain assignments nearby.
              info.exposure_time.reset();
              if ((e.type == 5 || e.type == 10) && e.count >= 1 && inside(e.value_offset, 8, n))
                info.exposure_time = {rd32(t + e.value_offset, o), rd32(t + e.value_offset + 4, o)};
              break;
            case 33437: info.f_number = exif_rational(t, n, o, e); break;
            case 34855: info.iso = exif_number(t, n, o, e); break;
            case 36867:
              if (auto v = exif_text(t, n, o, e)) info.date_time = v;
              break;
            case 37386: info.focal_length = exif_rational(t, n, o, e); break;
            case 42036: info.lens = exif_text(t, n, o, e); break;
          }
          break;
        case Dir::Gps:
          switch (e.tag) {
            case 1: lat_ref = inside(e.value_offset, 1, n) ? t[e.value_offset] : 'N'; break;
            case 2: lat = exif_dms(t, n, o, e); break;
            case 3: lon_ref = inside(e.value_offset, 1, n) ? t[e.value_offset] : 'E'; break;
            case 4: lon = exif_dms(t, n, o, e); break;
          }
          break;
      }
    }
  }
  if (lat && lon) {
    double la = lat_ref == 'S' ? -*lat : *lat;
    double lo = lon_ref == 'W' ? -*lon : *lon;
    // A position out of range is dropped as a pair, not clamped.
    if (std::isfinite(la) && std::isfinite(lo) && std::fabs(la) <= 90.0 && std::fabs(lo) <= 180.0) info.gps = {la, lo};
  }
  return info;
}

std::vector<uint8_t> reset_exif_orientation(const std::vector<uint8_t>& bytes) {
  // The result keeps its length, so stored offsets still hold; without a readable header it equals
  // the input.
  std::vector<uint8_t> copy = bytes;
  const size_t start = tiff_start(bytes.data(), bytes.size());
  const uint8_t* t = bytes.data() + start;
  const size_t n = bytes.size() - start;
  auto header = parse_tiff_header(t, n);
  if (!header) return copy;
  for (const IfdEntry& e : read_ifd(t, n, header->order, header->ifd0)) {
    // A damaged entry may point into the TIFF header; writing there would make
    // the whole block unreadable.
    if (e.tag != 274 || e.type != 3 || e.value_offset < 8) continue;
    // Value offsets start at the TIFF header, so the prefix is added back: a value at 18 lies at
    // byte 24 of a prefixed block. read_ifd has made sure that both bytes exist.
    uint8_t* p = copy.data() + start + e.value_offset;
    if (header->order == ByteOrder::Little) p[0] = 1, p[1] = 0;
    else p[0] = 0, p[1] = 1;
  }
  return copy;
}

}  // namespace photo_app::imaging
