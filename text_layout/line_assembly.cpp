/*
 * Builds one line in two stages. Glyphs are first collected run by run in logical order, with the
 * hyphen added and word spaces widened. The runs are then put in visual order and a pen walks them
 * from left to right, fixing each glyph's x, from which the caret boxes are measured. Anything
 * that changes an advance must happen before the pen walk, or glyphs and carets would be placed
 * with old widths.
 */
#include "text_layout/line_assembly.h"

#include <algorithm>

#include "text_layout/unicode.h"

namespace text_layout {

namespace {

// One shaped run's share of the line: run is its index in the itemized runs, and start and end are
// clipped to the line.
struct LineRun {
  std::vector<ShapedGlyph> glyphs;
  size_t run = 0;
  uint64_t start = 0;
  uint64_t end = 0;
  uint8_t level = 0;
};

// U+2007, the figure space, is left out, so word spacing does not change its width.
bool is_word_space(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200A) ||
         c == 0x205F || c == 0x3000;
}

// Rule L2 of the bidirectional algorithm over whole runs.
void reorder_runs(std::vector<LineRun>& runs) {
  if (runs.empty()) return;
  uint8_t highest = 0;
  uint8_t lowest_odd = 0xFF;
  for (const LineRun& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level & 1) lowest_odd = std::min(lowest_odd, r.level);
  }
  // With no odd level, logical order is already visual order.
  if (lowest_odd == 0xFF) return;
  // Each pass reverses every stretch of runs at this level or above. Runs A B C D at levels 0 1 2
  // 1 stay put in the pass for 2, where C is alone, and become A D C B in the pass for 1.
  for (int level = highest; level >= lowest_odd; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + i, runs.begin() + j);
      i = j;
    }
  }
}

// Works cluster by cluster: the glyphs of a cluster are merged into one extent, which is shared
// equally among its graphemes. A ligature of three letters 30 wide gives three boxes of 10.
void add_caret_boxes(const std::string& text, const GlyphRun& run, const LineRun& line_run, uint64_t content_end,
                     std::vector<CaretBox>& carets) {
  const std::vector<PositionedGlyph>& glyphs = run.glyphs;
  std::vector<uint64_t> bounds;
  bounds.reserve(glyphs.size());
  // In a right-to-left run the clusters descend, so they are sorted to let the search below find
  // where each one ends in the text.
  for (const PositionedGlyph& g : glyphs) bounds.push_back(g.cluster);
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

  for (size_t i = 0; i < glyphs.size();) {
    const uint64_t c = glyphs[i].cluster;
    float x0 = glyphs[i].x;
    float x1 = glyphs[i].x + glyphs[i].advance;
    size_t j = i + 1;
    for (; j < glyphs.size() && glyphs[j].cluster == c; ++j) {
      x0 = std::min(x0, glyphs[j].x);
      x1 = std::max(x1, glyphs[j].x + glyphs[j].advance);
    }
    i = j;
    if (c >= content_end && c != line_run.start) continue;  // the added hyphen
    const auto next = std::upper_bound(bounds.begin(), bounds.end(), c);
    uint64_t e = next != bounds.end() && *next < line_run.end ? *next : line_run.end;
    // Keeps the length e − c from wrapping round when the run's end on this line lies before the
    // cluster.
    e = std::max(e, c);

    const std::vector<uint64_t> graphemes = grapheme_bounds(std::string_view(text).substr(c, e - c));
    // The boundaries number one more than the graphemes: 0, 1, 2, 3 means three. At least one box
    // is made even for an empty stretch.
    const size_t n = std::max<size_t>(graphemes.size() - 1, 1);
    const float w = (x1 - x0) / float(n);
    const size_t first = carets.size();
    for (size_t k = 0; k < n; ++k) {
      CaretBox box;
      box.start = c + (k < graphemes.size() ? graphemes[k] : 0);
      box.end = k + 1 < n && k + 1 < graphemes.size() ? c + graphemes[k + 1] : e;
      box.rtl = run.rtl;
      // The first grapheme takes the rightmost share here: for an extent of 0 to 30 and three
      // graphemes it gets 20 to 30. The boxes are reversed afterwards so that the list still goes
      // from left to right.
      if (run.rtl) {
        box.x0 = x1 - w * float(k + 1);
        box.x1 = x1 - w * float(k);
      } else {
        box.x0 = x0 + w * float(k);
        box.x1 = x0 + w * float(k + 1);
      }
      carets.push_back(box);
    }
    if (run.rtl) std::reverse(carets.begin() + first, carets.end());
  }
}

}  // namespace

