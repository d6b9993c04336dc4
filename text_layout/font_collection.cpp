/*
 * Indexes the fonts Fontconfig lists and answers lookups against that index: a name or script
 * leads to family ids, and a family id leads to its fonts ranked for a set of attributes. load()
 * fills the index once, and its order matters: records and first names come before second names,
 * and the generic lists need the finished name table. Families and fonts refer to one another by
 * position in families_ and fonts_, so neither may be reordered after loading. Records borrow
 * their character sets from set_, which therefore lives as long as the collection. The query
 * methods are const and change nothing but the script memo, which has its own lock.
 */
#include "text_layout/font_collection.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "text_layout/face.h"

namespace text_layout {

namespace {

// The order must match the enumerators of GenericFamily: load() fills generic_[g] from entry g,
// and generic_families() indexes the same array by enumerator.
constexpr std::array<const char*, kGenericFamilyCount> kGenericNames = {
    "serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui", "emoji", "math"};

// Family names compare as Fontconfig compares them: without letter case and spaces.
std::string fold_name(std::string_view name) {
  // Folds ASCII letters and drops the space character, so "DejaVu Sans" becomes "dejavusans".
  // Bytes of multi-byte UTF-8 characters pass through as they are, as do hyphens and tabs.
  std::string folded;
  folded.reserve(name.size());
  for (char ch : name) {
    if (ch == ' ') continue;
    folded.push_back(ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch);
  }
  return folded;
}

// A 64-bit FNV-1a hash of the path's bytes. It depends on the path alone, so the faces of one file
// share it and need face_index beside it to be told apart. The cast to uint8_t keeps bytes above
// 127 from being sign-extended into the high bits.
uint64_t path_id(std::string_view path) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char ch : path) {
    h ^= uint8_t(ch);
    h *= 0x100000001b3ull;
  }
  return h;
}

// A path cannot contain a NUL, so the separator keeps keys distinct: without it, "a1" with index 2
// and "a" with index 12 would both read "a12".
std::string file_key(std::string_view path, uint32_t index) {
  std::string key(path);
  key.push_back('\0');
  key += std::to_string(index);
  return key;
}

// The family values Fontconfig's substitution gives for a family name.
std::vector<std::string> substituted_families(FcConfig* config, std::string_view name) {
  // Substitution edits the pattern in place, and the family values are then read by position until
  // there is none left. The strings belong to the pattern, so they are copied before it is
  // destroyed. The name is copied first because a string_view need not end in a NUL.
  std::vector<std::string> families;
  FcPattern* pattern = FcPatternCreate();
  const std::string owned(name);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(owned.c_str()));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    families.emplace_back(reinterpret_cast<const char*>(value));
  }
  FcPatternDestroy(pattern);
  return families;
}

// Fontconfig's slants rise from roman (0) through italic (100) to oblique (110), so the highest
// threshold is tested first.
FontStyleKind style_of(int slant) {
  if (slant >= FC_SLANT_OBLIQUE) return FontStyleKind::Oblique;
  if (slant >= FC_SLANT_ITALIC) return FontStyleKind::Italic;
  return FontStyleKind::Normal;
}

// A property that is a number or, for a variable font, a range.
bool range_of(FcPattern* pattern, const char* object, double& lo, double& hi) {
  // A plain number gives lo == hi, so callers can treat static and variable fonts alike. A missing
  // property or another type returns false, and the caller then keeps the record's defaults.
  FcValue value;
  if (FcPatternGet(pattern, object, 0, &value) != FcResultMatch) return false;
  if (value.type == FcTypeRange) return FcRangeGetDouble(value.u.r, &lo, &hi);
  if (value.type == FcTypeInteger) {
    lo = hi = value.u.i;
    return true;
  }
  if (value.type == FcTypeDouble) {
    lo = hi = value.u.d;
    return true;
  }
  return false;
}

const AxisRange* find_axis(const FontRecord& record, std::string_view tag) {
  for (const AxisRange& axis : record.axes) {
    if (axis.tag == make_tag(tag)) return &axis;
  }
  return nullptr;
}

// Distances in the order CSS font matching prefers values (smaller is better).
float stretch_distance(const FontRecord& f, float wanted) {
  // Zero inside the font's range, otherwise measured from the nearer edge. The 1000 puts the less
  // preferred side behind the preferred one: for a wanted 75, a font at 50 scores 25 and one at
  // 100 scores 1025. Up to 100 the narrower side is preferred, above it the wider.
  if (wanted >= f.width_min && wanted <= f.width_max) return 0;
  const float v = wanted < f.width_min ? f.width_min : f.width_max;
  if (wanted <= 100) return v < wanted ? wanted - v : 1000 + (v - wanted);
  return v > wanted ? v - wanted : 1000 + (wanted - v);
}

