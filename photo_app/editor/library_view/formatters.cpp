/*
 * Turns stored facts about a photo into short display texts. The functions share no state and can
 * be called in any order; only the capture time takes several steps, as it checks its cut points
 * and month before building the text. Input that doesn't have the expected form raises no error:
 * it comes back unchanged or gives an empty string.
 */
#include "photo_app/editor/library_view/formatters.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "photo_app/library/text.h"

namespace photo_app::editor::library_view {

namespace {

// A UTF-8 continuation byte: a cut before it would split a character.
bool inside_character(std::string_view text, std::size_t at) {
  // The top two bits of such a byte are 10. The end of the text counts as a valid cut, so a text
  // of exactly 16 bytes can pass.
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// An optional "+" and one or two digits, nothing else.
std::optional<int> month_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string capture_time_text(std::string_view taken, std::string_view months) {
  if (taken.empty()) return {};
  if (taken.size() < 16) return std::string(taken);
  // These are the edges of the four fields cut below, so each field holds whole characters.
  for (std::size_t cut : {4u, 5u, 7u, 8u, 10u, 11u, 16u})
    if (inside_character(taken, cut)) return std::string(taken);
  const std::string_view year = taken.substr(0, 4);
  const std::string_view month = taken.substr(5, 2);
  std::string_view day = taken.substr(8, 2);
  const std::string_view time = taken.substr(11, 5);

  std::vector<std::string_view> names;
  for (std::size_t start = 0;;) {
    const std::size_t comma = months.find(',', start);
    names.push_back(months.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::string month_text(month);
  // "03" gives 3 and picks the third name; "00", "ab", or "13" with twelve names keep their two
  // characters. The range test must come before the index.
  if (const auto m = month_number(month); m && *m >= 1 && static_cast<std::size_t>(*m) <= names.size())
    month_text = std::string(library::trim_white_space(names[static_cast<std::size_t>(*m) - 1]));
  while (!day.empty() && day.front() == '0') day.remove_prefix(1);
  return fmt::format("{} {} {}, {}", day, month_text, year, time);
}

std::string frame_size_text(std::uint32_t width, std::uint32_t height) {
  // Both sides become doubles before the product, which could overflow 32 bits.
  const double megapixels = static_cast<double>(width) * static_cast<double>(height) / 1'000'000.0;
  return fmt::format("{} × {} px, {:.1f} MP", width, height, megapixels);
}

std::string file_size_text(std::uint64_t bytes) {
  const double s = static_cast<double>(bytes);
  // The limits are tested on the exact byte count, before rounding: 999,999 bytes is still "1000
  // KB", and 0 bytes is raised to "1 KB".
  if (bytes < 1'000'000) return fmt::format("{:.0f} KB", std::max(s / 1000.0, 1.0));
  if (bytes < 1'000'000'000) return fmt::format("{:.1f} MB", s / 1'000'000.0);
  return fmt::format("{:.1f} GB", s / 1'000'000'000.0);
}

std::string folder_text(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // "/a.jpg" gives "/", while "/" alone gives an empty text.
  if (slash == 0) return path.size() > 1 ? "/" : std::string{};
  return std::string(path.substr(0, slash));
}

std::string place_text(double lat, double lon) { return fmt::format("{:.5f}, {:.5f}", lat, lon); }

std::string map_address(double lat, double lon) {
  const std::string point = fmt::format("{:.5f},{:.5f}", lat, lon);
  return fmt::format("{}?ll={}&q={}", kWebMapAddress, point, point);
}

std::string tile_name(std::string_view file_name, std::string_view copy_name) {
  if (copy_name.empty()) return std::string(file_name);
  return fmt::format("{} ({})", file_name, copy_name);
}

}  // namespace photo_app::editor::library_view
