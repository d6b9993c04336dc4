/*
 * Appends one Unicode value as one to four bytes, the length chosen by its size; no range is
 * checked, so callers must pass a valid scalar value.
 */
#pragma once
// Writing one Unicode scalar value as UTF-8.

#include <cstdint>
#include <string>

namespace photo_app::imaging {

inline void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xc0 | cp >> 6), out += char(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    // 0x20ac becomes e2 82 ac.
    out += char(0xe0 | cp >> 12), out += char(0x80 | (cp >> 6 & 0x3f)), out += char(0x80 | (cp & 0x3f));
  } else {
    out += char(0xf0 | cp >> 18), out += char(0x80 | (cp >> 12 & 0x3f)), out += char(0x80 | (cp >> 6 & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  }
}

}  // namespace photo_app::imaging