// When italic is wanted, an upright font with an "ital" or "slnt" axis is scored as if it were
// italic or oblique, since synthesis_for() can set that axis. Otherwise an upright request ranks
// normal, oblique, italic, and an italic one ranks italic, oblique, normal.
int style_distance(const FontRecord& f, bool italic) {
  FontStyleKind kind = f.style;
  if (italic && kind == FontStyleKind::Normal) {
    if (find_axis(f, "ital")) kind = FontStyleKind::Italic;
    else if (find_axis(f, "slnt")) kind = FontStyleKind::Oblique;
  }
  if (italic) return kind == FontStyleKind::Italic ? 0 : kind == FontStyleKind::Oblique ? 1 : 2;
  return kind == FontStyleKind::Normal ? 0 : kind == FontStyleKind::Oblique ? 1 : 2;
}

float weight_distance(const FontRecord& f, float wanted) {
  if (wanted >= f.weight_min && wanted <= f.weight_max) return 0;
  const float v = wanted < f.weight_min ? f.weight_min : f.weight_max;
  // Three tiers for the middle weights: up to 500 first, then lighter, then heavier than 500. For
  // a wanted 400, a font at 500 scores 100, one at 300 scores 1100 and one at 700 scores 2300.
  if (wanted >= 400 && wanted <= 500) {
    if (v > wanted && v <= 500) return v - wanted;
    if (v < wanted) return 1000 + (wanted - v);
    return 2000 + (v - wanted);
  }
  if (wanted < 400) return v < wanted ? wanted - v : 1000 + (v - wanted);
  return v > wanted ? v - wanted : 1000 + (wanted - v);
}

// An axis the font has gets a value even when the request equals its default, clamped to the axis
// range because the request may lie outside it. "wdth" is in percent, hence the factor of 100.
Synthesis synthesis_for(const FontRecord& f, const MatchAttributes& a) {
  Synthesis s;
  if (const AxisRange* axis = find_axis(f, "wdth")) s.width = std::clamp(a.stretch * 100, axis->min, axis->max);
  if (const AxisRange* axis = find_axis(f, "wght")) s.weight = std::clamp(a.weight, axis->min, axis->max);
  // An upright font is slanted by the best means it has: the "ital" axis, then "slnt", then a
  // synthetic skew. Negative "slnt" values lean to the right, and an axis that runs from -10 to 0
  // yields -10 here.
  if (a.italic && f.style == FontStyleKind::Normal) {
    if (find_axis(f, "ital")) {
      s.italic = true;
    } else if (const AxisRange* axis = find_axis(f, "slnt")) {
      s.slant = std::clamp(-14.0f, axis->min, axis->max);
    } else {
      s.skew = 14;
    }
  }
  // Emboldening applies when the request is bold and the font's heaviest weight is not. A request
  // for 700 emboldens a font fixed at 400, while a variable font reaching 900 gets there through
  // "wght" alone.
  s.bold = a.weight >= 600 && f.weight_max < 600;
  return s;
}

// The bytes handed to read_axes() belong to the fvar blob, so the blob is released after the axes
// are read. A file that cannot be opened gives no axes, and a face without the table passes an
// empty view.
std::vector<AxisRange> read_file_axes(const std::string& path, uint32_t index) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) return {};
  hb_face_t* face = hb_face_create(blob, index);
  hb_blob_t* fvar = hb_face_reference_table(face, HB_TAG('f', 'v', 'a', 'r'));
  unsigned length = 0;
  const char* data = hb_blob_get_data(fvar, &length);
  std::vector<AxisRange> axes = read_axes(std::string_view(data ? data : "", data ? length : 0));
  hb_blob_destroy(fvar);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return axes;
}

}  // namespace

// Synthetic bold and skew are not axis values and stay out of the list. A font without axes gives
// an empty list, which instantiate_with_face() takes as a face to be used without coordinates.
std::vector<FontVariation> Synthesis::axis_settings() const {
  std::vector<FontVariation> settings;
  if (width) settings.push_back({make_tag("wdth"), *width});
  if (weight) settings.push_back({make_tag("wght"), *weight});
  if (italic) {
    settings.push_back({make_tag("ital"), 1.0f});
  } else if (slant) {
    settings.push_back({make_tag("slnt"), *slant});
  }
  return settings;
}

FontCollection::FontCollection() = default;

