#include "photo_app/library/text_rules.h"

#include "json/utf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace photo_app::library {

bool is_plain_text(std::string_view text) {
  // Most catalog texts are ASCII without NUL.
  bool ascii = true;
  for (char c : text) {
    if (c == '\0') return false;
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  if (ascii) return true;
  if (!json::utf8_valid(text)) return false;
  if (text.find('\0') != std::string_view::npos) return false;
  // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
  for (std::size_t at = text.find("\xEF\xBF"); at != std::string_view::npos; at = text.find("\xEF\xBF", at + 1))
    if (at + 2 < text.size() && (text[at + 2] == '\xBE' || text[at + 2] == '\xBF')) return false;
  return true;
}

std::string folded_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

bool contains_folded(std::string_view folded_value, std::string_view folded_word) {
  if (folded_word.empty()) return true;
  if (folded_word.size() > folded_value.size()) return false;
  // The values are short (a file name, a camera, a title): finding the
  // word's first byte and comparing the rest beats memmem's setup per call.
  const char first = folded_word.front();
  const std::size_t rest = folded_word.size() - 1;
  const char* at = folded_value.data();
  const char* const last = folded_value.data() + (folded_value.size() - folded_word.size());
  while (at <= last) {
    at = static_cast<const char*>(std::memchr(at, first, static_cast<std::size_t>(last - at) + 1));
    if (at == nullptr) return false;
    if (std::memcmp(at + 1, folded_word.data() + 1, rest) == 0) return true;
    ++at;
  }
  return false;
}

int compare_binary(std::string_view a, std::string_view b) {
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::size_t like_pattern_limit(sqlite3* db) {
  const int limit = sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
  return limit < 0 ? 0 : static_cast<std::size_t>(limit);
}

}  // namespace photo_app::library
