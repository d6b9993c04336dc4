#pragma once
// Output text (export watermarks, names under printed photos) as one vector
// path: laid out in the typeface of every output, "Helvetica Neue" at weight
// 400 in English, turned into glyph outlines and joined in the order the
// layout gives them.

#include <string_view>

#include "photo_app/vector/geometry.h"
#include "text_layout/font_context.h"

namespace photo_app::transfer {

inline constexpr std::string_view kOutputTypeface = "Helvetica Neue";

// Layout units (y down), the first baseline at 0.8 × size. Empty when no font
// draws the text.
vector::Path text_outline(std::string_view text, float size, text_layout::FontContext& fonts);

}  // namespace photo_app::transfer
