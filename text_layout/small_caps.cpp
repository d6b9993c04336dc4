/*
 * Decides per character whether small capitals must be imitated, by shaping a sample letter with
 * the font and remembering the answer in the caller's table.
 */
#include "text_layout/small_caps.h"

#include "text_layout/shape.h"
#include "text_layout/unicode.h"

namespace text_layout {

namespace {

bool qualifies(uint8_t caps, char32_t c) {
  const bool ascii_lower = c >= 'a' && c <= 'z';
  const bool ascii_upper = c >= 'A' && c <= 'Z';
  // Below U+00AA only ASCII letters can qualify, so the Unicode lookup is saved for the rest;
  // digits never qualify.
  if (caps == 2) return c < 0xAA ? ascii_lower : is_lowercase(c);
  if (caps == 3) return c < 0xAA ? ascii_lower || ascii_upper : is_alphabetic(c);
  return false;
}

}  // namespace

bool has_real_small_caps(const Font& font) {
  ShapeParams params;
  params.script = kScriptLatin;
  const std::vector<ShapedGlyph> plain = shape_range("a", 0, 1, *font.face, params, 0);
  params.features.push_back({make_tag("smcp"), 1});
  const std::vector<ShapedGlyph> small = shape_range("a", 0, 1, *font.face, params, 0);
  // An unchanged glyph means the feature did nothing for the letter, and an empty result counts as
  // no small capitals.
  return !small.empty() && (plain.empty() || small.front().glyph != plain.front().glyph);
}

bool needs_synthetic_small_caps(const TextSpan& span, char32_t c, const FontRef& font, SmallCapsTable& table) {
  if (!font || !qualifies(span.caps, c)) return false;
  const auto key = std::make_pair(font->font_id, font->face_index);
  auto it = table.find(key);
  if (it == table.end()) it = table.emplace(key, has_real_small_caps(*font)).first;
  return !it->second;
}

}  // namespace text_layout
