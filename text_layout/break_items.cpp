/*
 * Turns shaped text into the boxes, glue and penalties from which line ends are chosen. The break
 * offsets are gathered first, and each stretch between two of them is then cut into unbreakable
 * text, the soft-hyphen points inside it and its trailing white space. Items come out in text
 * order and refer to the text by byte offsets, which also index the advance table.
 */
#include "text_layout/break_items.h"

#include <algorithm>

#include "text_layout/unicode.h"

namespace text_layout {

namespace {

struct BreakPosition {
  uint64_t offset;
  bool mandatory;
};

// Tabs and the no-break spaces U+00A0 and U+202F are left out, so they stay inside boxes.
bool is_trailing_space(char32_t c) {
  if (c == 0x20 || (c >= 0x0A && c <= 0x0D)) return true;
  return c >= 0x85 && c != 0xA0 && c != 0x202F && is_white_space(c);
}

std::vector<BreakPosition> break_positions(std::string_view text) {
  std::vector<BreakPosition> positions;
  for (uint64_t offset : line_break_offsets(text)) {
    // Offsets must rise strictly, because the caller starts each segment where the previous one
    // ended.
    if (!positions.empty() && offset <= positions.back().offset) continue;
    const size_t before = utf8_length_before(text, offset);
    positions.push_back({offset, ends_paragraph(decode_utf8(text, offset - before))});
  }
  // The end of the text closes the list, so the last segment is not lost; empty text gives the
  // single offset 0.
  if (positions.empty() || positions.back().offset != text.size()) positions.push_back({text.size(), false});
  return positions;
}

// Offsets just after the soft hyphens inside the word-like segments of [s, t).
std::vector<uint64_t> soft_hyphen_points(std::string_view text, uint64_t s, uint64_t t) {
  std::vector<uint64_t> points;
  const std::string_view content = text.substr(s, t - s);
  if (content.find("\xC2\xAD") == std::string_view::npos) return points;
  for (const WordSegment& word : word_segments(content)) {
    if (!word.word_like) continue;
    // A soft hyphen that ends its word is passed over, since at least one byte of the word must
    // follow it. For "co", soft hyphen, "op" at s = 10, at is 2, word.end is 6 and the point is
    // 14.
    for (size_t at = content.find("\xC2\xAD", word.start); at != std::string_view::npos && at + 2 < word.end;
         at = content.find("\xC2\xAD", at + 2)) {
      points.push_back(s + at + 2);
    }
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

// An offset outside the runs, such as the end of the text, takes the style of the last run;
// without runs the advance is 0.
float hyphen_advance(const ItemizedText& itemized, uint64_t p) {
  if (itemized.runs.empty()) return 0;
  const ShapedRun* run = &itemized.runs.back();
  for (const ShapedRun& r : itemized.runs) {
    if (r.start <= p && p < r.end) {
      run = &r;
      break;
    }
  }
  float advance = 0;
  for (const ShapedGlyph& g : shape_hyphen(*run)) advance += g.advance;
  return advance;
}

}  // namespace

std::vector<ShapedGlyph> shape_hyphen(const ShapedRun& run) {
  const bool has_hyphen = run.font && font_maps_char(*run.font, 0x2010);
  const std::string_view hyphen = has_hyphen ? std::string_view("\xE2\x80\x90") : std::string_view("-");
  return shape_range(hyphen, 0, hyphen.size(), *run.face, run.params, run.level);
}

std::vector<BreakItem> build_break_items(const ItemizedText& itemized, const TextBlock& block) {
  const std::string_view text = itemized.text;
  const std::vector<float>& prefix = itemized.advance_prefix;
  const uint64_t n = text.size();
  // The floor keeps the divisions below finite. With spacing 1, maximum 1.5 and minimum 0.8, a
  // space 10 wide may stretch by 5 and shrink by 2.
  const float w = std::max(block.word_spacing, 0.01f);
  const float stretch_factor = std::max(block.word_spacing_max / w - 1.0f, 0.0f);
  const float shrink_factor = std::max(1.0f - block.word_spacing_min / w, 0.0f);
  const auto width = [&](uint64_t a, uint64_t z) { return prefix[z] - prefix[a]; };

  std::vector<BreakItem> items;
  const auto penalty = [&](uint64_t at, float width, bool flagged, float value) {
    items.push_back({at, at, width, BreakItem::kPenalty, flagged, value, 0});
  };
  uint64_t s = 0;
  for (const BreakPosition& position : break_positions(text)) {
    const uint64_t b = position.offset;
    if (b <= s) continue;
    // The character that forces a break belongs to no box. "ab cd" plus a newline gives box 0-2,
    // glue 2-3, box 3-5, then the closing items at 6.
    const uint64_t e = position.mandatory ? b - utf8_length_before(text, b) : b;
    uint64_t t = e;
    while (t > s) {
      const size_t len = utf8_length_before(text, t);
      if (!is_trailing_space(decode_utf8(text, t - len))) break;
      t -= len;
    }

    uint64_t a = s;
    for (uint64_t point : soft_hyphen_points(text, s, t)) {
      if (point > a) items.push_back({a, point, width(a, point), BreakItem::kBox, false, 0, 0});
      // The hyphen's width sits on the penalty and not in the box, so it counts only if the line
      // ends here.
      if (point < t) penalty(point, hyphen_advance(itemized, point), true, block.hyphen_penalty);
      a = point;
    }
    if (t > a) items.push_back({a, t, width(a, t), BreakItem::kBox, false, 0, 0});

    const bool paragraph_end = position.mandatory || b == n;
    if (t < e) {
      const float glue = width(t, e) * w;
      items.push_back({t, e, glue, BreakItem::kGlue, false, glue * stretch_factor, glue * shrink_factor});
    } else if (!paragraph_end) {
      const size_t len = utf8_length_before(text, t);
      const char32_t last = len ? decode_utf8(text, t - len) : 0;
      if (last == 0xAD && t - len > s) {
        // A word divided at a soft hyphen shows the hyphen the break adds.
        penalty(t, hyphen_advance(itemized, t), true, block.hyphen_penalty);
      } else if (last == '-' || last == 0x2010 || last == 0x2013) {
        // The dash is already part of the box, so breaking adds no width, yet it still costs and
        // is flagged like a hyphen.
        penalty(t, 0, true, block.hyphen_penalty);
      } else {
        penalty(t, 0, false, 0);
      }
    }
    if (paragraph_end) {
      // The fill glue must come before the forced break, so that it can take up the space left on
      // the last line.
      items.push_back({b, b, 0, BreakItem::kGlue, false, kFillStretch, 0});
      penalty(b, 0, false, kForcedBreak);
    }
    s = b;
  }
  // Empty text still yields one paragraph, so callers find a forced break at the end in every
  // case.
  if (items.empty()) {
    items.push_back({0, 0, 0, BreakItem::kGlue, false, kFillStretch, 0});
    penalty(0, 0, false, kForcedBreak);
  }
  return items;
}

}  // namespace text_layout
