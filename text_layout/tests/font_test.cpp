// Fonts: metrics by their chain of tables, variable-font coordinates,
// instances and their cache, and the faces the reader refuses.

#include <gtest/gtest.h>

#include <cstring>

#include "text_layout/font.h"
#include "text_layout/font_context.h"
#include "text_layout/shape.h"
#include "text_layout/tests/fixtures.h"
#include "text_layout/variations.h"

namespace text_layout::testing {
namespace {

// Opens a face directly, past the collection and its caches, so a test sees just what the file's
// tables give. Returns null when the reader refuses the file.
FontRef open_font(const std::filesystem::path& path) {
  FaceRef face = Face::load_file(path.string(), 0);
  if (!face) return nullptr;
  return make_font_instance(face, 1, 0, "fixture", false, std::nullopt);
}

// The expected values are in font units, except the four script values, which are fractions of the
// em. The defaults are 0.8, 0.2, 0.72 and 0.48 of the em: at 2048 units the ascent is 0.8 * 2048 =
// 1638.4. The OS/2 version 1 case falls back to the same 0.72 and 0.48 for its cap and x-height.
TEST(FontMetrics, TableChain) {
  struct Case {
    std::string file;
    float upem, ascent, descent, cap, x, sup_scale, sup_raise, sub_scale, sub_drop;
  } cases[] = {
      // Neither OS/2 nor hhea: the em-based defaults.
      {"no-os2-no-hhea.ttf", 2048, 1638.4f, 409.6f, 1474.56f, 983.04f, 0.65f, 0.35f, 0.65f, 0.14f},
      // An em outside 16..16384 counts as 1000.
      {"upem-8.ttf", 1000, 800, 200, 700, 500, 0.65f, 0.35f, 0.65f, 0.14f},
      // USE_TYPO_METRICS: the typographic values although hhea differs.
      {"typo-metrics.ttf", 1000, 900, 300, 700, 500, 0.65f, 0.35f, 0.65f, 0.14f},
      // Without the bit, hhea wins when it is not zero.
      {"hhea-metrics.ttf", 1000, 1000, 400, 700, 500, 0.65f, 0.35f, 0.65f, 0.14f},
      // hhea and typographic values all zero: the Windows values.
      {"win-metrics.ttf", 1000, 1100, 500, 700, 500, 0.65f, 0.35f, 0.65f, 0.14f},
      // OS/2 version 1 has no cap or x-height; a negative subscript offset is
      // a drop, a superscript offset keeps its sign.
      {"os2-v1.ttf", 1000, 800, 200, 720, 480, 0.5f, -0.1f, 0.6f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const FontRef font = open_font(loose_font(c.file));
    ASSERT_TRUE(font);
    EXPECT_FLOAT_EQ(font->units_per_em, c.upem);
    EXPECT_FLOAT_EQ(font->ascent, c.ascent);
    EXPECT_FLOAT_EQ(font->descent, c.descent);
    EXPECT_FLOAT_EQ(font->cap_height, c.cap);
    EXPECT_FLOAT_EQ(font->x_height, c.x);
    EXPECT_FLOAT_EQ(font->superscript_scale, c.sup_scale);
    EXPECT_FLOAT_EQ(font->superscript_raise, c.sup_raise);
    EXPECT_FLOAT_EQ(font->subscript_scale, c.sub_scale);
    EXPECT_FLOAT_EQ(font->subscript_drop, c.sub_drop);
  }
}

TEST(FontMetrics, BitmapStrikeHeaders) {
  // Makes a table of zeros with the strike count in bytes 4 to 7, high byte first. A table under 8
  // bytes has no room for the count and stays all zero.
  const auto table = [](uint32_t strikes, size_t length) {
    std::string t(length, '\0');
    if (length >= 8) {
      t[4] = char(strikes >> 24), t[5] = char(strikes >> 16), t[6] = char(strikes >> 8), t[7] = char(strikes);
    }
    return t;
  };
  // The header takes 8 bytes and each sbix strike a 4-byte offset, so one strike needs 12 bytes
  // and 11 are refused.
  EXPECT_TRUE(has_bitmap_strikes(make_tag("sbix"), table(1, 12)));
  EXPECT_FALSE(has_bitmap_strikes(make_tag("sbix"), table(1, 11)));
  EXPECT_FALSE(has_bitmap_strikes(make_tag("sbix"), table(0, 12)));
  // CBLC and EBLC use 48 bytes per strike: two need 8 + 96, and one byte less is refused.
  EXPECT_TRUE(has_bitmap_strikes(make_tag("CBLC"), table(2, 8 + 96)));
  EXPECT_FALSE(has_bitmap_strikes(make_tag("EBLC"), table(2, 8 + 95)));
  EXPECT_FALSE(has_bitmap_strikes(make_tag("CBLC"), table(1, 4)));
}

TEST(FontMetrics, ColourFontsAreKnown) {
  FontContext fonts;
  EXPECT_TRUE(query_font(fonts, span_of("LF Colour"))->has_colour_glyphs);
  EXPECT_TRUE(query_font(fonts, span_of("Noto Color Emoji"))->has_colour_glyphs);
  EXPECT_FALSE(query_font(fonts, span_of("LF Test Sans"))->has_colour_glyphs);
}

// --- Coordinates ----------------------------------------------------------------

struct Bytes {
  std::string b;
  // OpenType tables are big-endian, so the high byte goes first. Each writer returns the object,
  // which lets a table be written as one chain.
  Bytes& u16(uint16_t v) {
    b.push_back(char(v >> 8)), b.push_back(char(v));
    return *this;
  }
  Bytes& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
  // 16.16 fixed point, so 400 is stored as 400 * 65536. The step through int32_t keeps negative
  // values in two's complement.
  Bytes& fixed(double v) { return u32(uint32_t(int32_t(v * 65536))); }
  // 2.14 fixed point: 1 is 16384, and 0.8 is cut from 13107.2 to 13107.
  Bytes& f2dot14(double v) { return u16(uint16_t(int16_t(v * 16384))); }
};

// An "fvar" with (tag, min, default, max) axes.
std::string fvar(std::initializer_list<std::tuple<const char*, double, double, double>> axes) {
  Bytes t;
  // The header is 16 bytes long, which is also the offset of the axis records. Each record takes
  // 20 bytes: the tag, three 16.16 values, flags and a name id. There are no named instances.
  t.u16(1).u16(0).u16(16).u16(2).u16(uint16_t(axes.size())).u16(20).u16(0).u16(0);
  for (const auto& [tag, lo, def, hi] : axes) t.u32(make_tag(tag)).fixed(lo).fixed(def).fixed(hi).u16(0).u16(256);
  return t.b;
}

// Appends to t, one map per axis in fvar order, each led by its number of pairs. An empty map
// leaves its axis unchanged.
std::string segment_maps(Bytes& t, std::initializer_list<std::vector<std::pair<double, double>>> maps) {
  for (const auto& map : maps) {
    t.u16(uint16_t(map.size()));
    for (const auto& [from, to] : map) t.f2dot14(from).f2dot14(to);
  }
  return t.b;
}

// Straight between its points: 0.5 goes to 0.8, so 0.25 goes to 0.4. The negative side is left as
// it is.
const std::vector<std::pair<double, double>> kBend = {{-1, -1}, {0, 0}, {0.5, 0.8}, {1, 1}};

std::vector<int> coords(const std::string& f, const std::string& a, std::vector<FontVariation> settings) {
  return normalize_coordinates(f, a, settings);
}

TEST(Variations, NormalisedCoordinates) {
  const std::string axes = fvar({{"wght", 100, 400, 900}, {"wdth", 50, 100, 200}});
  const uint32_t wght = make_tag("wght"), wdth = make_tag("wdth"), slnt = make_tag("slnt");
  // Each side of the default is scaled by its own length, and 1 becomes 16384. Weight 650 is (650
  // - 400) / (900 - 400) = 0.5, or 8192; weight 250 is (250 - 400) / (400 - 100) = -0.5, or -8192.
  // Axes without a setting stay at 0.
  EXPECT_EQ(coords(axes, "", {{wght, 650}}), (std::vector<int>{8192, 0}));
  EXPECT_EQ(coords(axes, "", {{wght, 250}, {wdth, 200}}), (std::vector<int>{-8192, 16384}));
  EXPECT_EQ(coords(axes, "", {{wght, 2000}, {wdth, 10}}), (std::vector<int>{16384, -16384}));  // clamped
  EXPECT_EQ(coords(axes, "", {{wght, 900}, {wght, 400}}), (std::vector<int>{0, 0}));           // the later wins
  EXPECT_EQ(coords(axes, "", {{slnt, -10}}), (std::vector<int>{0, 0}));                        // not an axis here
  EXPECT_TRUE(coords("", "", {{wght, 700}}).empty());

  // 16.16 first, then (v + 2) >> 2: a value of -130/65536 rounds to -32, where
  // rounding the float -32.5 away from zero would give -33.
  const std::string unit = fvar({{"wght", 0, 1, 2}});
  // The default is 1 and 65406 is 65536 - 130, so the weight lies 130/65536 below it.
  EXPECT_EQ(coords(unit, "", {{wght, float(65406.0 / 65536.0)}}), (std::vector<int>{-32}));
}

TEST(Variations, AvarSegmentMaps) {
  const std::string axes = fvar({{"wght", 100, 400, 900}, {"wdth", 50, 100, 200}});
  Bytes avar;
  // Version 1.0, a reserved field and the axis count, which has to match the two axes of fvar. One
  // segment map per axis follows.
  avar.u16(1).u16(0).u16(0).u16(2);
  segment_maps(avar, {kBend, {}});
  const uint32_t wght = make_tag("wght");
  EXPECT_EQ(coords(axes, avar.b, {{wght, 650}}), (std::vector<int>{13107, 0}));  // 0.5 → 0.8
  EXPECT_EQ(coords(axes, avar.b, {{wght, 525}}), (std::vector<int>{6554, 0}));   // 0.25 → 0.4
  EXPECT_EQ(coords(axes, avar.b, {{wght, 100}}), (std::vector<int>{-16384, 0}));
}

TEST(Variations, AvarVersion2Deltas) {
  const std::string axes = fvar({{"wght", 100, 400, 900}});
  Bytes avar;
  avar.u16(2).u16(0).u16(0).u16(1);
  segment_maps(avar, {kBend});
  // Version 2 puts two 32-bit offsets after the segment maps, the index map's and the store's.
  // Both count from the start of the table, so the store begins 8 bytes past what is written so
  // far.
  const uint32_t store = uint32_t(avar.b.size() + 8);
  avar.u32(0).u32(store);                              // no index map: axis i is item (0, i)
  // The store's own header is 12 bytes. The region list after it takes 10: two counts and three
  // 2.14 values.
  avar.u16(1).u32(12).u16(1).u32(12 + 10);             // store: regions at 12, one data set after them
  avar.u16(1).u16(1).f2dot14(0).f2dot14(1).f2dot14(1);  // one region peaking at wght = 1
  avar.u16(1).u16(1).u16(1).u16(0).u16(uint16_t(int16_t(-4096)));  // one item, one word delta
  const uint32_t wght = make_tag("wght");
  // The delta is added after the segment map, scaled by how far the coordinate lies inside the
  // region. At 900 it applies in full: 16384 - 4096 = 12288. At 650 the mapped value is 13107, and
  // 0.8 of the delta takes it to 9830.
  EXPECT_EQ(coords(axes, avar.b, {{wght, 900}}), (std::vector<int>{12288}));
  EXPECT_EQ(coords(axes, avar.b, {{wght, 650}}), (std::vector<int>{9830}));  // the region at the mapped 0.8
  EXPECT_EQ(coords(axes, avar.b, {{wght, 250}}), (std::vector<int>{-8192}));        // outside the region
}

// --- Instances --------------------------------------------------------------------

Candidate candidate_for(FontContext& fonts, const std::string& family, uint16_t weight = 400) {
  TextSpan span = span_of(family);
  span.weight = weight;
  auto id = fonts.collection->family_by_name(family);
  EXPECT_TRUE(id) << family;
  // Ranked best first, so the front is the face a query for this family and weight would try
  // first.
  auto ranked = fonts.collection->match_family(*id, match_attributes(span));
  EXPECT_FALSE(ranked.empty());
  return ranked.front();
}

TEST(FontInstances, CachedPerSynthesis) {
  FontContext fonts;
  const Candidate plain = candidate_for(fonts, "LF Test Sans");
  // The face has no weight axis, so both weights need the same synthesis and share one cache
  // entry.
  EXPECT_EQ(instantiate_font(fonts, plain, 400), instantiate_font(fonts, plain, 700));
  EXPECT_EQ(fonts.instance_cache.size(), 1u);

  const Candidate variable = candidate_for(fonts, "LF Variable");
  ASSERT_TRUE(variable.synthesis.weight);
  const FontRef regular = instantiate_font(fonts, variable, 400);
  const FontRef bold = instantiate_font(fonts, variable, 700);
  EXPECT_NE(regular, bold);
  // One entry from the plain face above and two from the variable one, whose weight is part of the
  // key.
  EXPECT_EQ(fonts.instance_cache.size(), 3u);
  // Weight 400 and width 100 are the axis defaults: the plain face.
  EXPECT_FALSE(regular->face->has_coordinates());
}

TEST(FontInstances, VariableAxesFromTheSynthesis) {
  FontContext fonts;
  const auto advance_of_a = [&](uint16_t weight, uint16_t width) {
    TextSpan span = span_of("LF Variable");
    span.weight = weight;
    span.width = width;
    const FontRef font = query_font(fonts, span);
    ShapeParams params;
    const auto glyphs = shape_range("a", 0, 1, *font->face, params, 0);
    // Shaping without a result gives 0, which fails the comparison instead of reading from an
    // empty list.
    return glyphs.empty() ? 0.0f : glyphs.front().advance;
  };
  EXPECT_FLOAT_EQ(advance_of_a(400, 100), 500);
  EXPECT_FLOAT_EQ(advance_of_a(100, 100), 400);
  EXPECT_FLOAT_EQ(advance_of_a(900, 100), 700);
  EXPECT_FLOAT_EQ(advance_of_a(400, 50), 300);
  // Two widths at one weight are two instances, not one cached for both.
  EXPECT_FLOAT_EQ(advance_of_a(400, 200), 800);
  // The metric variations follow the instance: x-height 500 at 400, 550 at 900.
  TextSpan black = span_of("LF Variable");
  black.weight = 900;
  // Allows half a unit, as the variation deltas are applied in rounded steps.
  EXPECT_NEAR(query_font(fonts, black)->x_height, 550, 0.5);
  EXPECT_NEAR(query_font(fonts, span_of("LF Variable"))->x_height, 500, 0.5);
}

TEST(FontInstances, SyntheticObliqueAndBold) {
  FontContext fonts;
  TextSpan italic = span_of("LF Variable");
  italic.style = 1;
  const FontRef slanted = query_font(fonts, italic);
  ASSERT_TRUE(slanted);
  ASSERT_TRUE(slanted->skew);
  // No italic face is at hand for this family, so the upright one is slanted, by 14 degrees.
  EXPECT_FLOAT_EQ(*slanted->skew, 14);
  TextSpan heavy = span_of("LF No Hyphen");
  heavy.weight = 700;
  // A family without a bold face or a weight axis gets its weight 700 by emboldening.
  EXPECT_TRUE(query_font(fonts, heavy)->synthetic_bold);
}

TEST(FontInstances, TypeOneIsRefusedEveryTime) {
  FontContext fonts;
  const Candidate type1 = candidate_for(fonts, "LF Type One");
  EXPECT_FALSE(instantiate_font(fonts, type1, 400));
  // A refusal is not stored in the instance cache, so the second call has to reach the same answer
  // again from the face itself.
  EXPECT_FALSE(instantiate_font(fonts, type1, 400));
  EXPECT_TRUE(fonts.instance_cache.empty());
  EXPECT_FALSE(query_font(fonts, span_of("LF Type One")));
}

TEST(FontInstances, BareCffIsRead) {
  FontContext fonts;
  const FontRef font = query_font(fonts, span_of("LF Bare Cff"));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->family_name, "LF Bare Cff");
  EXPECT_FLOAT_EQ(font->units_per_em, 1000);
  // Being read means more than being opened: the face also has to map characters and give
  // advances, here 540 for "a".
  EXPECT_TRUE(font_maps_char(*font, 'a'));
  ShapeParams params;
  const auto glyphs = shape_range("a", 0, 1, *font->face, params, 0);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_FLOAT_EQ(glyphs[0].advance, 540);
}

TEST(FontInstances, FontsOutliveTheirContext) {
  TextLayout layout;
  // A weak pointer sees the font without keeping it alive, so the checks below depend on the real
  // owners alone.
  std::weak_ptr<const Font> watched;
  {
    FontContext fonts;
    layout = layout_text(block_of("Name"), fonts, 0);
    watched = layout.lines.at(0).runs.at(0).font;
  }
  ASSERT_FALSE(watched.expired());
  // The context and its caches are gone here. The runs of the layout still hold the font, and
  // drawing the outlines needs it.
  EXPECT_FALSE(glyph_paths(layout.lines).empty());
  layout.lines.clear();
  // Clearing the lines drops the last owner; a font still alive here would mean that something
  // outside the layout keeps it.
  EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace text_layout::testing
