#pragma once
// The font collection and font-fallback service over Fontconfig: the installed
// fonts grouped into families, family names resolved through Fontconfig's
// aliases, generic families through its substitution, script fallback by
// language and character coverage, and the ranking of a family's fonts against
// the attributes a span asks for, with the synthesis (variable-axis values,
// synthetic bold and oblique) that brings the chosen font closer to them.
//
// A collection is immutable once built and shared by every FontContext made
// from it; only its memo of script fallback lists changes, under a lock.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text_layout/variations.h"

struct _FcConfig;
struct _FcFontSet;
struct _FcCharSet;

namespace text_layout {

enum class GenericFamily : uint8_t { Serif, SansSerif, Monospace, Cursive, Fantasy, SystemUi, Emoji, Math };
inline constexpr size_t kGenericFamilyCount = 8;

enum class FontStyleKind : uint8_t { Normal, Italic, Oblique };

// The attributes a span asks for.
struct MatchAttributes {
  float weight = 400;    // 1..1000
  float stretch = 1.0f;  // 0.5..2.0
  bool italic = false;
};

// What the matching adds to the chosen font to reach the attributes.
struct Synthesis {
  std::optional<float> width;   // "wdth" axis value
  std::optional<float> weight;  // "wght" axis value
  bool italic = false;          // "ital" axis at 1
  std::optional<float> slant;   // "slnt" axis value
  bool bold = false;            // synthetic emboldening
  int8_t skew = 0;              // synthetic oblique in degrees, 0 for none

  // The axis settings in order: wdth, wght, then ital or slnt.
  std::vector<FontVariation> axis_settings() const;
};

// One face as Fontconfig lists it.
struct FontRecord {
  std::string path;
  uint32_t face_index = 0;
  uint64_t font_id = 0;        // identity of the file's data
  uint32_t family = 0;
  uint32_t index_in_family = 0;
  float weight_min = 400, weight_max = 400;  // OpenType weights; a range for a variable font
  float width_min = 100, width_max = 100;    // percent
  FontStyleKind style = FontStyleKind::Normal;
  bool symbol = false;
  const _FcCharSet* charset = nullptr;       // owned by the collection
  std::vector<AxisRange> axes;               // variable fonts only
};

struct FamilyRecord {
  std::string name;
  std::vector<uint32_t> fonts;  // record indices
};

// One font as the matching yields it for a family and attributes.
struct Candidate {
  const FontRecord* record = nullptr;
  Synthesis synthesis;
};

class FontCollection;
using FontCollectionRef = std::shared_ptr<const FontCollection>;

class FontCollection {
 public:
  // The installed fonts of the default Fontconfig configuration (which honours
  // FONTCONFIG_FILE). Built on first use and shared; built again when
  // Fontconfig reports that its fonts or configuration changed.
  static FontCollectionRef installed();
  // A collection built anew from the default configuration; null when
  // Fontconfig cannot load one.
  static FontCollectionRef build();
  // A collection that holds no font.
  static FontCollectionRef empty();

  FontCollection();
  ~FontCollection();
  FontCollection(const FontCollection&) = delete;
  FontCollection& operator=(const FontCollection&) = delete;

  const std::vector<FontRecord>& fonts() const { return fonts_; }
  const std::vector<FamilyRecord>& families() const { return families_; }
  const FamilyRecord* family(uint32_t id) const { return id < families_.size() ? &families_[id] : nullptr; }

  // The installed family of this name (letter case and spaces ignored).
  std::optional<uint32_t> family_by_name(std::string_view name) const;
  // The installed family of this name, or else the first installed family
  // among the aliases Fontconfig substitutes for it ("Helvetica" → a metric
  // twin), before the generic families it would fall back to.
  std::optional<uint32_t> resolve_family(std::string_view name) const;
  // The installed families Fontconfig prefers for a generic family, in order.
  const std::vector<uint32_t>& generic_families(GenericFamily generic) const {
    return generic_[size_t(generic)];
  }
  // The installed families suited to a script (ISO 15924 tag) and an optional
  // BCP 47 language, best first: those whose fonts cover the script's sample
  // character, in Fontconfig's order for the language.
  std::vector<uint32_t> script_families(uint32_t script, const std::optional<std::string>& language) const;

  // The family's fonts ranked against the attributes, best first (stretch,
  // then style, then weight, as CSS font matching orders them), each with its
  // synthesis.
  std::vector<Candidate> match_family(uint32_t family, const MatchAttributes& attributes) const;

 private:
  void load(_FcConfig* config);

  _FcConfig* config_ = nullptr;
  _FcFontSet* set_ = nullptr;
  std::vector<FontRecord> fonts_;
  std::vector<FamilyRecord> families_;
  std::unordered_map<std::string, uint32_t> family_names_;         // folded name → family
  std::unordered_map<std::string, uint32_t> font_by_file_;         // path + index → record
  std::array<std::vector<uint32_t>, kGenericFamilyCount> generic_;
  std::vector<std::string> default_chain_;                         // what an unknown name falls back to

  mutable std::mutex memo_lock_;
  mutable std::unordered_map<std::string, std::vector<uint32_t>> script_memo_;
};

// The Fontconfig language for a BCP 47 tag ("zh-Hant" → "zh-tw"), or none
// when the tag does not parse.
std::optional<std::string> fontconfig_language(std::string_view bcp47);

}  // namespace text_layout
