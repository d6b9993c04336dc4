#pragma once
// The records that cross the text layout's boundary: the styled text handed in
// (TextBlock with its TextSpans) and the laid-out lines handed back
// (TextLayout). Lengths are in layout units (the unit of the font sizes), x
// grows to the right and y downwards; text positions are byte offsets into the
// UTF-8 text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text_layout {

struct Font;
using FontRef = std::shared_ptr<const Font>;

// A four-letter OpenType tag read as a big-endian number ("wght" → 0x77676874).
constexpr uint32_t make_tag(std::string_view four) {
  return (uint32_t(uint8_t(four[0])) << 24) | (uint32_t(uint8_t(four[1])) << 16) |
         (uint32_t(uint8_t(four[2])) << 8) | uint32_t(uint8_t(four[3]));
}

struct FontFeature {
  uint32_t tag = 0;
  uint32_t value = 0;
};

// One variable-font axis setting in the axis' user units.
struct FontVariation {
  uint32_t tag = 0;
  float value = 0;
};

// The style of one stretch of text. Spans follow each other without gaps: a
// span covers the bytes from the previous span's end (0 for the first) to its
// own end. The defaults are those of the print captions and the watermark.
struct TextSpan {
  std::string family = "Helvetica";
  uint16_t weight = 400;
  uint16_t width = 100;                 // percent
  uint8_t style = 0;                    // bit 0: italic
  std::vector<FontFeature> features;    // applied after the built-in features
  std::vector<FontVariation> variations;
  std::optional<std::string> language;  // BCP 47
  bool inline_box = false;              // the span's text draws as invisible boxes
  float inline_box_width = 0;
  float inline_box_height = 0;          // above the baseline
  float size = 12;
  float tracking = 0;                   // thousandths of the size
  float baseline_shift = 0;             // positive raises the text
  float horizontal_scale = 1;
  bool ligatures = true;
  bool optical_kerning = false;
  uint8_t position = 0;                 // 0 normal, 1 superscript, other subscript
  uint8_t caps = 0;                     // 0 as written, 1 all caps, 2 small caps, 3 all small caps
  uint64_t end = 0;                     // exclusive byte offset
};

struct TextBlock {
  std::string text;
  uint32_t line_height_mode = 0;  // 0: multiple of the line's largest size; 1: absolute
  float line_height = 1.2f;
  float hyphen_penalty = 50;
  float start_indent = 0;
  float end_indent = 0;
  float first_line_indent = 0;
  float word_spacing_min = 0.8f;  // fractions of the font's natural space
  float word_spacing = 1.0f;
  float word_spacing_max = 1.33f;
  uint8_t direction = 0;          // 0 automatic, 1 left-to-right, 2 right-to-left
  std::vector<TextSpan> spans;
};

// The glyph id of an inline box: no glyph.
inline constexpr uint32_t kNoGlyph = 0xFFFFFFFFu;

struct PositionedGlyph {
  uint64_t cluster = 0;  // byte offset of the source character
  uint32_t glyph = 0;
  float x = 0;           // absolute origin on the baseline
  float y = 0;
  float advance = 0;
};

struct GlyphRun {
  std::vector<PositionedGlyph> glyphs;  // visual order
  FontRef font;                         // keeps the font alive
  uint64_t span = 0;
  float size = 0;                       // after superscript, subscript and small-caps scaling
  float horizontal_scale = 1;
  bool rtl = false;
};

// The horizontal extent of one grapheme.
struct CaretBox {
  uint64_t start = 0;
  uint64_t end = 0;
  float x0 = 0;
  float x1 = 0;
  bool rtl = false;
};

struct TextLine {
  std::vector<GlyphRun> runs;     // visual order, left to right
  std::vector<CaretBox> carets;   // one per grapheme, run by run in visual order
  uint64_t start = 0;
  uint64_t content_end = 0;       // trailing white space and the break excluded
  uint64_t next_start = 0;
  float x = 0;                    // left edge of the line's box
  float width = 0;
  float baseline = 0;
  float ascent = 0;
  float descent = 0;
  bool hyphenated = false;        // ends inside a word with an added hyphen
  bool rtl = false;               // the paragraph runs right to left
};

struct TextLayout {
  std::vector<TextLine> lines;    // reading order
};

}  // namespace text_layout
