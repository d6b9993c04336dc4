/*
 * Turns file URLs into local paths in input order, decoding a whole URL to bytes before checking
 * it as text.
 */
#include "photo_app/editor/sheets/opened_urls.h"

#include <string>

#include "json/writer.h"

namespace photo_app::editor::sheets {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<std::filesystem::path> forward_opened_urls(const std::vector<std::string_view>& urls) {
  constexpr std::string_view kScheme = "file://";
  std::vector<std::filesystem::path> paths;
  for (std::string_view url : urls) {
    if (!url.starts_with(kScheme)) continue;
    const std::string_view rest = url.substr(kScheme.size());
    std::string bytes;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // An incomplete or invalid escape stays literal: "%4" at the end and "%zz" are kept. "%2F"
      // gives 2 * 16 + 15 = 47, a slash.
      if (rest[i] == '%' && i + 2 < rest.size()) {
        const int hi = hex_digit(rest[i + 1]), lo = hex_digit(rest[i + 2]);
        if (hi >= 0 && lo >= 0) {
          bytes += char(hi * 16 + lo);
          i += 2;
          continue;
        }
      }
      bytes += rest[i];
    }
    // Repaired only after the full decode, since one character can span several escapes: "%C3%A9"
    // is two bytes but one letter.
    const std::string text = json::to_valid_utf8(bytes);
    if (text.find('\0') != std::string::npos || text.empty() || text.front() != '/') continue;
    paths.emplace_back(text);
  }
  return paths;
}

}  // namespace photo_app::editor::sheets
