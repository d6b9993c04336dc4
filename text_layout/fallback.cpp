/*
 * Chooses the font that draws a grapheme cluster. The span's own font wins if it can serve;
 * otherwise the cache is asked, and only then are families searched, from the most specific list
 * to the most general. Clusters count as emoji or as text, and that choice decides both what the
 * span's font must offer and which families are tried first.
 */
#include "text_layout/fallback.h"

#include <array>

#include "text_layout/unicode.h"

namespace text_layout {

namespace {

// Searched last, in this order; names that are not installed are skipped.
const std::array<FamilyEntry, 17> kLastResort = {
    FamilyEntry::of_generic(GenericFamily::SansSerif),
    FamilyEntry::of_generic(GenericFamily::SystemUi),
    FamilyEntry::of_generic(GenericFamily::Serif),
    FamilyEntry::of_generic(GenericFamily::Emoji),
    FamilyEntry::of_generic(GenericFamily::Math),
    FamilyEntry::of_generic(GenericFamily::Monospace),
    FamilyEntry::named("Apple Symbols"),
    FamilyEntry::named("Segoe UI Symbol"),
    FamilyEntry::named("Segoe UI Historic"),
    FamilyEntry::named("Arial Unicode MS"),
    FamilyEntry::named("Noto Sans Symbols"),
    FamilyEntry::named("Noto Sans Symbols 2"),
    FamilyEntry::named("Noto Sans Math"),
    FamilyEntry::named("DejaVu Sans"),
    FamilyEntry::named("STIX Two Text"),
    FamilyEntry::named("Cambria Math"),
    FamilyEntry::named("LastResort"),
};

// Tried ahead of the script's families, for emoji clusters only.
const std::array<FamilyEntry, 1> kEmojiFamilies = {FamilyEntry::of_generic(GenericFamily::Emoji)};

// Steps by the length each decoding reports, so the comparison is made on whole characters.
bool contains(std::string_view cluster, char32_t wanted) {
  for (size_t i = 0, n = 0; i < cluster.size(); i += n) {
    if (decode_utf8(cluster, i, &n) == wanted) return true;
  }
  return false;
}

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// An emoji cluster that no emoji font covers goes on through the text lists. For a character with
// a script of its own, that script's families in the span's language come first, then the Han
// families without a language; neutral characters go straight to the last resort.
std::optional<Candidate> search(FontContext& context, const TextSpan& span, char32_t c, bool emoji) {
  if (emoji) {
    if (auto found = find_fallback_font(context, kEmojiFamilies, span, c)) return found;
  }
  const uint32_t script = script_tag(c);
  if (!is_neutral_script(script)) {
    std::vector<FamilyEntry> list;
    for (uint32_t id : context.collection->script_families(script, span.language)) list.push_back(FamilyEntry::family(id));
    for (uint32_t id : context.collection->script_families(kScriptHan, std::nullopt)) list.push_back(FamilyEntry::family(id));
    if (auto found = find_fallback_font(context, list, span, c)) return found;
  }
  return find_fallback_font(context, kLastResort, span, c);
}

}  // namespace

bool is_emoji_cluster(std::string_view cluster, char32_t c) {
  // The gap holds enclosed letters and digits, which are text unless a selector follows. Regional
  // indicators start at U+1F1E6, so flags still count as emoji.
  if (in(c, 0x1F000, 0x1FAFF) && !in(c, 0x1F100, 0x1F1E5)) return true;
  if (contains(cluster, 0xFE0F) || contains(cluster, 0x20E3)) return true;
  const bool pictograph = in(c, 0x2190, 0x21FF) || in(c, 0x2300, 0x23FF) || in(c, 0x2600, 0x27BF) ||
                          in(c, 0x2B00, 0x2BFF) || in(c, 0x1F000, 0x1FAFF);
  // The joiner also appears in ordinary text, as in Indic scripts, so it counts only after a
  // pictograph: U+2764 with a joiner is emoji, a letter with one is not.
  return pictograph && contains(cluster, 0x200D);
}

bool is_blank_or_control(char32_t c) {
  if (c <= 0x1F || in(c, 0x7F, 0x9F)) return true;
  switch (c) {
    case 0xAD:
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2028:
    case 0x2029:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x80 ? is_white_space(c) : c == ' ';
  }
}

// The result is null only when span_font is null and no fallback is found.
FontRef font_for_cluster(FontContext& context, const TextSpan& span, const FontRef& span_font,
                         std::string_view cluster, char32_t c) {
  const bool emoji = is_emoji_cluster(cluster, c);
  if (span_font) {
    // An emoji needs colour glyphs as well as a mapping, so a text font with a plain outline for
    // it is passed over. Blank characters need no mapping, which keeps them from switching fonts
    // in mid-text.
    const bool usable = emoji ? span_font->has_colour_glyphs && font_maps_char(*span_font, c)
                              : font_maps_char(*span_font, c) || is_blank_or_control(c);
    if (usable) return span_font;
  }

  // The emoji flag is part of the key because the same character can occur as text and as emoji,
  // with different fonts.
  FallbackCacheKey key{span.language, c, span.weight, emoji, span.style};
  // A cached null records a search that found nothing and leads back to the span's font.
  if (const FontRef* cached = fallback_cache_get(context, key)) return *cached ? *cached : span_font;

  FontRef found;
  if (auto candidate = search(context, span, c, emoji)) found = instantiate_font(context, *candidate, span.weight);
  // Failures are stored too, so a character that no font covers is searched for once per key.
  context.fallback_cache.emplace(std::move(key), found);
  return found ? found : span_font;
}

}  // namespace text_layout