FontCollection::~FontCollection() {
  // The charset pointers in the records end with this set, so whoever keeps a record or Candidate
  // must also keep a reference to the collection. Both members are null in a collection that was
  // never loaded.
  if (set_) FcFontSetDestroy(set_);
  if (config_) FcConfigDestroy(config_);
}

FontCollectionRef FontCollection::empty() {
  static const FontCollectionRef none = std::make_shared<const FontCollection>();
  return none;
}

// load() stores the configuration before doing anything else, so the destructor releases it
// however much of the loading succeeds. The object is mutable here and becomes const on return.
FontCollectionRef FontCollection::build() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return nullptr;
  auto built = std::make_shared<FontCollection>();
  built->load(config);
  return built;
}

FontCollectionRef FontCollection::installed() {
  static std::mutex lock;
  static FontCollectionRef current;
  static std::chrono::steady_clock::time_point checked;
  std::lock_guard<std::mutex> guard(lock);
  // Whether fonts were added or removed is a walk over every font folder:
  // asked at most every few seconds.
  const auto now = std::chrono::steady_clock::now();
  // The lock is held while building, so concurrent callers wait instead of building twice. If a
  // rebuild fails, the previous collection stays in use; if the first build fails, the caller gets
  // the empty one and the next call tries again. Holders of an older collection keep it alive
  // through their own reference.
  if (!current || (now - checked > std::chrono::seconds(5) && !FcConfigUptoDate(current->config_))) {
    if (FontCollectionRef built = build()) current = std::move(built);
  }
  // The time moves on only once the interval has passed. If each call reset it, calls arriving
  // less than five seconds apart would put off the check for good.
  if (current && now - checked > std::chrono::seconds(5)) checked = now;
  return current ? current : empty();
}

void FontCollection::load(FcConfig* config) {
  config_ = config;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_CHARSET,
                                          FC_VARIABLE, FC_SYMBOL, FC_FONTFORMAT, nullptr);
  set_ = FcFontList(config, all, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  if (!set_) return;

  // A variable font is listed three ways: whole, at its default instance and
  // at each named instance; the whole font reaches all of them through its axes.
  std::unordered_map<std::string, bool> variable_faces;
  // A pass of its own, because the default instance may be listed before the whole variable font
  // it duplicates.
  for (int i = 0; i < set_->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    FcBool variable = FcFalse;
    if (FcPatternGetString(set_->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(set_->fonts[i], FC_INDEX, 0, &index);
    FcPatternGetBool(set_->fonts[i], FC_VARIABLE, 0, &variable);
    if (variable) variable_faces[file_key(reinterpret_cast<const char*>(file), uint32_t(index))] = true;
  }

  std::vector<std::vector<std::string>> other_names;
  for (int i = 0; i < set_->nfont; ++i) {
    FcPattern* p = set_->fonts[i];
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    FcBool variable = FcFalse;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch)
      continue;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    FcPatternGetBool(p, FC_VARIABLE, 0, &variable);
    // The upper 16 bits of the index number a named instance: 0x10000 is the first one of face 0.
    // The default instance has the same plain index as the whole font, so the next test drops it
    // by its key.
    if (index < 0 || (index >> 16) != 0) continue;
    if (!variable && variable_faces.count(file_key(reinterpret_cast<const char*>(file), uint32_t(index)))) continue;
    // Outline formats only: the bitmap formats never give a face.
    if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) == FcResultMatch) {
      const std::string_view f(reinterpret_cast<const char*>(format));
      if (f != "TrueType" && f != "CFF" && f != "Type 1" && f != "CID Type 1") continue;
    }

    FontRecord record;
    record.path = reinterpret_cast<const char*>(file);
    record.face_index = uint32_t(index);
    record.font_id = path_id(record.path);
    double lo = 0, hi = 0;
    // Fontconfig has its own weight scale, on which regular is 80 and bold is 200; these become
    // 400 and 700. Both ends are converted, so a range stays a range.
    if (range_of(p, FC_WEIGHT, lo, hi)) {
      record.weight_min = float(FcWeightToOpenTypeDouble(lo));
      record.weight_max = float(FcWeightToOpenTypeDouble(hi));
    }
    if (range_of(p, FC_WIDTH, lo, hi)) record.width_min = float(lo), record.width_max = float(hi);
    int slant = 0;
    if (FcPatternGetInteger(p, FC_SLANT, 0, &slant) == FcResultMatch) record.style = style_of(slant);
    FcBool flag = FcFalse;
    if (FcPatternGetBool(p, FC_SYMBOL, 0, &flag) == FcResultMatch) record.symbol = flag;
    FcCharSet* charset = nullptr;
    // Borrowed from the pattern, not copied, which is why set_ is kept after loading.
    if (FcPatternGetCharSet(p, FC_CHARSET, 0, &charset) == FcResultMatch) record.charset = charset;
    if (variable) record.axes = read_file_axes(record.path, record.face_index);

    const std::string name(reinterpret_cast<const char*>(family));
    // The id offered is the position the new family takes in the push_back below. For a name
    // already known, its existing id is kept, and so is the spelling that came first.
    auto [it, added] = family_names_.try_emplace(fold_name(name), uint32_t(families_.size()));
    if (added) families_.push_back({name, {}});
    record.family = it->second;
    record.index_in_family = uint32_t(families_[record.family].fonts.size());
    families_[record.family].fonts.push_back(uint32_t(fonts_.size()));
    // Of two listings with the same path and index, the first keeps the key, though both become
    // records. The sizes read here and above are the position the record gets, so it has to be
    // appended last.
    font_by_file_.emplace(file_key(record.path, record.face_index), uint32_t(fonts_.size()));
    fonts_.push_back(std::move(record));

    std::vector<std::string> others;
    for (int k = 1; FcPatternGetString(p, FC_FAMILY, k, &family) == FcResultMatch; ++k) {
      others.emplace_back(reinterpret_cast<const char*>(family));
    }
    // Added for each record, even when empty, so that other_names[i] belongs to fonts_[i].
    other_names.push_back(std::move(others));
  }
  // Second family names (legacy and localised ones) find the family of the
  // first font that carries them, unless a family has that name itself.
  for (size_t i = 0; i < other_names.size(); ++i) {
    for (const std::string& name : other_names[i]) family_names_.try_emplace(fold_name(name), fonts_[i].family);
  }

  for (size_t g = 0; g < kGenericFamilyCount; ++g) {
    const std::string generic = kGenericNames[g];
    std::vector<uint32_t>& list = generic_[g];
    for (const std::string& name : substituted_families(config, generic)) {
      // The preferred families stand before the generic's own name, so reading stops there. From
      // "A, B, serif, C" with B not installed, the list for serif gets A alone.
      if (fold_name(name) == fold_name(generic)) break;
      const auto id = family_by_name(name);
      if (id && std::find(list.begin(), list.end(), *id) == list.end()) list.push_back(*id);
    }
  }
  // Probes with a name meant to match nothing. With that name dropped from the front, what is left
  // is the ending that resolve_family() strips from other chains.
  default_chain_ = substituted_families(config, "lumenfold no such family");
  if (!default_chain_.empty()) default_chain_.erase(default_chain_.begin());
}

