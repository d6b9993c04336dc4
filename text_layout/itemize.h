#pragma once
// Itemisation: a TextBlock cut into runs of one span, font, script,
// bidirectional level and small-caps treatment, every run shaped, with a table
// of cumulative advances that measures any stretch of text without shaping it
// again.

#include <cstdint>
#include <string>
#include <vector>

#include "text_layout/font_context.h"
#include "text_layout/records.h"
#include "text_layout/shape.h"

namespace text_layout {

struct ItemizedText {
  std::string text;
  std::vector<TextSpan> spans;        // normalised: contiguous, the last ending at the text length
  std::vector<ShapedRun> runs;        // logical order, only runs that have a font
  std::vector<float> advance_prefix;  // text length + 1 entries
  uint8_t base_level = 0;             // the first paragraph's level
};

// The spans repaired: ends clipped to the text and moved off continuation
// bytes, empty and backward spans dropped, the last one stretched to the end;
// one default span when none is left.
std::vector<TextSpan> normalize_spans(const TextBlock& block);

ItemizedText itemize_text(const TextBlock& block, FontContext& context);

}  // namespace text_layout
