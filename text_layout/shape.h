#pragma once
// Run shaping: one run of itemised text into positioned glyphs in layout
// units, through HarfBuzz, with the span's size, vertical position, features,
// variable-font axes, letter spacing, optical kerning and capitals.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_layout/font.h"
#include "text_layout/records.h"
#include "text_layout/small_caps.h"

namespace text_layout {

struct FeatureSetting {
  uint32_t tag = 0;
  uint32_t value = 0;
  uint32_t start = 0;
  uint32_t end = 0xFFFFFFFFu;  // the whole run
};

struct ShapeParams {
  std::vector<FeatureSetting> features;
  std::optional<std::string> language;
  uint32_t script = 0;         // ISO 15924 tag, 0 for none
  float scale = 1;             // layout units per font unit
  float horizontal_scale = 1;
  float letter_spacing = 0;    // layout units
  bool uppercase = false;
};

struct ShapedGlyph {
  uint64_t cluster = 0;        // byte offset into the whole text
  uint32_t glyph = 0;
  float advance = 0;
  float x_offset = 0;
  float y_offset = 0;          // grows downwards
  bool unsafe_to_break = false;
};

// One run of itemisation before shaping: one span, font, script, level and
// small-caps treatment.
struct ItemRun {
  uint64_t start = 0;
  uint64_t end = 0;
  uint64_t span = 0;
  FontRef font;
  uint32_t script = 0;
  uint8_t level = 0;
  bool synthetic_small_caps = false;
};

struct ShapedRun {
  FaceRef face;                // the font's face, or the instance made for the span's axes
  bool variation_instance = false;
  std::vector<ShapedGlyph> glyphs;  // visual order
  ShapeParams params;
  FontRef font;
  uint64_t start = 0;
  uint64_t end = 0;
  uint64_t span = 0;
  float size = 0;              // after position and small-caps scaling
  float baseline_offset = 0;   // from the line's baseline, growing downwards
  float horizontal_scale = 1;
  uint8_t level = 0;
};

ShapedRun shape_run(std::string_view text, uint64_t start, uint64_t end, const FontRef& font, const TextSpan& span,
                    const ItemRun& run, const SmallCapsTable& small_caps);

// Shapes text[start, end) (character boundaries) on a face; right to left
// when the level is odd.
std::vector<ShapedGlyph> shape_range(std::string_view text, uint64_t start, uint64_t end, const Face& face,
                                     const ShapeParams& params, uint8_t level);

struct UppercasedText {
  std::string text;
  std::vector<uint32_t> source;  // per byte: offset in the range of the character it came from
};
UppercasedText uppercase_range(std::string_view range, const std::optional<std::string>& language);

}  // namespace text_layout