std::optional<uint32_t> FontCollection::family_by_name(std::string_view name) const {
  const auto it = family_names_.find(fold_name(name));
  if (it == family_names_.end()) return std::nullopt;
  return it->second;
}

std::optional<uint32_t> FontCollection::resolve_family(std::string_view name) const {
  if (auto id = family_by_name(name)) return id;
  if (!config_) return std::nullopt;
  const std::vector<std::string> chain = substituted_families(config_, name);
  // The chain ends in the generic fallback an unknown name gets too; the
  // aliases stand between the name itself (first) and that shared end.
  size_t end = chain.size();
  // Compares both chains from the back. With the chain "X, Alias, D1, D2" and the default "D1,
  // D2", end drops from 4 to 2 and Alias alone is tried. It stops at 1 because the first entry is
  // the name itself, which was looked up above.
  for (size_t k = default_chain_.size(); end > 1 && k > 0 && chain[end - 1] == default_chain_[k - 1]; --k) --end;
  for (size_t i = 1; i < end; ++i) {
    if (auto id = family_by_name(chain[i])) return id;
  }
  return std::nullopt;
}

std::vector<uint32_t> FontCollection::script_families(uint32_t script, const std::optional<std::string>& language) const {
  if (!config_ || !set_) return {};
  const char name[5] = {char(script >> 24), char(script >> 16), char(script >> 8), char(script), 0};
  std::optional<std::string> lang = language ? fontconfig_language(*language) : std::nullopt;
  // The tag unpacks from its high byte, so 0x41726162 reads "Arab", and with language "ar" the key
  // is "Arab|ar". A language that does not parse shares the key of no language.
  const std::string key = std::string(name) + "|" + lang.value_or("");
  {
    std::lock_guard<std::mutex> guard(memo_lock_);
    if (auto it = script_memo_.find(key); it != script_memo_.end()) return it->second;
  }

  std::vector<uint32_t> families;
  const int code = u_getPropertyValueEnum(UCHAR_SCRIPT, name);
  UChar sample[8];
  UErrorCode error = U_ZERO_ERROR;
  // An unknown script has a negative code and leaves the length at 0. The list then stays empty,
  // and that result is remembered too.
  const int32_t length = code >= 0 ? uscript_getSampleString(UScriptCode(code), sample, 8, &error) : 0;
  if (U_SUCCESS(error) && length > 0) {
    UChar32 c;
    int32_t at = 0;
    // Reads a whole code point, so a sample outside the basic plane is not cut to half a surrogate
    // pair.
    U16_NEXT(sample, at, length, c);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // A language of its own keeps the order free of the user's locale.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang ? lang->c_str() : "und"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, FcChar32(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // Sorting expects a pattern that has been through both substitutions above. It runs untrimmed,
    // so the list also holds fonts without the character, which the loop filters out.
    FcFontSet* sorted = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
      // Leads back to the collection's own records; whatever load() left out, such as named
      // instances, is not found and is skipped. A family takes the place of its first covering
      // font.
      const auto it = font_by_file_.find(file_key(reinterpret_cast<const char*>(file), uint32_t(index)));
      if (it == font_by_file_.end()) continue;
      const FontRecord& record = fonts_[it->second];
      if (!record.charset || !FcCharSetHasChar(record.charset, FcChar32(c))) continue;
      if (std::find(families.begin(), families.end(), record.family) == families.end()) {
        families.push_back(record.family);
      }
    }
    if (sorted) FcFontSetDestroy(sorted);
  }
  std::lock_guard<std::mutex> guard(memo_lock_);
  // The lock was free during the search, so another thread may have stored this key meanwhile. Its
  // list is then kept and returned, and callers get a copy either way.
  return script_memo_.try_emplace(key, std::move(families)).first->second;
}

