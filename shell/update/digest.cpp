/*
 * Converts between raw SHA-256 bytes and their text form: one function writes the 64 digits, the
 * other checks that a text has that form.
 */
#include "shell/update/digest.h"

#include <string_view>

namespace shell::update {

std::string to_hex_sha256(const Sha256Digest& digest) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(64, '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    // Byte 0xa7 gives digit 10, 'a', then digit 7, '7'.
    text[2 * i] = kDigits[digest[i] >> 4];
    text[2 * i + 1] = kDigits[digest[i] & 0x0f];
  }
  return text;
}

bool is_hex_sha256(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace shell::update
