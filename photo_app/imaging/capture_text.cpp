/*
 * Turns small texts and photo fields into each other: a label name into its number, exposure
 * fields into one line, and a keyword text into a list. The functions keep no state, and label and
 * keyword matching share one comparison that ignores case for ASCII letters only.
 */
#include "photo_app/imaging/capture_text.h"

#include <cstdio>

#include "photo_app/library/save.h"
#include "photo_app/library/text.h"

namespace photo_app::imaging {
namespace {

// Independent of the locale; bytes outside A to Z, such as those of accented UTF-8 letters, pass
// unchanged.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

// One decimal (halves to even, as printf rounds the exact value), without a
// trailing ".0".
std::string one_decimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out = text;
  // 50 prints as "50.0" and becomes "50", while 2.8 stays "2.8".
  if (out.ends_with(".0")) out.resize(out.size() - 2);
  return out;
}

}  // namespace

uint8_t parse_label(std::string_view text) {
  static constexpr std::string_view names[] = {"none", "red", "yellow", "green", "blue", "purple"};
  const std::string_view trimmed = library::trim_white_space(text);
  // The position in `names` is the label number, so their order must not change.
  for (uint8_t i = 0; i < 6; ++i)
    if (ascii_equal_ignoring_case(trimmed, names[i])) return i;
  return kNoLabel;
}

std::string exposure_summary(const library::Photo& photo) {
  std::vector<std::string> parts;
  if (!photo.shutter.empty()) parts.push_back(photo.shutter + " s");
  if (photo.aperture) parts.push_back("f/" + one_decimal(*photo.aperture));
  if (photo.iso) parts.push_back("ISO " + std::to_string(*photo.iso));
  if (photo.focal) parts.push_back(one_decimal(*photo.focal) + " mm");
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += ", ";
    out += part;
  }
  return out;
}

std::vector<std::string> parse_keywords(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  // `i` runs one past the last character so that the end of the text closes the last keyword.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',' && text[i] != ';') continue;
    auto keyword = library::clean_keyword(text.substr(start, i - start));
    start = i + 1;
    if (!keyword) continue;
    bool repeat = false;
    for (const auto& kept : out) repeat = repeat || ascii_equal_ignoring_case(kept, *keyword);
    if (!repeat) out.push_back(std::move(*keyword));
  }
  return out;
}

}  // namespace photo_app::imaging
