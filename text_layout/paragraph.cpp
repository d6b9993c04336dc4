/*
 * Lays out one styled block by choosing lines against the columns' slots, trimming their
 * separators, measuring them and assembling them. Slots are needed before the lines' own heights
 * are known, so breaking works with the paragraph's default metrics, and the measured ones go to
 * the slot provider before the final slots are read. Both kinds come from metrics_over, which
 * joins the extents of the overlapping runs with the largest span size. The continuation state
 * goes in through the slot provider and is replaced once the last line is placed.
 */
#include "text_layout/paragraph.h"

#include <algorithm>
#include <cmath>

#include "text_layout/break_items.h"
#include "text_layout/line_assembly.h"
#include "text_layout/unicode.h"

namespace text_layout {

namespace {

struct Extent {
  float ascent = 0;
  float descent = 0;
};

// The largest ascent and descent of the runs overlapping [from, to).
Extent run_extent(const ItemizedText& itemized, uint64_t from, uint64_t to) {
  Extent extent;
  for (const ShapedRun& run : itemized.runs) {
    if (!(run.start < to && run.end > from)) continue;
    const TextSpan& span = itemized.spans[run.span];
    const float scale = run.size / run.font->units_per_em;
    float ascent, descent = std::nanf("");
    if (span.inline_box) {
      const float height = std::isfinite(span.inline_box_height) ? span.inline_box_height : 0.0f;
      // A box stands on the baseline: its descent stays NaN and is skipped below, so it adds
      // nothing under the line. A height that is not finite counts as 0.
      ascent = std::clamp(height, 0.0f, 100000.0f) - run.baseline_offset;
    } else {
      // Offsets grow downwards, so a raised run gains ascent and loses descent: with an offset of
      // -3, an ascent of 8 and a descent of 2 become 11 and -1, and the -1 cannot lower the
      // maximum.
      ascent = scale * run.font->ascent - run.baseline_offset;
      descent = run.baseline_offset + scale * run.font->descent;
    }
    if (!std::isnan(ascent)) extent.ascent = std::max(extent.ascent, ascent);
    if (!std::isnan(descent)) extent.descent = std::max(extent.descent, descent);
  }
  // With nothing measured, as when no run overlaps the range, the first run's font stands in,
  // without its baseline offset.
  if (extent.ascent == 0 && extent.descent == 0 && !itemized.runs.empty()) {
    const ShapedRun& first = itemized.runs.front();
    const float scale = first.size / first.font->units_per_em;
    extent = {scale * first.font->ascent, scale * first.font->descent};
  }
  return extent;
}

// The largest size of the spans overlapping [from, to), else the last span's, at least 1.
float largest_size(const ItemizedText& itemized, uint64_t from, uint64_t to) {
  float largest = 0;
  uint64_t start = 0;
  for (const TextSpan& span : itemized.spans) {
    if (start < to && span.end > from && !std::isnan(span.size)) largest = std::max(largest, span.size);
    start = span.end;
  }
  if (!(largest > 0)) largest = itemized.spans.empty() ? 0.0f : itemized.spans.back().size;
  return std::max(largest, 1.0f);
}

// Mode 1 takes the height as it is, at least 0.1; otherwise it is a factor held to 0.5 to 10, so
// 1.2 at size 12 gives 14.4.
float line_height_for(const TextBlock& block, float size) {
  if (block.line_height_mode == 1) return std::max(block.line_height, 0.1f);
  return std::min(std::max(block.line_height, 0.5f), 10.0f) * size;
}

LineMetrics metrics_over(const ItemizedText& itemized, const TextBlock& block, uint64_t from, uint64_t to) {
  const Extent extent = run_extent(itemized, from, to);
  const float size = largest_size(itemized, from, to);
  LineMetrics m;
  m.line_height = line_height_for(block, size);
  if (extent.ascent + extent.descent > 0) {
    m.ascent = extent.ascent;
    m.descent = extent.descent;
  } else {
    m.ascent = 0.8f * size;
    m.descent = 0.2f * size;
  }
  return m;
}

}  // namespace

void exclude_paragraph_breaks(std::vector<LineBreak>& lines, std::string_view text) {
  for (LineBreak& line : lines) {
    if (line.content_end <= line.start) continue;
    // Steps back over one whole character: for "A" and U+2028 with content_end 4, the length is 3
    // and the content then ends at 1.
    const size_t length = utf8_length_before(text, line.content_end);
    if (ends_paragraph(decode_utf8(text, line.content_end - length))) {
      line.content_end = std::max(line.start, line.content_end - length);
    }
  }
}

LineMetrics paragraph_defaults(const ItemizedText& itemized, const TextBlock& block) {
  const uint64_t length = std::max<uint64_t>(itemized.text.size(), 1);
  // Runs that start before the text length (at least 1) and end after 0.
  return metrics_over(itemized, block, 0, length);
}

std::vector<LineMetrics> measure_lines(const std::vector<LineBreak>& lines, const ItemizedText& itemized,
                                       const TextBlock& block) {
  std::vector<LineMetrics> metrics;
  metrics.reserve(lines.size());
  for (const LineBreak& line : lines) {
    // An empty line still measures one byte, so it takes its height from the run at its start.
    metrics.push_back(metrics_over(itemized, block, line.start, std::max(line.content_end, line.start + 1)));
  }
  return metrics;
}

void layout_lines(const TextBlock& block, const std::vector<Column>& columns, ContinuationState& state,
                  FontContext& context, TextLayout& layout) {
  const ItemizedText itemized = itemize_text(block, context);
  const LineMetrics defaults = paragraph_defaults(itemized, block);
  const std::vector<BreakItem> items = build_break_items(itemized, block);

  SlotProvider slots(columns, state, defaults);
  std::vector<LineBreak> lines = break_lines(items, block.start_indent, block.end_indent, block.first_line_indent, slots);
  // Without lines the state stays as it was, and size() - 1 below cannot wrap around.
  if (lines.empty()) return;
  exclude_paragraph_breaks(lines, itemized.text);

  std::vector<LineMetrics> metrics = measure_lines(lines, itemized, block);
  slots.set_metrics(metrics);
  layout.lines.reserve(layout.lines.size() + lines.size());
  for (size_t n = 0; n < lines.size(); ++n) {
    const LineSlot slot = slots.line_slot(n);
    layout.lines.push_back(assemble_line(lines[n], slot, n < metrics.size() ? metrics[n] : defaults, n, itemized, block));
  }
  state = slots.state_after(lines.size() - 1);
}

}  // namespace text_layout
