#pragma once
// Line assembly: one chosen line's glyphs gathered from the shaped runs, the
// hyphen added at a divided word, the runs put in visual order, the pen walk
// turned into absolute positions and a caret box made for every grapheme.

#include <cstddef>

#include "text_layout/itemize.h"
#include "text_layout/line_breaking.h"

namespace text_layout {

TextLine assemble_line(const LineBreak& line, const LineSlot& slot, const LineMetrics& metrics, size_t line_index,
                       const ItemizedText& itemized, const TextBlock& block);

}  // namespace text_layout
