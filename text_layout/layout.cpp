/*
 * Lays out a block in a single, practically endless column and moves the result so that it hangs
 * from a given baseline with each line starting at x = 0. Numbers and text are checked first, and
 * a repaired copy is made when a check fails. The range table serves both the check and the
 * repair, so a value that passes the check is one the repair would leave alone.
 */
#include "text_layout/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text_layout/paragraph.h"
#include "text_layout/unicode.h"

namespace text_layout {

namespace {

struct Range {
  float fallback;
  float lo;
  float hi;
};

// A value that is not finite takes the fallback, while a finite one moves to the nearer bound. For
// a line height multiple, NaN becomes 1.2, −3 becomes 0 and 250 becomes 100.
float repaired(float v, Range r) { return std::isfinite(v) ? std::clamp(v, r.lo, r.hi) : r.fallback; }
bool in_range(float v, Range r) { return std::isfinite(v) && v >= r.lo && v <= r.hi; }

constexpr Range kLineHeightMultiple{1.2f, 0, 100};
constexpr Range kLineHeightAbsolute{12.0f, 0, 100000};
constexpr Range kHyphenPenalty{50, -10000, 10000};
constexpr Range kIndent{0, -100000, 100000};
constexpr Range kWordSpacingMin{0.8f, 0, 100};
constexpr Range kWordSpacing{1.0f, 0, 100};
constexpr Range kWordSpacingMax{1.33f, 0, 100};
constexpr Range kSize{12, 0.1f, 10000};
constexpr Range kTracking{0, -10000, 10000};
constexpr Range kBaselineShift{0, -100000, 100000};
constexpr Range kHorizontalScale{1, 0.01f, 100};

Range line_height_range(const TextBlock& block) {
  // The mode decides the limits: a line height of 500 stays as it is in mode 1 and is cut to 100
  // in the others.
  return block.line_height_mode == 1 ? kLineHeightAbsolute : kLineHeightMultiple;
}

bool span_is_clean(const TextSpan& s) {
  return in_range(s.size, kSize) && in_range(s.tracking, kTracking) && in_range(s.baseline_shift, kBaselineShift) &&
         in_range(s.horizontal_scale, kHorizontalScale) &&
         std::all_of(s.variations.begin(), s.variations.end(), [](const FontVariation& v) {
           return std::isfinite(v.value);
         });
}

// Tests the same fields that sanitize_block repairs. A field added to one must be added to the
// other, or bad values in it would go through unrepaired.
bool block_is_clean(const TextBlock& b) {
  return in_range(b.line_height, line_height_range(b)) && in_range(b.hyphen_penalty, kHyphenPenalty) &&
         in_range(b.start_indent, kIndent) && in_range(b.end_indent, kIndent) &&
         in_range(b.first_line_indent, kIndent) && in_range(b.word_spacing_min, kWordSpacingMin) &&
         in_range(b.word_spacing, kWordSpacing) && in_range(b.word_spacing_max, kWordSpacingMax) &&
         std::all_of(b.spans.begin(), b.spans.end(), span_is_clean) && is_valid_utf8(b.text);
}

}  // namespace

bool sanitize_block(const TextBlock& block, TextBlock& out) {
  // Returning false leaves out untouched, so the caller must go on with the original block. This
  // spares copying a block that needs no repair.
  if (block_is_clean(block)) return false;
  out = block;
  if (!is_valid_utf8(out.text)) out.text = repair_utf8(out.text);
  out.line_height = repaired(out.line_height, line_height_range(out));
  out.hyphen_penalty = repaired(out.hyphen_penalty, kHyphenPenalty);
  out.start_indent = repaired(out.start_indent, kIndent);
  out.end_indent = repaired(out.end_indent, kIndent);
  out.first_line_indent = repaired(out.first_line_indent, kIndent);
  out.word_spacing_min = repaired(out.word_spacing_min, kWordSpacingMin);
  out.word_spacing = repaired(out.word_spacing, kWordSpacing);
  out.word_spacing_max = repaired(out.word_spacing_max, kWordSpacingMax);
  for (TextSpan& s : out.spans) {
    s.size = repaired(s.size, kSize);
    s.tracking = repaired(s.tracking, kTracking);
    s.baseline_shift = repaired(s.baseline_shift, kBaselineShift);
    s.horizontal_scale = repaired(s.horizontal_scale, kHorizontalScale);
    // An axis value has no fallback in the table, so the whole setting is dropped.
    std::erase_if(s.variations, [](const FontVariation& v) { return !std::isfinite(v.value); });
  }
  return true;
}

TextLayout layout_text(const TextBlock& block, FontContext& fonts, double baseline_y) {
  TextBlock copy;
  // The reference may point at copy, which therefore has to live until the layout is done.
  const TextBlock& sanitized = sanitize_block(block, copy) ? copy : block;

  const std::vector<Column> columns = {{0, 1000000, float(baseline_y), std::numeric_limits<float>::infinity()}};
  ContinuationState state;
  TextLayout layout;
  layout_lines(sanitized, columns, state, fonts, layout);

  if (layout.lines.empty()) return layout;
  // A first line placed by SlotProvider has its baseline one ascent below the column top. Taking
  // that ascent off every line brings the first baseline back to baseline_y and keeps the
  // distances between lines.
  const float a = layout.lines.front().ascent;
  for (TextLine& line : layout.lines) {
    line.baseline -= a;
    float x_min = line.x;
    // The carets show where the content really begins, indent included, whereas line.x is the
    // slot's edge. With an indent of 20 the leftmost caret is at 20, the shift is −20 and the
    // first glyph lands at 0. Each line is shifted by its own amount.
    if (!line.carets.empty()) {
      x_min = line.carets.front().x0;
      for (const CaretBox& box : line.carets) x_min = std::min(x_min, box.x0);
    }
    const float shift = -x_min;
    for (GlyphRun& run : line.runs) {
      for (PositionedGlyph& g : run.glyphs) {
        g.y -= a;
        g.x += shift;
      }
    }
    for (CaretBox& box : line.carets) {
      box.x0 += shift;
      box.x1 += shift;
    }
    line.x += shift;
  }
  return layout;
}

}  // namespace text_layout