TextLine assemble_line(const LineBreak& line, const LineSlot& slot, const LineMetrics& metrics, size_t line_index,
                       const ItemizedText& itemized, const TextBlock& block) {
  const std::string& text = itemized.text;
  const float indent = block.start_indent + (line_index == 0 ? block.first_line_indent : 0.0f);
  const float line_x = slot.x0 + indent;
  const float available = std::max(slot.x1 - slot.x0 - indent - block.end_indent, 1.0f);

  std::vector<LineRun> line_runs;
  const uint64_t reach = std::max(line.start, line.content_end);
  for (size_t r = 0; r < itemized.runs.size(); ++r) {
    const ShapedRun& run = itemized.runs[r];
    if (!(run.start < reach && run.end > line.start)) continue;
    LineRun lr;
    lr.glyphs = run_glyphs_in_range(text, run, line.start, line.content_end);
    // Picks the run holding the last byte of content, so the hyphen is shaped from the run it
    // follows.
    if (line.hyphenated && run.start < line.content_end && line.content_end <= run.end) {
      std::vector<ShapedGlyph> hyphen = shape_hyphen(run);
      for (ShapedGlyph& g : hyphen) {
        // The cluster at content_end marks the hyphen as added: word spacing passes over it, and
        // so do the carets unless the run's share starts there.
        g.cluster = line.content_end;
        g.unsafe_to_break = false;
      }
      // Glyphs stand in visual order, so in a right-to-left run the end of the word is at the
      // front.
      lr.glyphs.insert(run.level & 1 ? lr.glyphs.begin() : lr.glyphs.end(), hyphen.begin(), hyphen.end());
    }
    lr.run = r;
    lr.start = std::max(line.start, run.start);
    lr.end = std::min(run.end, line.content_end);
    lr.level = run.level;
    line_runs.push_back(std::move(lr));
  }

  // The floor keeps word spaces from vanishing when the block asks for a factor of 0.
  const float spacing = std::max(block.word_spacing, 0.01f);
  if (spacing != 1.0f) {
    for (LineRun& lr : line_runs) {
      for (ShapedGlyph& g : lr.glyphs) {
        if (g.cluster < line.content_end && is_word_space(decode_utf8(text, g.cluster))) g.advance *= spacing;
      }
    }
  }

  reorder_runs(line_runs);

  TextLine out;
  float pen = line_x;
  for (const LineRun& lr : line_runs) {
    const ShapedRun& run = itemized.runs[lr.run];
    GlyphRun glyph_run;
    glyph_run.glyphs.reserve(lr.glyphs.size());
    for (const ShapedGlyph& g : lr.glyphs) {
      // Offsets move the drawn glyph alone; the pen follows the advances and carries on from run
      // to run.
      glyph_run.glyphs.push_back({g.cluster, g.glyph, pen + g.x_offset, run.baseline_offset + g.y_offset, g.advance});
      pen += g.advance;
    }
    glyph_run.font = run.font;
    glyph_run.span = run.span;
    glyph_run.size = run.size;
    glyph_run.horizontal_scale = run.horizontal_scale;
    glyph_run.rtl = (lr.level & 1) != 0;
    add_caret_boxes(text, glyph_run, lr, line.content_end, out.carets);
    out.runs.push_back(std::move(glyph_run));
  }
  if (line_runs.empty()) {
    // An empty line still needs a caret, at the side where its text would begin. For a slot from 0
    // to 200, a start indent of 20 and an end indent of 10, it stands at 20, or at 20 + 170 = 190
    // when the base level is odd.
    const float x = line_x + ((itemized.base_level & 1) ? available : 0.0f);
    out.carets.push_back({line.start, line.start, x, x, (itemized.base_level & 1) != 0});
  }

  for (GlyphRun& run : out.runs) {
    for (PositionedGlyph& g : run.glyphs) g.y += slot.baseline;
  }
  out.start = line.start;
  out.content_end = line.content_end;
  out.next_start = line.next_start;
  out.x = slot.x0;
  out.width = slot.x1 - slot.x0;
  out.baseline = slot.baseline;
  out.ascent = metrics.ascent;
  out.descent = metrics.descent;
  out.hyphenated = line.hyphenated;
  out.rtl = (itemized.base_level & 1) != 0;
  return out;
}

}  // namespace text_layout
