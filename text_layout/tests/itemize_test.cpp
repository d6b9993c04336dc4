// Itemisation: span repair, runs by level, script, span, font and small caps,
// inline boxes and the table of cumulative advances.

#include <gtest/gtest.h>

#include "text_layout/itemize.h"
#include "text_layout/tests/fixtures.h"

namespace text_layout::testing {
namespace {

std::vector<uint64_t> ends_of(const std::vector<TextSpan>& spans) {
  std::vector<uint64_t> ends;
  for (const TextSpan& s : spans) ends.push_back(s.end);
  return ends;
}

TEST(Spans, Normalised) {
  struct Case {
    std::string text;
    std::vector<uint64_t> ends;
    std::vector<uint64_t> normalised;
  } cases[] = {
      {"abcdefghij", {0, 5, 5, 20}, {5, 10}},  // empty, repeated and past the text
      {"abcdefghij", {3}, {10}},               // the last one reaches the end
      {"a\xC3\xA9z", {2, 3}, {4}},             // an end inside é moves past it (and then repeats)
      {"a\xC3\xA9z", {2, 4}, {3, 4}},
      {"", {5, 7}, {0}},                       // the empty text keeps its first span
      {"abc", {}, {3}},
  };
  for (const Case& c : cases) {
    TextBlock block;
    block.text = c.text;
    for (uint64_t end : c.ends) block.spans.push_back(span_of("LF Test Sans", 10, end));
    EXPECT_EQ(ends_of(normalize_spans(block)), c.normalised) << c.text;
  }
  TextBlock none;
  const std::vector<TextSpan> spans = normalize_spans(none);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].family, "Helvetica");
  EXPECT_EQ(spans[0].size, 12);
  EXPECT_TRUE(spans[0].ligatures);
}

TEST(Itemize, EmptyTextKeepsItsFont) {
  FontContext fonts;
  for (uint8_t direction : {0, 2}) {
    TextBlock block;
    block.direction = direction;
    const ItemizedText it = itemize_text(block, fonts);
    ASSERT_EQ(it.runs.size(), 1u);
    EXPECT_TRUE(it.runs[0].glyphs.empty());
    EXPECT_TRUE(it.runs[0].font);
    EXPECT_EQ(it.runs[0].size, 12);
    EXPECT_EQ(it.advance_prefix, std::vector<float>{0});
    EXPECT_EQ(it.base_level, direction == 2 ? 1 : 0);
  }
}

TEST(Itemize, Runs) {
  FontContext fonts;
  struct Case {
    std::string text;
    std::string family;
    std::string runs;
  } cases[] = {
      // Leading digits are Latin (nothing before them); punctuation after
      // Arabic letters is Arabic; the sides differ in level and script.
      {"12 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7.", "DejaVu Sans",
       "0-2 Latn 2 DejaVu Sans 2\n2-3 Latn 1 DejaVu Sans 1\n3-14 Arab 1 DejaVu Sans 6\n"},
      // A combining mark stays in its base's cluster and run.
      {"e\xCC\x81x", "LF Test Sans", "0-4 Latn 0 LF Test Sans 3\n"},
      // An English word in Hebrew text: same font, other level.
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc", "DejaVu Sans", "0-9 Hebr 1 DejaVu Sans 5\n9-12 Latn 2 DejaVu Sans 3\n"},
      // A character the span's face lacks takes a fallback face.
      {"ab\xD0\x96", "LF Test Sans", "0-2 Latn 0 LF Test Sans 2\n2-4 Cyrl 0 Noto Sans 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump_runs(itemize_text(block_of(c.text, span_of(c.family)), fonts)), c.runs);
}

TEST(Itemize, SpansCutRuns) {
  FontContext fonts;
  TextBlock block;
  block.text = "Hello big";
  block.spans = {span_of("LF Test Sans", 10, 5), span_of("LF No Hyphen", 20, 9)};
  const ItemizedText it = itemize_text(block, fonts);
  EXPECT_EQ(dump_runs(it), "0-5 Latn 0 LF Test Sans 5\n5-9 Latn 0 LF No Hyphen 4\n");
  EXPECT_EQ(it.runs[1].span, 1u);
  EXPECT_FLOAT_EQ(it.advance_prefix[9] - it.advance_prefix[5], 5 + 3 * 10);  // a space and three letters at 20
}

TEST(Itemize, AdvancePrefix) {
  FontContext fonts;
  // The no-break space takes two bytes: its second byte adds nothing.
  EXPECT_EQ(itemize_text(block_of("a\xC2\xA0" "b"), fonts).advance_prefix, (std::vector<float>{0, 5, 7.5f, 7.5f, 12.5f}));
  // Without any font there are no runs and no advances.
  FontContext nothing(FontCollection::empty());
  const ItemizedText it = itemize_text(block_of("abc"), nothing);
  EXPECT_TRUE(it.runs.empty());
  EXPECT_EQ(it.advance_prefix, (std::vector<float>{0, 0, 0, 0}));
}

TEST(Itemize, InlineBoxes) {
  FontContext fonts;
  TextSpan box = span_of();
  box.inline_box = true;
  box.inline_box_width = 7;
  const ItemizedText it = itemize_text(block_of("xyz", box), fonts);
  ASSERT_EQ(it.runs.size(), 1u);
  ASSERT_EQ(it.runs[0].glyphs.size(), 3u);
  for (const ShapedGlyph& g : it.runs[0].glyphs) {
    EXPECT_EQ(g.glyph, kNoGlyph);
    EXPECT_EQ(g.advance, 7);
  }
  box.inline_box_width = std::numeric_limits<float>::infinity();
  EXPECT_EQ(itemize_text(block_of("x", box), fonts).runs[0].glyphs[0].advance, 0);
}

}  // namespace
}  // namespace text_layout::testing