std::vector<Candidate> FontCollection::match_family(uint32_t family, const MatchAttributes& attributes) const {
  std::vector<Candidate> ranked;
  const FamilyRecord* record = this->family(family);
  if (!record) return ranked;
  struct Scored {
    float stretch;
    int style;
    float weight;
    uint32_t font;
  };
  std::vector<Scored> scored;
  scored.reserve(record->fonts.size());
  for (uint32_t id : record->fonts) {
    const FontRecord& f = fonts_[id];
    scored.push_back({stretch_distance(f, attributes.stretch * 100), style_distance(f, attributes.italic),
                      weight_distance(f, attributes.weight), id});
  }
  // Style decides only between equal stretch distances, and weight only between equal styles. The
  // stable sort leaves full ties in listing order, so the ranking is repeatable.
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    if (a.stretch != b.stretch) return a.stretch < b.stretch;
    if (a.style != b.style) return a.style < b.style;
    return a.weight < b.weight;
  });
  ranked.reserve(scored.size());
  for (const Scored& s : scored) ranked.push_back({&fonts_[s.font], synthesis_for(fonts_[s.font], attributes)});
  return ranked;
}

std::optional<std::string> fontconfig_language(std::string_view bcp47) {
  if (bcp47.empty() || bcp47.size() > 100) return std::nullopt;
  std::string tag(bcp47);
  std::replace(tag.begin(), tag.end(), '_', '-');
  char locale[160];
  int32_t parsed = 0;
  UErrorCode error = U_ZERO_ERROR;
  uloc_forLanguageTag(tag.c_str(), locale, sizeof locale, &parsed, &error);
  // ICU stops at the first malformed subtag without reporting a failure, so the parsed length has
  // to equal the whole tag.
  if (U_FAILURE(error) || parsed != int32_t(tag.size())) return std::nullopt;
  char language[16], script[16], country[16];
  error = U_ZERO_ERROR;
  uloc_getLanguage(locale, language, sizeof language, &error);
  uloc_getScript(locale, script, sizeof script, &error);
  uloc_getCountry(locale, country, sizeof country, &error);
  if (U_FAILURE(error) || language[0] == 0) return std::nullopt;
  std::string result = language;
  std::string region = country;
  // Chinese without a region is told apart by script: "zh-Hant" gives "zh-tw" and plain "zh" gives
  // "zh-cn", while "zh-Hant-HK" keeps its region and gives "zh-hk". For other languages the script
  // is dropped, so "sr-Latn" gives "sr".
  if (region.empty() && result == "zh") region = std::strcmp(script, "Hant") == 0 ? "tw" : "cn";
  if (!region.empty()) {
    for (char& ch : region) ch = char(std::tolower(uint8_t(ch)));
    result += "-" + region;
  }
  return result;
}

}  // namespace text_layout
