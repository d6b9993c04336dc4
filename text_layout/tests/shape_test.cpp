// Run shaping and small capitals: sizes and baselines, features, letter
// spacing, optical kerning, axes and capitals.

#include <gtest/gtest.h>

#include "text_layout/itemize.h"
#include "text_layout/tests/fixtures.h"

namespace text_layout::testing {
namespace {

std::vector<uint64_t> clusters(const ShapedRun& run) {
  std::vector<uint64_t> out;
  for (const ShapedGlyph& g : run.glyphs) out.push_back(g.cluster);
  return out;
}

TEST(Shaping, VerticalPosition) {
  FontContext fonts;
  struct Case {
    uint8_t position;
    float shift, size, offset;
  } cases[] = {
      {1, 0, 7.8f, -4.2f},   // the font's superscript: 0.65 of the size, raised 0.35
      {2, 0, 7.8f, 1.68f},   // subscript: dropped 0.14
      {0, 2, 12, -2},        // a raised baseline
      {1, 1, 7.8f, -5.2f},
  };
  for (const Case& c : cases) {
    TextSpan span = span_of("LF Test Sans", 12);
    span.position = c.position;
    span.baseline_shift = c.shift;
    const ItemizedText it = itemize_text(block_of("x", span), fonts);
    ASSERT_EQ(it.runs.size(), 1u);
    EXPECT_FLOAT_EQ(it.runs[0].size, c.size);
    EXPECT_NEAR(it.runs[0].baseline_offset, c.offset, 1e-5);
  }
}

TEST(Shaping, LigaturesAndTracking) {
  FontContext fonts;
  EXPECT_EQ(itemize_text(block_of("fi"), fonts).runs[0].glyphs.size(), 1u);
  TextSpan plain = span_of();
  plain.ligatures = false;
  EXPECT_EQ(itemize_text(block_of("fi", plain), fonts).runs[0].glyphs.size(), 2u);

  // 100 thousandths at size 20: 2 units after every cluster that advances;
  // the line feed takes no room and gets none.
  TextSpan tracked = span_of("LF Test Sans", 20);
  tracked.tracking = 100;
  const ItemizedText it = itemize_text(block_of("ab\xCC\x81\n", tracked), fonts);
  ASSERT_EQ(it.runs.size(), 1u);
  EXPECT_EQ(advances(it.runs[0]), (std::vector<float>{12, 12, 0, 0}));
  EXPECT_EQ(clusters(it.runs[0]), (std::vector<uint64_t>{0, 1, 1, 4}));
}

TEST(Shaping, RightToLeftRunsInVisualOrder) {
  FontContext fonts;
  const ItemizedText it = itemize_text(block_of("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", span_of("Noto Sans Hebrew")), fonts);
  ASSERT_EQ(it.runs.size(), 1u);
  EXPECT_EQ(it.runs[0].level, 1);
  EXPECT_EQ(clusters(it.runs[0]), (std::vector<uint64_t>{6, 4, 2, 0}));
}

TEST(Shaping, HorizontalScaleIsClamped) {
  FontContext fonts;
  for (auto [scale, used] : {std::pair{0.05f, 0.1f}, {20.0f, 10.0f}, {0.5f, 0.5f}}) {
    TextSpan span = span_of();
    span.horizontal_scale = scale;
    const ShapedRun run = itemize_text(block_of("a", span), fonts).runs.at(0);
    EXPECT_FLOAT_EQ(run.horizontal_scale, used);
    EXPECT_FLOAT_EQ(run.glyphs.at(0).advance, 5 * used);
  }
}

TEST(Shaping, OpticalKerning) {
  FontContext fonts;
  TextSpan span = span_of("LF Test Sans", 20);
  span.optical_kerning = true;
  // T and o stand far apart in ink: the T gives back at most 0.08 of the size
  // (and the font's own kerning is off).
  EXPECT_EQ(advances(itemize_text(block_of("To", span), fonts).runs[0]), (std::vector<float>{10.4f, 10}));
  // M's ink overlaps its neighbour: at most 0.04 of the size more.
  EXPECT_EQ(advances(itemize_text(block_of("MM", span), fonts).runs[0]), (std::vector<float>{12.8f, 12}));
  // Within one cluster nothing moves.
  EXPECT_EQ(advances(itemize_text(block_of("e\xCC\x81", span), fonts).runs[0])[0], 10);
  // Without it, the font's kerning applies.
  EXPECT_EQ(advances(itemize_text(block_of("To", span_of("LF Test Sans", 20)), fonts).runs[0]),
            (std::vector<float>{10, 10}));
}

TEST(Shaping, SpanAxesMakeAnInstance) {
  FontContext fonts;
  TextSpan span = span_of();
  span.variations = {{make_tag("XXXX"), 1.0f}};
  const FontRef base = query_font(fonts, span);
  const ShapedRun run = itemize_text(block_of("a", span), fonts).runs.at(0);
  EXPECT_NE(run.font, base);
  EXPECT_TRUE(run.variation_instance);
  const uint64_t folded = ((base->font_id << 13) | (base->font_id >> 51)) ^ make_tag("XXXX") ^ (uint64_t(0x3F800000) << 32);
  EXPECT_EQ(run.font->font_id, folded);
  EXPECT_FLOAT_EQ(run.glyphs.at(0).advance, 5);

  // On a variable face the span's axes lie over the matched weight.
  TextSpan heavy = span_of("LF Variable");
  heavy.weight = 900;
  heavy.variations = {{make_tag("wdth"), 100}};
  EXPECT_FLOAT_EQ(itemize_text(block_of("a", heavy), fonts).runs.at(0).glyphs.at(0).advance, 7);
}

TEST(Capitals, AllCapsByLanguage) {
  FontContext fonts;
  const FontRef font = query_font(fonts, span_of());
  const uint32_t capital_i = font->face->nominal_glyph('I');
  for (auto [language, first] : {std::pair{"tr", 0u}, {"en", capital_i}}) {
    TextSpan span = span_of();
    span.caps = 1;
    span.language = language;
    const ShapedRun run = itemize_text(block_of("istanbul", span), fonts).runs.at(0);
    ASSERT_EQ(run.glyphs.size(), 8u) << language;
    EXPECT_EQ(run.glyphs[0].glyph, first) << language;  // the face has no İ
    EXPECT_EQ(run.glyphs[0].cluster, 0u);
  }
  TextSpan span = span_of();
  span.caps = 1;
  const ShapedRun sharp = itemize_text(block_of("\xC3\x9F", span), fonts).runs.at(0);
  ASSERT_EQ(sharp.glyphs.size(), 2u);
  EXPECT_EQ(clusters(sharp), (std::vector<uint64_t>{0, 0}));
  // The face has no ß, so a fallback face draws the two capitals.
  EXPECT_EQ(sharp.glyphs[0].glyph, sharp.font->face->nominal_glyph('S'));
}

std::string sized_runs(const ItemizedText& it) {
  std::string out;
  for (const ShapedRun& run : it.runs) {
    out += std::to_string(run.start) + "-" + std::to_string(run.end) + "@" + num(run.size) +
           (run.params.uppercase ? " upper" : "") + (run.params.features.empty() ? "" : " features") + "\n";
  }
  return out;
}

TEST(Capitals, SmallCapitals) {
  FontContext fonts;
  TextSpan small = span_of();
  small.caps = 2;
  // No "smcp" in the face: lower-case letters upper-cased at x-height / cap height.
  EXPECT_EQ(sized_runs(itemize_text(block_of("Hello", small), fonts)), "0-1@10\n1-5@7.143 upper\n");
  TextSpan all = small;
  all.caps = 3;
  EXPECT_EQ(sized_runs(itemize_text(block_of("Hi 2.", all), fonts)), "0-2@7.143 upper\n2-5@10\n");
  // Nothing lower-case: no font is tested, no feature added.
  EXPECT_EQ(sized_runs(itemize_text(block_of("HELLO", small), fonts)), "0-5@10\n");

  // A face with its own small capitals gets the feature instead.
  TextSpan real = small;
  real.family = "LF Small Caps";
  const ItemizedText it = itemize_text(block_of("banana", real), fonts);
  EXPECT_EQ(sized_runs(it), "0-6@10 features\n");
  const FontRef font = query_font(fonts, real);
  EXPECT_NE(it.runs[0].glyphs[1].glyph, font->face->nominal_glyph('a'));
  EXPECT_EQ(it.runs[0].glyphs[0].glyph, font->face->nominal_glyph('b'));
}

}  // namespace
}  // namespace text_layout::testing
