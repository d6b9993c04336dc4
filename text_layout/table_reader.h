#pragma once
// Big-endian reads from a font table's bytes; a read past the end gives 0, so
// callers check `has` where a missing field changes the meaning.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text_layout {

class TableReader {
 public:
  explicit TableReader(std::string_view bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }
  bool has(size_t at, size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }

  uint8_t u8(size_t at) const { return has(at, 1) ? byte(at) : 0; }
  uint16_t u16(size_t at) const { return has(at, 2) ? uint16_t((byte(at) << 8) | byte(at + 1)) : 0; }
  int16_t i16(size_t at) const { return int16_t(u16(at)); }
  uint32_t u32(size_t at) const {
    return has(at, 4) ? (uint32_t(byte(at)) << 24) | (uint32_t(byte(at + 1)) << 16) | (uint32_t(byte(at + 2)) << 8) |
                            byte(at + 3)
                      : 0;
  }
  int32_t i32(size_t at) const { return int32_t(u32(at)); }
  // An unsigned number of 1 to 4 bytes.
  uint32_t uint(size_t at, size_t bytes) const {
    uint32_t v = 0;
    for (size_t k = 0; k < bytes; ++k) v = (v << 8) | u8(at + k);
    return v;
  }

 private:
  uint8_t byte(size_t at) const { return uint8_t(bytes_[at]); }
  std::string_view bytes_;
};

}  // namespace text_layout
