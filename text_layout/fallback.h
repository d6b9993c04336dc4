#pragma once
// The font for each grapheme cluster: the span's own font when it can draw the
// cluster, otherwise a fallback found among families suited to the
// character's script and language, then among a fixed last-resort list, with
// every decision remembered in the FontContext.

#include <string_view>

#include "text_layout/font_context.h"

namespace text_layout {

// A cluster drawn from an emoji font: emoji code points, presentation
// selectors and keycaps, and joined sequences of pictographs.
bool is_emoji_cluster(std::string_view cluster, char32_t c);

// White space, control characters and the invisible formatting characters a
// span's font draws (or leaves empty) even without a glyph for them.
bool is_blank_or_control(char32_t c);

FontRef font_for_cluster(FontContext& context, const TextSpan& span, const FontRef& span_font,
                         std::string_view cluster, char32_t c);

}  // namespace text_layout
