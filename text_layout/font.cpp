/*
 * Builds the layout's font objects from opened faces. Vertical metrics are read from the raw
 * tables, adjusted for the variable-font instance, and replaced by estimates where a table is
 * missing or too short. The finished object joins them with the font's identity, its synthetic
 * styles and whether it has colour glyphs, which later decides if it may draw emoji.
 */
#include "text_layout/font.h"

#include <hb-ot.h>
#include <hb.h>

#include <cmath>

#include "text_layout/table_reader.h"

namespace text_layout {

namespace {

// The raw tables describe the default instance, so only a face with coordinates needs a
// correction.
float metric_variation(const Face& face, hb_ot_metrics_tag_t tag) {
  return face.has_coordinates() ? hb_ot_metrics_get_variation(face.hb_font(), tag) : 0.0f;
}

// The range the OpenType format allows; outside it callers use 1000, which also keeps zero out of
// later divisions.
bool valid_units_per_em(float upem) { return upem >= 16 && upem <= 16384; }

}  // namespace

FontMetrics read_font_metrics(const Face& face) {
  FontMetrics m;
  if (face.is_bare_cff()) {
    // A bare CFF font's own dictionaries stand in for "head" and "hhea".
    const CffMetrics& cff = face.cff_metrics();
    m.units_per_em = valid_units_per_em(cff.units_per_em) ? cff.units_per_em : 1000;
    m.ascent = std::fabs(cff.ascender);
    // Font files usually give the descender as a negative height, while the metrics hold positive
    // distances.
    m.descent = std::fabs(cff.descender);
    m.cap_height = 0.9f * m.ascent;
    m.x_height = 0.6f * m.ascent;
    return m;
  }

  // The reader only views these bytes, so the TableBytes needs a name that lives as long as the
  // reader.
  const TableBytes head_bytes = face.table(make_tag("head"));
  const TableReader head(head_bytes.bytes());
  const float upem = head.has(18, 2) ? float(head.u16(18)) : 0;
  m.units_per_em = valid_units_per_em(upem) ? upem : 1000;

  const TableBytes hhea_bytes = face.table(make_tag("hhea"));
  const TableReader hhea(hhea_bytes.bytes());
  const TableBytes os2_bytes = face.table(make_tag("OS/2"));
  const TableReader os2(os2_bytes.bytes());

  const float asc_delta = metric_variation(face, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER);
  const float desc_delta = metric_variation(face, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER);
  // Four bytes from offset 4 cover both the ascender and the descender, so neither is read without
  // the other.
  const bool has_hhea = hhea.has(4, 4);
  const float hhea_ascent = has_hhea ? hhea.i16(4) + asc_delta : 0;
  const float hhea_descent = has_hhea ? hhea.i16(6) + desc_delta : 0;
  const bool has_typo = os2.has(68, 4);
  const float typo_ascent = has_typo ? os2.i16(68) + asc_delta : 0;
  const float typo_descent = has_typo ? os2.i16(70) + desc_delta : 0;
  // Bit 7 of fsSelection is the font's own request to use its typographic metrics.
  const bool use_typo = has_typo && os2.has(62, 2) && (os2.u16(62) & (1u << 7));
  const bool has_win = os2.has(74, 4);

  float ascent, descent;
  // Unless the font asks for its typographic values, "hhea" goes first, and a pair of zeros counts
  // as absent. With "hhea" at 0 and 0 and typographic values of 750 and -250, the ascent is 750
  // and the descent 250.
  if (use_typo) {
    ascent = typo_ascent, descent = typo_descent;
  } else if (has_hhea && (hhea_ascent != 0 || hhea_descent != 0)) {
    ascent = hhea_ascent, descent = hhea_descent;
  } else if (has_typo && (typo_ascent != 0 || typo_descent != 0)) {
    ascent = typo_ascent, descent = typo_descent;
  } else if (has_win) {
    ascent = os2.u16(74) + metric_variation(face, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_ASCENT);
    descent = os2.u16(76) + metric_variation(face, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_DESCENT);
  } else if (has_hhea) {
    ascent = hhea_ascent, descent = hhea_descent;
  } else {
    // With none of these tables, the em is split: 1000 units give 800 above the baseline and 200
    // below.
    ascent = 0.8f * m.units_per_em, descent = 0.2f * m.units_per_em;
  }
  m.ascent = std::fabs(ascent);
  m.descent = std::fabs(descent);

  // The x-height and cap height joined the "OS/2" table in version 2; in older tables those
  // offsets hold nothing to read.
  const bool version2 = os2.has(0, 2) && os2.u16(0) >= 2;
  m.x_height = version2 && os2.has(86, 2) ? os2.i16(86) + metric_variation(face, HB_OT_METRICS_TAG_X_HEIGHT)
                                          : 0.6f * m.ascent;
  m.cap_height = version2 && os2.has(88, 2) ? os2.i16(88) + metric_variation(face, HB_OT_METRICS_TAG_CAP_HEIGHT)
                                            : 0.9f * m.ascent;

  // ySuperscriptYSize and ySuperscriptYOffset at 20 and 24, the subscript's at 12 and 16.
  if (os2.has(24, 2)) {
    const float size = os2.i16(20) + metric_variation(face, HB_OT_METRICS_TAG_SUPERSCRIPT_EM_Y_SIZE);
    // Without a positive size, the default scale and raise both stay, so the two values come from
    // one source. At 2000 units per em, a size of 1400 and an offset of 960 give 0.7 and 0.48.
    if (size > 0) {
      m.superscript_scale = size / m.units_per_em;
      m.superscript_raise =
          (os2.i16(24) + metric_variation(face, HB_OT_METRICS_TAG_SUPERSCRIPT_EM_Y_OFFSET)) / m.units_per_em;
    }
  }
  if (os2.has(16, 2)) {
    const float size = os2.i16(12) + metric_variation(face, HB_OT_METRICS_TAG_SUBSCRIPT_EM_Y_SIZE);
    if (size > 0) {
      m.subscript_scale = size / m.units_per_em;
      // The sign is dropped, so the drop is a positive distance whichever way the font signs its
      // offset.
      m.subscript_drop =
          std::fabs(os2.i16(16) + metric_variation(face, HB_OT_METRICS_TAG_SUBSCRIPT_EM_Y_OFFSET)) / m.units_per_em;
    }
  }
  return m;
}

// Both layouts keep the count at offset 4 and one record per strike from offset 8: 4 bytes each in
// "sbix", 48 in the others. Two strikes thus need 16 or 104 bytes. The 64-bit arithmetic keeps a
// huge count from wrapping round to a small size.
bool has_bitmap_strikes(uint32_t tag, std::string_view table) {
  const TableReader r(table);
  if (!r.has(0, 8)) return false;
  const uint64_t strikes = r.u32(4);
  const uint64_t per_strike = tag == make_tag("sbix") ? 4 : 48;
  return strikes >= 1 && table.size() >= 8 + per_strike * strikes;
}

FontRef make_font_instance(FaceRef face, uint64_t font_id, uint32_t face_index, std::string family_name,
                           bool synthetic_bold, std::optional<float> skew, std::vector<FontVariation> axis_settings) {
  auto font = std::make_shared<Font>();
  // Assigns only the metrics base; the other members are filled in below.
  static_cast<FontMetrics&>(*font) = read_font_metrics(*face);
  if (!face->is_bare_cff()) {
    bool colour = !face->table(make_tag("COLR")).empty();
    for (const char* name : {"sbix", "CBLC", "EBLC"}) {
      if (colour) break;
      // The temporary table lives until the end of this statement, so its view stays valid during
      // the call.
      colour = has_bitmap_strikes(make_tag(name), face->table(make_tag(name)).bytes());
    }
    font->has_colour_glyphs = colour;
  }
  // The face is moved only now, because the metrics and the colour test above still read it.
  font->face = std::move(face);
  font->family_name = std::move(family_name);
  font->skew = skew;
  font->font_id = font_id;
  font->face_index = face_index;
  font->synthetic_bold = synthetic_bold;
  font->axis_settings = std::move(axis_settings);
  return font;
}

// Glyph 0 is the font's "missing" glyph, so it counts as no mapping.
bool font_maps_char(const Font& font, char32_t c) { return font.face && font.face->nominal_glyph(c) != 0; }

// Two null fonts are the same and a null matches no other. An unset skew differs from a skew of 0.
bool same_font(const FontRef& a, const FontRef& b) {
  if (!a || !b) return !a && !b;
  return a->font_id == b->font_id && a->face_index == b->face_index && a->synthetic_bold == b->synthetic_bold &&
         a->skew == b->skew;
}

}  // namespace text_layout
