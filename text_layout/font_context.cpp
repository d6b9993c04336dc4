/*
 * Turns text spans into font instances and remembers the results in the FontContext passed in.
 * query_font() picks the main font for a span, while find_fallback_font() picks a candidate that
 * covers one character, which instantiate_font() can then make into a font. Both ways of making a
 * font meet in instantiate_with_face(), so equal requests share one instance. The context's caches
 * are used here without a lock, so sharing a context between threads needs one outside.
 */
#include "text_layout/font_context.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "text_layout/variations.h"

namespace text_layout {

namespace {

// The result depends on the order of the calls, which suits axis settings because their order is
// fixed and equality compares them by position.
size_t mix(size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

constexpr size_t kMaxCandidates = 8;

// Compares whole ranges, not the value that would be used: a variable font from 100 to 900 is not
// equivalent to a static one at 400.
bool same_attributes(const FontRecord& a, const FontRecord& b) {
  return a.weight_min == b.weight_min && a.weight_max == b.weight_max && a.style == b.style &&
         a.width_min == b.width_min && a.width_max == b.width_max;
}

// Keeps the order of the entries, with a repeated family staying at its first place. Names must be
// installed as such, since no aliases are followed here, and ids outside the collection are
// dropped.
std::vector<uint32_t> families_of(const FontCollection& collection, std::span<const FamilyEntry> entries) {
  std::vector<uint32_t> list;
  const auto add = [&](uint32_t id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  };
  for (const FamilyEntry& entry : entries) {
    switch (entry.kind) {
      case FamilyEntry::Kind::Name:
        if (auto id = collection.family_by_name(entry.name)) add(*id);
        break;
      case FamilyEntry::Kind::Id:
        if (collection.family(entry.id)) add(entry.id);
        break;
      case FamilyEntry::Kind::Generic:
        for (uint32_t id : collection.generic_families(entry.generic)) add(id);
        break;
    }
  }
  return list;
}

FontRef instantiate_with_face(FontContext& context, const Candidate& candidate, uint16_t weight, FaceRef face) {
  const FontRecord& record = *candidate.record;
  const Synthesis& synthesis = candidate.synthesis;
  InstanceKey key;
  key.font_id = record.font_id;
  key.face_index = record.face_index;
  key.synthetic_bold = synthesis.bold ? 1 : 0;
  key.axis_settings = synthesis.axis_settings();
  // The weight counts only for fonts with axis settings, so a static font asked for at 400 and at
  // 450 shares one instance. The skew flag lies above the 16 bits of the weight, and a flag is
  // enough because synthesis_for() uses a single angle.
  key.variant = (synthesis.skew != 0 ? 0x10000u : 0u) + (key.axis_settings.empty() ? 0u : weight);
  if (auto it = context.instance_cache.find(key); it != context.instance_cache.end()) return it->second;

  if (!face) face = Face::load_file(record.path, record.face_index);
  if (!face) return nullptr;  // not cached: a later call reads the data again
  if (!key.axis_settings.empty()) {
    const TableBytes fvar = face->table(make_tag("fvar"));
    const TableBytes avar = face->table(make_tag("avar"));
    // The settings are in user units such as weight 700; fvar and avar supply what is needed to
    // normalize them for the face.
    face = face->with_coordinates(normalize_coordinates(fvar.bytes(), avar.bytes(), key.axis_settings));
  }
  const FamilyRecord* family = context.collection->family(record.family);
  std::optional<float> skew;
  if (synthesis.skew != 0) skew = float(synthesis.skew);
  FontRef font = make_font_instance(std::move(face), record.font_id, record.face_index,
                                    family ? family->name : std::string(), synthesis.bold, skew, key.axis_settings);
  // The key is moved from here, so its settings had to be passed to the instance first.
  context.instance_cache.emplace(std::move(key), font);
  return font;
}

}  // namespace

bool InstanceKey::operator==(const InstanceKey& other) const {
  if (font_id != other.font_id || face_index != other.face_index || synthetic_bold != other.synthetic_bold ||
      variant != other.variant || axis_settings.size() != other.axis_settings.size())
    return false;
  for (size_t i = 0; i < axis_settings.size(); ++i) {
    // Values compare by their bits to agree with InstanceKeyHash, which hashes the bits: 0.0 and
    // -0.0 are equal as floats but would hash differently.
    if (axis_settings[i].tag != other.axis_settings[i].tag ||
        std::bit_cast<uint32_t>(axis_settings[i].value) != std::bit_cast<uint32_t>(other.axis_settings[i].value))
      return false;
  }
  return true;
}

size_t StyleKeyHash::operator()(const StyleKey& key) const {
  size_t h = std::hash<std::string>()(key.family);
  return mix(h, (size_t(key.weight) << 24) | (size_t(key.style) << 16) | key.width);
}

size_t InstanceKeyHash::operator()(const InstanceKey& key) const {
  size_t h = mix(key.font_id, (size_t(key.face_index) << 32) | (size_t(key.synthetic_bold) << 31) | key.variant);
  for (const FontVariation& v : key.axis_settings) h = mix(h, (size_t(v.tag) << 32) | std::bit_cast<uint32_t>(v.value));
  return h;
}

size_t FallbackCacheKeyHash::operator()(const FallbackCacheKey& key) const {
  size_t h = key.language ? std::hash<std::string>()(*key.language) : 0x51;
  return mix(h, (size_t(key.character) << 32) | (size_t(key.weight) << 16) | (size_t(key.emoji) << 8) | key.style);
}

FontContext::FontContext() : FontContext(FontCollection::installed()) {}
// A null collection becomes the empty one, so the functions below can dereference it without a
// check.
FontContext::FontContext(FontCollectionRef fonts) : collection(fonts ? std::move(fonts) : FontCollection::empty()) {}

MatchAttributes match_attributes(const TextSpan& span) {
  MatchAttributes a;
  // Brings raw span values into the ranges of MatchAttributes: weight 0 becomes 1, anything above
  // 1000 becomes 1000, and width 75 becomes a stretch of 0.75. Bit 0 of the style asks for italic.
  a.weight = span.weight == 0 ? 1.0f : float(std::min<uint16_t>(span.weight, 1000));
  a.stretch = float(std::clamp<uint16_t>(span.width, 50, 200)) / 100.0f;
  a.italic = (span.style & 1) != 0;
  return a;
}

FontRef query_font(FontContext& context, const TextSpan& span) {
  StyleKey key{span.family, span.weight, span.style, span.width};
  if (auto it = context.style_cache.find(key); it != context.style_cache.end()) return it->second;

  const FontCollection& collection = *context.collection;
  std::vector<uint32_t> families;
  if (auto named = collection.resolve_family(span.family)) families.push_back(*named);
  // The sans-serif families follow the named one, so a family that does not resolve still leads to
  // a font where any of them is installed.
  for (uint32_t id : collection.generic_families(GenericFamily::SansSerif)) {
    if (std::find(families.begin(), families.end(), id) == families.end()) families.push_back(id);
  }

  const MatchAttributes attributes = match_attributes(span);
  std::vector<Candidate> candidates;
  for (uint32_t family : families) {
    for (Candidate& candidate : collection.match_family(family, attributes)) {
      if (candidates.size() == kMaxCandidates) break;
      candidates.push_back(std::move(candidate));
    }
    // The break above leaves just the inner loop, so the limit is tested again to stop taking
    // further families.
    if (candidates.size() == kMaxCandidates) break;
  }
  if (candidates.empty()) {
    // The failure is remembered too, so the same span does not repeat the search.
    context.style_cache.emplace(std::move(key), nullptr);
    return nullptr;
  }

  // Among the candidates equivalent to the best one (one face installed twice,
  // say) the one with more glyphs wins, the later one on a tie.
  const FontRecord& reference = *candidates.front().record;
  size_t kept = 0;
  FaceRef kept_face;
  size_t equivalent = 0;
  // Counts the equivalents first, because comparing glyph counts means loading each face. With a
  // single one, kept stays 0 and the null kept_face leaves the loading to instantiate_with_face().
  for (const Candidate& c : candidates) {
    if (c.record->family == reference.family && same_attributes(*c.record, reference)) ++equivalent;
  }
  if (equivalent > 1) {
    uint32_t most = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
      const FontRecord& r = *candidates[i].record;
      if (r.family != reference.family || !same_attributes(r, reference)) continue;
      FaceRef face = Face::load_file(r.path, r.face_index);
      const uint32_t count = face ? face->glyph_count() : 0;
      // Glyph counts of 900, 1200 and 1200 keep the third candidate. A face that fails to load
      // counts as 0, and the winner's face is kept so that it need not be loaded again.
      if (i == 0 || count >= most) {
        most = count;
        kept = i;
        kept_face = std::move(face);
      }
    }
  }

