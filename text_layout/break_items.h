#pragma once
// Break items: the itemised text as boxes (text never broken), glue (white
// space where a line may end, which stretches and shrinks) and penalties
// (breaks without white space, with their cost), every paragraph closed by a
// glue that fills the line and a forced break. Widths come from the advance
// table of the itemised text; only hyphens are shaped here.

#include <cstdint>
#include <vector>

#include "text_layout/itemize.h"

namespace text_layout {

struct BreakItem {
  enum Kind : uint8_t { kBox = 0, kGlue = 2, kPenalty = 3 };
  uint64_t start = 0;
  uint64_t end = 0;
  float width = 0;
  uint8_t kind = kBox;
  bool flagged = false;  // a penalty after a hyphen
  float stretch = 0;     // for a penalty: its value
  float shrink = 0;
};

inline constexpr float kForcedBreak = -10000;
inline constexpr float kForbiddenBreak = 10000;
inline constexpr float kFillStretch = 1000000;

inline bool is_forced_break(const BreakItem& item) {
  return item.kind == BreakItem::kPenalty && item.stretch <= kForcedBreak;
}

std::vector<BreakItem> build_break_items(const ItemizedText& itemized, const TextBlock& block);

// The glyphs of a hyphen in a run's style: "‐" (U+2010) when its font has it,
// else "-".
std::vector<ShapedGlyph> shape_hyphen(const ShapedRun& run);

}  // namespace text_layout
