/*
 * Walks the text once by grapheme cluster, giving each cluster a span, script, font and level, and
 * cuts a new run wherever one of these or the small-caps treatment changes. Fonts for the spans
 * are looked up before the walk, so a cluster starts from its span's font and font_for_cluster
 * settles the final one. The finished cuts are then shaped, and the advances of the shaped glyphs
 * are summed by byte offset. That order matters, because shaping needs complete runs and the sums
 * need final advances.
 */
#include "text_layout/itemize.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "text_layout/fallback.h"
#include "text_layout/small_caps.h"
#include "text_layout/unicode.h"

namespace text_layout {

namespace {

TextSpan default_span() {
  TextSpan span;
  span.family = "Helvetica";
  span.size = 12;
  return span;
}

// A box cluster may have been shaped into several glyphs, so the width goes to the first glyph met
// of each cluster and the others get zero. With width 30, glyphs in clusters 5, 5, 6 get advances
// 30, 0, 30. A width that is not finite counts as 0.
void replace_with_inline_boxes(ShapedRun& run, const TextSpan& span) {
  float width = std::isfinite(span.inline_box_width) ? span.inline_box_width : 0.0f;
  width = std::clamp(width, 0.0f, 100000.0f);
  std::unordered_set<uint64_t> met;
  for (ShapedGlyph& g : run.glyphs) {
    const bool first = met.insert(g.cluster).second;
    g.glyph = kNoGlyph;
    g.x_offset = 0;
    g.y_offset = 0;
    g.advance = first ? width : 0.0f;
  }
}

bool can_extend(const ItemRun& run, uint64_t span, const FontRef& font, uint32_t script, uint8_t level,
                bool small_caps) {
  return run.level == level && run.synthetic_small_caps == small_caps && run.span == span && run.script == script &&
         same_font(run.font, font);
}

}  // namespace

std::vector<TextSpan> normalize_spans(const TextBlock& block) {
  const std::string& text = block.text;
  const uint64_t length = text.size();
  std::vector<TextSpan> spans;
  uint64_t last_end = 0;
  for (const TextSpan& span : block.spans) {
    uint64_t end = std::min(span.end, length);
    // An end at or before the previous one would make an empty or backward span. In a text of 10
    // ASCII bytes, ends 4, 3, 25 leave spans ending at 4 and 10. Empty text keeps its first span,
    // so the block's own style survives.
    if (end > last_end || (length == 0 && spans.empty())) {
      while (end < length && is_utf8_continuation(uint8_t(text[end]))) ++end;
      spans.push_back(span);
      spans.back().end = end;
      last_end = end;
    }
  }
  if (spans.empty()) {
    spans.push_back(default_span());
    spans.back().end = length;
  }
  spans.back().end = length;
  return spans;
}

ItemizedText itemize_text(const TextBlock& block, FontContext& context) {
  ItemizedText out;
  out.text = block.text;
  out.spans = normalize_spans(block);
  const std::string& text = out.text;
  const std::vector<TextSpan>& spans = out.spans;

  const BidiLevels bidi = bidi_levels(text, block.direction);
  out.base_level = bidi.base_level;
  const std::vector<uint64_t> bounds = grapheme_bounds(text);

  std::vector<FontRef> span_fonts;
  span_fonts.reserve(spans.size());
  for (const TextSpan& span : spans) span_fonts.push_back(query_font(context, span));

  SmallCapsTable small_caps;
  std::vector<ItemRun> item_runs;
  size_t span_index = 0;
  uint32_t previous_script = kScriptLatin;
  for (size_t b = 0; b + 1 < bounds.size(); ++b) {
    const uint64_t s = bounds[b];
    const uint64_t e = bounds[b + 1];
    if (s >= e) continue;
    while (span_index < spans.size() && spans[span_index].end <= s) ++span_index;
    if (span_index >= spans.size()) span_index = spans.size() - 1;
    // The span is chosen by the cluster's first byte, so a cluster that straddles a span end stays
    // whole in the earlier span.
    const TextSpan& span = spans[span_index];

    const char32_t c = decode_utf8(text, s);
    uint32_t script = script_tag(c);
    // Neutral characters such as spaces join the script before them, which keeps them from cutting
    // runs. At the start of the text that script is Latin.
    if (is_neutral_script(script)) script = previous_script;
    previous_script = script;

    const std::string_view cluster(text.data() + s, e - s);
    FontRef font = font_for_cluster(context, span, span_fonts[span_index], cluster, c);
    const bool synthetic = needs_synthetic_small_caps(span, c, font, small_caps);
    const uint8_t level = s < bidi.levels.size() ? bidi.levels[s] : bidi.base_level;

    if (!item_runs.empty() && can_extend(item_runs.back(), span_index, font, script, level, synthetic)) {
      item_runs.back().end = e;
    } else {
      item_runs.push_back({s, e, span_index, std::move(font), script, level, synthetic});
    }
  }

  for (const ItemRun& run : item_runs) {
    // Text without a font gets no run, so its bytes add nothing to the cumulative advances.
    if (!run.font) continue;
    const TextSpan& span = spans[run.span];
    out.runs.push_back(shape_run(text, run.start, run.end, run.font, span, run, small_caps));
    if (span.inline_box) replace_with_inline_boxes(out.runs.back(), span);
  }
  // Empty text, or text in which no cluster found a font, still gets one run in the first span's
  // font.
  if (out.runs.empty() && span_fonts.front()) {
    const ItemRun run{0, text.size(), 0, span_fonts.front(), kScriptLatin, out.base_level, false};
    out.runs.push_back(shape_run(text, 0, text.size(), run.font, spans.front(), run, small_caps));
    if (spans.front().inline_box) replace_with_inline_boxes(out.runs.back(), spans.front());
  }

  std::vector<float> at(text.size() + 1, 0.0f);
  for (const ShapedRun& run : out.runs) {
    for (const ShapedGlyph& g : run.glyphs) {
      if (g.cluster <= text.size()) at[g.cluster] += g.advance;
    }
  }
  out.advance_prefix.assign(text.size() + 1, 0.0f);
  // Entry i sums the advances of clusters starting before byte i, whatever order the glyphs stand
  // in. Clusters at bytes 0 and 1 with advances 5 and 7 in a text of 3 bytes give 0, 5, 12, 12, so
  // bytes 1 to 3 measure 12 − 5 = 7.
  for (size_t i = 0; i < text.size(); ++i) out.advance_prefix[i + 1] = out.advance_prefix[i] + at[i];
  return out;
}

}  // namespace text_layout
