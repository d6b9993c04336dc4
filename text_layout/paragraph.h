#pragma once
// The paragraph layout driver: itemise and shape the whole block once, build
// its break items, choose the lines, measure them, place them in their column
// and assemble each one.

#include <string_view>
#include <vector>

#include "text_layout/font_context.h"
#include "text_layout/itemize.h"
#include "text_layout/line_breaking.h"
#include "text_layout/records.h"

namespace text_layout {

// The metrics for lines that have no measurement yet.
LineMetrics paragraph_defaults(const ItemizedText& itemized, const TextBlock& block);

std::vector<LineMetrics> measure_lines(const std::vector<LineBreak>& lines, const ItemizedText& itemized,
                                       const TextBlock& block);

// A line that ends at a line or paragraph separator ends its content before
// the separator: the break is not content, and its glyph (most fonts have
// none and would draw a missing-glyph box) is not drawn.
void exclude_paragraph_breaks(std::vector<LineBreak>& lines, std::string_view text);

// Appends the block's lines to `layout` and leaves in `state` where the next
// content would go.
void layout_lines(const TextBlock& block, const std::vector<Column>& columns, ContinuationState& state,
                  FontContext& context, TextLayout& layout);

}  // namespace text_layout
