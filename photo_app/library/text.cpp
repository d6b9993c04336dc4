/*
 * Steps through UTF-8 text character by character to trim, cut and split it without breaking a
 * sequence. The three scanning functions share next_char, which moves their byte index, and return
 * views into the caller's text, so that text must outlive the results. Text meant for storage goes
 * through storable_text instead, which returns a string of its own.
 */
#include "photo_app/library/text.h"

#include "json/writer.h"

namespace photo_app::library {

// Needs i < text.size(), since the lead byte is read at once. That byte gives the length, and each
// further byte adds six bits: C3 81 gives (3 << 6) | 1 = U+00C1.
char32_t next_char(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  std::size_t len = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
  if (i + len > text.size()) len = text.size() - i;  // damaged input: take what is there
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(i + k) & 0x3f);
  i += len;
  return cp;
}

std::string storable_text(std::string_view text) { return json::to_valid_utf8(text); }

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0, end = 0, i = 0;
  bool seen = false;
  // `end` moves past each character that is not white, so inner white space stays: " a b " gives
  // begin 1 and end 4.
  while (i < text.size()) {
    std::size_t at = i;
    char32_t c = next_char(text, i);
    if (!is_unicode_white_space(c)) {
      if (!seen) begin = at;
      seen = true;
      end = i;
    }
  }
  return seen ? text.substr(begin, end - begin) : std::string_view();
}

std::string_view first_chars(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < limit && i < text.size(); ++n) next_char(text, i);
  return text.substr(0, i);
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0, start = 0;
  bool in_word = false;
  while (i < text.size()) {
    std::size_t at = i;
    bool white = is_unicode_white_space(next_char(text, i));
    if (white && in_word) words.push_back(text.substr(start, at - start));
    if (!white && !in_word) start = at;
    in_word = !white;
  }
  // A word that reaches the end of the text meets no white space to close it.
  if (in_word) words.push_back(text.substr(start));
  return words;
}

}  // namespace photo_app::library