  FontRef font = instantiate_with_face(context, candidates[kept], span.weight, std::move(kept_face));
  context.style_cache.emplace(std::move(key), font);
  return font;
}

std::optional<Candidate> find_fallback_font(FontContext& context, std::span<const FamilyEntry> entries,
                                            const TextSpan& span, char32_t c) {
  const FontCollection& collection = *context.collection;
  const MatchAttributes attributes = match_attributes(span);
  // Family order outranks closeness to the attributes: any covering font of an earlier family is
  // taken before a better match in a later one.
  for (uint32_t family : families_of(collection, entries)) {
    for (Candidate& candidate : collection.match_family(family, attributes)) {
      if (font_covers_char(candidate, c)) return std::move(candidate);
    }
  }
  return std::nullopt;
}

bool font_covers_char(const Candidate& candidate, char32_t c) {
  const FcCharSet* charset = candidate.record ? candidate.record->charset : nullptr;
  if (!charset) return false;
  auto* set = const_cast<FcCharSet*>(charset);
  if (FcCharSetHasChar(set, FcChar32(c))) return true;
  // Symbol fonts often map their glyphs at 0xF000 plus the character code, so 'A' (0x41) is also
  // looked up as 0xF041.
  return candidate.record->symbol && c < 256 && FcCharSetHasChar(set, FcChar32(0xF000 + c));
}

const FontRef* fallback_cache_get(const FontContext& context, const FallbackCacheKey& key) {
  // A null pointer means there is no entry, which the caller can tell from an entry that holds a
  // null font. The pointer leads into the cache itself and is good only while the entry stays
  // there.
  const auto it = context.fallback_cache.find(key);
  return it == context.fallback_cache.end() ? nullptr : &it->second;
}

FontRef instantiate_font(FontContext& context, const Candidate& candidate, uint16_t weight) {
  if (!candidate.record) return nullptr;
  // The weight goes into the cache key alone; the axis values come from the candidate's synthesis.
  // Passing no face means the file is loaded only when the instance is not cached.
  return instantiate_with_face(context, candidate, weight, nullptr);
}

}  // namespace text_layout
