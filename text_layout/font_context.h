#pragma once
// FontContext: the per-job font state — the font collection and the caches
// that make every repeated style, font instance and fallback decision one hash
// lookup. A job makes one, passes it to every layout call and drops it at the
// end; one thread uses it at a time and nothing in it is locked.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text_layout/font.h"
#include "text_layout/font_collection.h"

namespace text_layout {

struct StyleKey {
  std::string family;  // compared byte for byte
  uint16_t weight = 0;
  uint8_t style = 0;
  uint16_t width = 0;
  bool operator==(const StyleKey&) const = default;
};

struct InstanceKey {
  uint64_t font_id = 0;
  uint32_t face_index = 0;
  uint8_t synthetic_bold = 0;
  uint32_t variant = 0;  // 0x10000 for a synthetic slant, plus the weight when axes are set
  // The axis values themselves: two widths or styles of one variable font at
  // one weight are two instances.
  std::vector<FontVariation> axis_settings;
  bool operator==(const InstanceKey& other) const;
};

struct FallbackCacheKey {
  std::optional<std::string> language;
  char32_t character = 0;
  uint16_t weight = 0;
  bool emoji = false;
  uint8_t style = 0;
  bool operator==(const FallbackCacheKey&) const = default;
};

struct StyleKeyHash {
  size_t operator()(const StyleKey& key) const;
};
struct InstanceKeyHash {
  size_t operator()(const InstanceKey& key) const;
};
struct FallbackCacheKeyHash {
  size_t operator()(const FallbackCacheKey& key) const;
};

struct FontContext {
  // A context over the installed fonts.
  FontContext();
  explicit FontContext(FontCollectionRef fonts);

  FontCollectionRef collection;
  // A null font records that the search found none.
  std::unordered_map<StyleKey, FontRef, StyleKeyHash> style_cache;
  std::unordered_map<InstanceKey, FontRef, InstanceKeyHash> instance_cache;
  std::unordered_map<FallbackCacheKey, FontRef, FallbackCacheKeyHash> fallback_cache;
};

// The attributes a span asks the matching for: weight 0 as 1 and at most
// 1000, width clamped to 50..200 percent, italic when bit 0 of style is set.
MatchAttributes match_attributes(const TextSpan& span);

// A family list entry of a fallback search.
struct FamilyEntry {
  enum class Kind : uint8_t { Name, Id, Generic };
  Kind kind = Kind::Name;
  std::string_view name;
  uint32_t id = 0;
  GenericFamily generic = GenericFamily::SansSerif;

  static FamilyEntry named(std::string_view n) { return {Kind::Name, n, 0, {}}; }
  static FamilyEntry family(uint32_t family_id) { return {Kind::Id, {}, family_id, {}}; }
  static FamilyEntry of_generic(GenericFamily g) { return {Kind::Generic, {}, 0, g}; }
};

// The font for a span's family, weight, width and style (none when the
// collection has nothing), cached per style.
FontRef query_font(FontContext& context, const TextSpan& span);

// The first font of the listed families whose character map covers c.
std::optional<Candidate> find_fallback_font(FontContext& context, std::span<const FamilyEntry> families,
                                            const TextSpan& span, char32_t c);

// Whether the candidate's character map covers c, from the collection's
// description of it; no face is read.
bool font_covers_char(const Candidate& candidate, char32_t c);

// The cached fallback decision, or null when the key is absent (a present
// entry may itself hold no font).
const FontRef* fallback_cache_get(const FontContext& context, const FallbackCacheKey& key);

// Turns a matched font into a Font with its synthesis, cached per instance;
// none (and nothing cached) when the reader refuses the font's data.
FontRef instantiate_font(FontContext& context, const Candidate& candidate, uint16_t weight);

}  // namespace text_layout
