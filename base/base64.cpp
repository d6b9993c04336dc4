/*
 * Turns bytes into padded Base64 text and back, with one alphabet string behind both directions.
 * Encoding packs three bytes into a 24-bit number and reads it as four 6-bit indexes; decoding
 * looks characters up in a reverse table built at compile time and packs the other way. Both size
 * their output first and then write through a raw pointer, so the size formulas and the loops must
 * stay in step.
 */
#include "base/base64.h"

#include <array>

namespace base {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet, '=' among them, keep -1, so the decoder can tell them by their
// sign.
constexpr std::array<int8_t, 256> make_table() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}

constexpr std::array<int8_t, 256> kTable = make_table();

}  // namespace

std::string base64_encode(const uint8_t* data, std::size_t size) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.resize((size + 2) / 3 * 4);
  char* o = out.data();
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    *o++ = kAlphabet[(v >> 18) & 63];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = kAlphabet[v & 63];
  }
  if (size - i == 1) {
    const uint32_t v = uint32_t{data[i]} << 16;
    *o++ = kAlphabet[(v >> 18) & 63];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = '=';
    *o++ = '=';
  } else if (size - i == 2) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
    *o++ = kAlphabet[(v >> 18) & 63];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = '=';
  }
  return out;
}

bool base64_decode(std::string_view text, std::vector<uint8_t>& out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  if (text.empty()) return true;
  std::size_t pad = 0;
  // The text has at least four characters here, so size() - 2 stays in range.
  if (text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  // Eight characters ending in "==" give 8 / 4 * 3 - 2 = 4 bytes.
  out.resize(text.size() / 4 * 3 - pad);
  uint8_t* o = out.data();
  const std::size_t full = text.size() / 4 - (pad ? 1 : 0);
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  for (std::size_t q = 0; q < full; ++q, in += 4) {
    const int a = kTable[in[0]], b = kTable[in[1]], c = kTable[in[2]], d = kTable[in[3]];
    // A single -1 makes the whole OR negative, so one test covers four lookups. It also rejects
    // '=' anywhere before the last group.
    if ((a | b | c | d) < 0) return false;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    *o++ = static_cast<uint8_t>(v >> 16);
    *o++ = static_cast<uint8_t>(v >> 8);
    *o++ = static_cast<uint8_t>(v);
  }
  if (pad) {
    const int a = kTable[in[0]], b = kTable[in[1]];
    if ((a | b) < 0) return false;
    if (pad == 2) {
      if (b & 0x0f) return false;  // bits left over
      *o++ = static_cast<uint8_t>((a << 2) | (b >> 4));
    } else {
      const int c = kTable[in[2]];
      if (c < 0 || (c & 0x03)) return false;
      *o++ = static_cast<uint8_t>((a << 2) | (b >> 4));
      *o++ = static_cast<uint8_t>(((b & 0x0f) << 4) | (c >> 2));
    }
  }
  return true;
}

}  // namespace base
