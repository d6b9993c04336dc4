#pragma once
// Small capitals: which clusters are drawn as synthetic small capitals
// (upper-cased and scaled) because their font has no "smcp" forms of its own.

#include <cstdint>
#include <map>
#include <utility>

#include "text_layout/font.h"
#include "text_layout/records.h"

namespace text_layout {

// (font id, face index) → whether the font has real small capitals. Made empty
// for every itemisation and filled on demand.
using SmallCapsTable = std::map<std::pair<uint64_t, uint32_t>, bool>;

// Whether the cluster whose first character is c needs synthetic small
// capitals; tests the font once per table when a qualifying cluster uses it.
bool needs_synthetic_small_caps(const TextSpan& span, char32_t c, const FontRef& font, SmallCapsTable& table);

// Whether a font shapes "a" differently under "smcp".
bool has_real_small_caps(const Font& font);

}  // namespace text_layout
