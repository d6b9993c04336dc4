/*
 * Decodes the name one character at a time, filters and counts code points rather than bytes, then
 * trims the survivors and encodes them back to UTF-8. Malformed bytes do not fail the call, and
 * the answer is never empty.
 */
#include "shell/ai/client_name.h"

#include <cstdint>
#include <vector>

#include "json/utf8.h"

namespace shell::ai {
namespace {

constexpr std::size_t kMaxCharacters = 64;

bool dropped(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// The Unicode White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The scalar value at p and its length in bytes; a byte that starts no
// well-formed sequence is U+FFFD of one byte.
std::pair<char32_t, std::size_t> decode(const unsigned char* p, const unsigned char* end) {
  if (*p < 0x80) return {*p, 1};
  const std::size_t n = json::utf8_sequence(p, end);
  if (n == 0) return {0xFFFD, 1};
  // The lead byte holds 5, 4 or 3 value bits and each later byte adds six: E2 80 8E gives 0x2,
  // 0x80, then 0x200E, which dropped() removes.
  char32_t c = n == 2 ? (p[0] & 0x1F) : n == 3 ? (p[0] & 0x0F) : (p[0] & 0x07);
  for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (p[i] & 0x3F);
  return {c, n};
}

}  // namespace

std::string sanitize_client_name(std::string_view name) {
  std::vector<char32_t> kept;
  auto p = reinterpret_cast<const unsigned char*>(name.data());
  const auto end = p + name.size();
  // Dropped characters do not use up the 64, but white space trimmed later does: 64 spaces before
  // a name leave "AI".
  while (p < end && kept.size() < kMaxCharacters) {
    const auto [c, length] = decode(p, end);
    p += length;
    if (!dropped(c)) kept.push_back(c);
  }
  std::size_t first = 0;
  std::size_t last = kept.size();
  while (first < last && is_white_space(kept[first])) ++first;
  while (last > first && is_white_space(kept[last - 1])) --last;
  if (first == last) return "AI";
  std::string out;
  out.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) json::append_utf8(out, kept[i]);
  return out;
}

}  // namespace shell::ai
