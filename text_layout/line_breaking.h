#pragma once
// Where lines end and where they go: the slot provider places line n in the
// column one line height below line n − 1; the line breaker walks the break
// items once and ends each line at the last feasible break before it would
// overflow (first fit); run_glyphs_in_range hands a line its share of a shaped
// run, shaping again where a cut would split glyphs the shaper joined.

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "text_layout/break_items.h"
#include "text_layout/shape.h"

namespace text_layout {

struct Column {
  float x0 = 0;
  float x1 = 0;
  float top = 0;
  float bottom = std::numeric_limits<float>::infinity();
};

struct ContinuationState {
  uint32_t placed = 0;  // 1 once a line has been placed
  float baseline = 0;
  uint64_t column = 0;
};

struct LineSlot {
  bool placed = false;
  uint64_t column = 0;
  float x0 = 0;
  float x1 = 0;
  float baseline = 0;
};

struct LineMetrics {
  float ascent = 0;
  float descent = 0;
  float line_height = 0;
};

struct LineBreak {
  uint64_t start = 0;
  uint64_t content_end = 0;
  uint64_t next_start = 0;
  bool hyphenated = false;
};

class SlotProvider {
 public:
  SlotProvider(std::vector<Column> columns, ContinuationState incoming, LineMetrics defaults);

  // The slot of line n; asked in order, a line already placed keeps its slot.
  LineSlot line_slot(size_t n);
  // Measured metrics replace the defaults; the slots asked for so far are
  // computed again.
  void set_metrics(std::vector<LineMetrics> metrics);
  // Where the next content would go after line n.
  const ContinuationState& state_after(size_t n) const { return states_[n]; }
  size_t placed_lines() const { return slots_.size(); }

 private:
  std::vector<Column> columns_;
  ContinuationState incoming_;
  LineMetrics defaults_;
  std::vector<LineMetrics> metrics_;
  std::vector<LineSlot> slots_;
  std::vector<ContinuationState> states_;
};

std::vector<LineBreak> break_lines(const std::vector<BreakItem>& items, float start_indent, float end_indent,
                                   float first_line_indent, SlotProvider& slots);

std::vector<ShapedGlyph> run_glyphs_in_range(std::string_view text, const ShapedRun& run, uint64_t start,
                                             uint64_t end);

}  // namespace text_layout
