/*
 * Decides which items each line takes and where the line sits. The breaker asks the slot provider
 * for line n, fills that width with boxes and glue until a break is forced or the line overflows,
 * and starts the next line after the break. Once all breaks are chosen, they are turned into text
 * offsets. A line's glyphs are then cut from a shaped run by those offsets.
 */
#include "text_layout/line_breaking.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace text_layout {

SlotProvider::SlotProvider(std::vector<Column> columns, ContinuationState incoming, LineMetrics defaults)
    : columns_(std::move(columns)), incoming_(incoming), defaults_(defaults) {}

// Slots and states grow in step and each builds on the one before, so both are cleared. References
// got from state_after are invalid after this.
void SlotProvider::set_metrics(std::vector<LineMetrics> metrics) {
  metrics_ = std::move(metrics);
  slots_.clear();
  states_.clear();
}

LineSlot SlotProvider::line_slot(size_t n) {
  while (slots_.size() <= n) {
    const size_t i = slots_.size();
    const ContinuationState& before = i == 0 ? incoming_ : states_[i - 1];
    const LineMetrics& m = i < metrics_.size() ? metrics_[i] : defaults_;
    LineSlot slot;
    if (before.column < columns_.size()) {
      const Column& column = columns_[before.column];
      slot.placed = true;
      slot.column = before.column;
      slot.x0 = column.x0;
      slot.x1 = column.x1;
      // With a top of 0, an ascent of 10 and a line height of 14, the baselines are 10, 24, 38. An
      // incoming state that has already placed a line continues from its baseline instead of the
      // column top.
      slot.baseline = before.placed == 1 ? before.baseline + m.line_height : column.top + m.ascent;
    }
    slots_.push_back(slot);
    states_.push_back(slot.placed ? ContinuationState{1, slot.baseline, slot.column} : before);
  }
  return slots_[n];
}

std::vector<LineBreak> break_lines(const std::vector<BreakItem>& items, float start_indent, float end_indent,
                                   float first_line_indent, SlotProvider& slots) {
  std::vector<LineBreak> lines;
  const size_t count = items.size();
  size_t i = 0;
  while (i < count && items[i].kind == BreakItem::kPenalty && items[i].stretch > kForcedBreak) ++i;
  if (i == count) return lines;

  struct Line {
    size_t first, last;
  };
  std::vector<Line> chosen;
  for (size_t n = 0;; ++n) {
    const LineSlot slot = slots.line_slot(n);
    // A line without a column still gets a width, so breaking can run to the end of the items.
    float w = slot.placed ? slot.x1 - slot.x0 : 1000000.0f;
    w -= start_indent + end_indent;
    if (n == 0) w -= first_line_indent;
    w = std::max(w, 1.0f);

    float length = 0, stretch = 0, shrink = 0;
    std::optional<size_t> feasible;
    std::optional<size_t> end;
    // How far the glue must give to fill the width: positive stretches, negative shrinks, and
    // below −1 is more than the glue can shrink. For a width of 100 and a shrink of 8, a length of
    // 104 gives −0.5 and fits, while 110 gives −1.25 and does not.
    const auto ratio = [&](float l) {
      if (std::fabs(l - w) < 0.001f) return 0.0f;
      if (l < w) return stretch >= kFillStretch ? 0.0f : stretch > 0 ? (w - l) / stretch : 10000.0f;
      return shrink > 0 ? (w - l) / shrink : -10000.0f;
    };
    const auto judge = [&](size_t j, float l, bool forced) {
      const float r = ratio(l);
      if (forced) {
        end = r < -1 && feasible ? *feasible : j;
      } else if (r < -1) {
        // When nothing fitted before the overflow, the line ends here and sticks out, as with a
        // word wider than the column.
        end = feasible ? *feasible : j;
      } else {
        feasible = j;
      }
    };
    for (size_t j = i; j < count && !end; ++j) {
      const BreakItem& item = items[j];
      if (item.kind == BreakItem::kBox) {
        length += item.width;
      } else if (item.kind == BreakItem::kGlue) {
        const bool legal = j > 0 && items[j - 1].kind == BreakItem::kBox && !(j + 1 < count && is_forced_break(items[j + 1]));
        // Judged before its width is added, because glue at a line's end takes no room.
        if (legal) judge(j, length, false);
        if (end) break;
        length += item.width;
        stretch += item.stretch;
        shrink += item.shrink;
      } else if (item.stretch < kForbiddenBreak) {
        // A penalty's width, such as a hyphen's, counts only if the line ends there. At length 90
        // with a hyphen of 6, 96 is judged and the length stays 90.
        judge(j, length + item.width, is_forced_break(item));
      }
    }
    if (!end) end = feasible;
    if (!end) break;

    chosen.push_back({i, *end});
    const size_t b = *end;
    size_t next = b + 1;
    while (next < count && items[next].kind != BreakItem::kBox && !is_forced_break(items[next])) ++next;
    // The skip above stops at a forced break as well as at a box, so two forced breaks in a row
    // give an empty line between them.
    if ((is_forced_break(items[b]) && b + 1 == count) || next >= count) break;
    i = next;
  }

  for (size_t k = 0; k < chosen.size(); ++k) {
    const auto [first, b] = chosen[k];
    LineBreak line;
    line.start = first < b ? items[first].start : items[b].start;
    bool box_before = false;
    uint64_t content_end = items[b].start;
    // Steps back over trailing glue and penalties to the last box. For a box at bytes 0 to 2, glue
    // at 2 to 3 and a forced break at 3, the content ends at 2.
    for (size_t j = b; j-- > first;) {
      if (items[j].kind == BreakItem::kBox) {
        box_before = true;
        break;
      }
      content_end = items[j].start;
    }
    line.content_end = box_before ? std::max(content_end, line.start) : line.start;
    line.next_start = k + 1 < chosen.size() ? items[chosen[k + 1].first].start : items[b].end;
    line.hyphenated = items[b].kind == BreakItem::kPenalty && items[b].flagged && items[b].width > 0;
    lines.push_back(line);
  }
  return lines;
}

std::vector<ShapedGlyph> run_glyphs_in_range(std::string_view text, const ShapedRun& run, uint64_t start,
                                             uint64_t end) {
  const uint64_t s = std::max(start, run.start);
  const uint64_t e = std::min(end, run.end);
  if (s >= e) return {};
  const bool cut_start = s > run.start;
  const bool cut_end = e < run.end;
  if (cut_start || cut_end) {
    bool unsafe = false;
    for (const ShapedGlyph& g : run.glyphs) {
      // A flagged glyph right at a cut was shaped together with its neighbour across the cut, so
      // the kept part has to be shaped again on its own.
      if (g.unsafe_to_break && ((cut_start && g.cluster == s) || (cut_end && g.cluster == e))) {
        unsafe = true;
        break;
      }
    }
    if (unsafe) return shape_range(text, s, e, *run.face, run.params, run.level);
  }
  std::vector<ShapedGlyph> glyphs;
  for (const ShapedGlyph& g : run.glyphs) {
    if (g.cluster >= s && g.cluster < e) glyphs.push_back(g);
  }
  return glyphs;
}

}  // namespace text_layout
