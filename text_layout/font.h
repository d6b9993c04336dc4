#pragma once
// Font: the layout's shared, immutable handle on one face of one font file,
// possibly at a variable-font instance and with synthetic slant or bold, with
// the metrics that shaping and line measuring need. Runs, glyph runs and the
// caches of a FontContext hold it by shared reference (counted atomically), so
// a laid-out text keeps its fonts after the context that found them is gone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_layout/face.h"
#include "text_layout/records.h"

namespace text_layout {

// Font metrics read from a face, with the defaults for what it lacks: font
// units, except the super- and subscript values, which are fractions of the em.
struct FontMetrics {
  float units_per_em = 1000;
  float ascent = 0;   // both positive distances from the baseline
  float descent = 0;
  float cap_height = 0;
  float x_height = 0;
  float superscript_scale = 0.65f;
  float superscript_raise = 0.35f;
  float subscript_scale = 0.65f;
  float subscript_drop = 0.14f;
};

struct Font : FontMetrics {
  FaceRef face;
  std::string family_name;
  std::optional<float> skew;  // synthetic oblique angle in degrees
  uint64_t font_id = 0;       // identity of the font data
  uint32_t face_index = 0;
  bool synthetic_bold = false;

  // The axis settings the face was made at (user values), so that a span's own
  // settings are laid over them rather than replacing them.
  std::vector<FontVariation> axis_settings;
  // Colour ("COLR") or bitmap ("sbix", "CBLC", "EBLC" with a strike) glyphs.
  bool has_colour_glyphs = false;
};

FontMetrics read_font_metrics(const Face& face);

// Whether a bitmap strike table ("sbix", "CBLC" or "EBLC") holds at least one
// strike and is long enough for the strike count it declares.
bool has_bitmap_strikes(uint32_t tag, std::string_view table);

FontRef make_font_instance(FaceRef face, uint64_t font_id, uint32_t face_index, std::string family_name,
                           bool synthetic_bold, std::optional<float> skew,
                           std::vector<FontVariation> axis_settings = {});

// Whether the face's character map gives c a glyph other than 0.
bool font_maps_char(const Font& font, char32_t c);

// Gives one reference back; the last one frees the font.
inline void drop_font_blob(FontRef& font) { font.reset(); }

// The same font for run merging: same data, face, synthetic bold and skew.
bool same_font(const FontRef& a, const FontRef& b);

}  // namespace text_layout
