#pragma once
// The text layout's entry for the print captions and the export watermark:
//
//   text_layout::FontContext fonts;                 // once per job
//   text_layout::TextBlock block;                   // defaults are the callers'
//   block.text = name;
//   text_layout::TextSpan span;
//   span.family = "Helvetica Neue";
//   span.size = 9;
//   span.language = "en";
//   span.end = block.text.size();
//   block.spans = {span};
//   const auto layout = text_layout::layout_text(block, fonts, 0.8 * 9);
//   for (const auto& outline : text_layout::glyph_paths(layout.lines)) ... fill outline.path
//
// A FontContext is used by one thread at a time; the layout it returns keeps
// its fonts alive on its own.

#include "text_layout/font_context.h"
#include "text_layout/outlines.h"
#include "text_layout/records.h"

namespace text_layout {

// Lays a block out in one column as wide as 1,000,000 units, so lines end only
// where the text breaks them; the first baseline lies at `baseline_y` and
// every line's leftmost caret edge at x = 0. Never fails: numbers out of range
// or not finite are repaired on a copy, text that no font can draw gives runs
// without glyphs.
TextLayout layout_text(const TextBlock& block, FontContext& fonts, double baseline_y);

// The repairs layout_text makes: non-finite numbers take their defaults,
// others are clamped, non-finite axis values are dropped and ill-formed UTF-8
// becomes U+FFFD. Returns false when the block needs none.
bool sanitize_block(const TextBlock& block, TextBlock& repaired);

}  // namespace text_layout
