// The layout entry, the paragraph driver and line assembly, through the lines
// they make (LF Test Sans: ascent 0.8 and descent 0.2 of the size).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "text_layout/paragraph.h"
#include "text_layout/tests/fixtures.h"

namespace text_layout::testing {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const std::string kLineSeparator = "\xE2\x80\xA8";

// Lines in a column of the given width, before layout_text moves them.
TextLayout in_column(const TextBlock& block, FontContext& fonts, float width) {
  TextLayout layout;
  ContinuationState state;
  layout_lines(block, {{0, width, 0, kInf}}, state, fonts, layout);
  return layout;
}

TEST(LayoutText, SanitisesACopy) {
  FontContext fonts;
  const auto run_size = [&](float size) {
    TextSpan span = span_of("LF Test Sans", size);
    return layout_text(block_of("a", span), fonts, 0).lines.at(0).runs.at(0).size;
  };
  EXPECT_EQ(run_size(kNaN), 12);
  EXPECT_FLOAT_EQ(run_size(0), 0.1f);
  EXPECT_EQ(run_size(20000), 10000);

  const auto line_distance = [&](uint32_t mode, float height) {
    TextBlock block = block_of("a" + kLineSeparator + "b");
    block.line_height_mode = mode;
    block.line_height = height;
    const TextLayout layout = layout_text(block, fonts, 0);
    return layout.lines.at(1).baseline - layout.lines.at(0).baseline;
  };
  EXPECT_FLOAT_EQ(line_distance(0, kInf), 12);      // 1.2 × 10
  EXPECT_FLOAT_EQ(line_distance(0, 250), 100);      // 100, then at most 10 × the size
  EXPECT_FLOAT_EQ(line_distance(1, 250000), 100000);
  EXPECT_NEAR(line_distance(1, 0.05f), 0.1f, 1e-5);
  EXPECT_FLOAT_EQ(line_distance(0, -3), 5);         // 0, then at least 0.5 × the size

  // A non-finite axis value is dropped, the others stay.
  TextSpan both = span_of("LF Variable");
  both.variations = {{make_tag("wght"), kNaN}, {make_tag("wdth"), 75}};
  TextSpan width_only = span_of("LF Variable");
  width_only.variations = {{make_tag("wdth"), 75}};
  const TextBlock block = block_of("a", both);
  const float advance = layout_text(block, fonts, 0).lines.at(0).runs.at(0).glyphs.at(0).advance;
  EXPECT_FLOAT_EQ(advance, 4);  // halfway between the 300 and 500 units of widths 50 and 100
  EXPECT_FLOAT_EQ(advance, layout_text(block_of("a", width_only), fonts, 0).lines[0].runs[0].glyphs[0].advance);
  // The caller's block is untouched.
  ASSERT_EQ(block.spans[0].variations.size(), 2u);
  EXPECT_TRUE(std::isnan(block.spans[0].variations[0].value));
}

TEST(LayoutText, IllFormedTextIsRepaired) {
  FontContext fonts;
  const TextLayout layout = layout_text(block_of("a\xFF" "b"), fonts, 0);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].content_end, 5u);  // the stray byte became U+FFFD
  EXPECT_EQ(layout.lines[0].carets.size(), 3u);
}

TEST(LayoutText, CaptionPlacement) {
  FontContext fonts;
  const TextLayout one = layout_text(block_of("Photo", span_of("LF Test Sans", 9)), fonts, 7.2);
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_FLOAT_EQ(one.lines[0].baseline, 7.2f);
  EXPECT_FLOAT_EQ(one.lines[0].carets.at(0).x0, 0);
  EXPECT_FLOAT_EQ(one.lines[0].runs[0].glyphs[0].y, 7.2f);
  EXPECT_FLOAT_EQ(one.lines[0].ascent, 7.2f);
  EXPECT_FLOAT_EQ(one.lines[0].descent, 1.8f);

  const TextLayout two = layout_text(block_of("Photo" + kLineSeparator + "Two", span_of("LF Test Sans", 9)), fonts, 7.2);
  EXPECT_EQ(dump_lines(two),
            "0-5/8 base=7.2 | 0-5.4 0:1 5.4-9.9 1:2 9.9-14.4 2:3 14.4-18.9 3:4 18.9-23.4 4:5\n"
            "8-11/11 base=18 | 0-5.4 8:9 5.4-9.9 9:10 9.9-14.4 10:11\n");
}

TEST(LayoutText, EmptyText) {
  FontContext fonts;
  const TextLayout layout = layout_text(block_of("", span_of("LF Test Sans", 9)), fonts, 7.2);
  EXPECT_EQ(dump_lines(layout), "0-0/0 base=7.2 | 0-0 0:0\n");
  EXPECT_FLOAT_EQ(layout.lines[0].ascent, 7.2f);
  EXPECT_FLOAT_EQ(layout.lines[0].descent, 1.8f);
  FontContext again;
  TextBlock block = block_of("", span_of("LF Test Sans", 9));
  EXPECT_FLOAT_EQ(paragraph_defaults(itemize_text(block, again), block).line_height, 10.8f);

  // In a right-to-left block the caret stands at the right end.
  block.direction = 2;
  EXPECT_FLOAT_EQ(in_column(block, fonts, 100).lines.at(0).carets.at(0).x0, 100);
}

TEST(LayoutText, EmptyLinesBetweenSeparators) {
  FontContext fonts;
  const TextLayout layout = layout_text(block_of("A" + kLineSeparator + kLineSeparator + "B"), fonts, 0);
  EXPECT_EQ(dump_lines(layout), "0-1/7 base=0 | 0-6 0:1\n7-7/7 base=12 |\n7-8/8 base=24 | 0-6 7:8\n");
  // The run that covers it touches it: a run without glyphs, and x at 0.
  ASSERT_EQ(layout.lines[1].runs.size(), 1u);
  EXPECT_TRUE(layout.lines[1].runs[0].glyphs.empty());
  EXPECT_EQ(layout.lines[1].x, 0);
}

TEST(LayoutText, ParagraphsInReadingOrder) {
  FontContext fonts;
  const std::string ps = "\xE2\x80\xA9";
  const TextLayout layout = layout_text(block_of("A" + ps + "B" + ps + "C"), fonts, 0);
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(layout.lines[0].start, 0u);
  EXPECT_EQ(layout.lines[1].start, 4u);
  EXPECT_EQ(layout.lines[2].start, 8u);
}

TEST(LineMetrics, LargestSizeAndRaisedRuns) {
  FontContext fonts;
  TextBlock block;
  block.text = "small" + std::string("LARGE") + kLineSeparator + "x";
  block.spans = {span_of("LF Test Sans", 9, 5), span_of("LF Test Sans", 18, 10), span_of("LF Test Sans", 9, 14)};
  const ItemizedText it = itemize_text(block, fonts);
  SlotProvider unused({}, {}, {});
  const auto metrics = measure_lines(
      {{0, 10, 13, false}, {13, 14, 14, false}}, it, block);
  EXPECT_FLOAT_EQ(metrics[0].line_height, 21.6f);
  EXPECT_FLOAT_EQ(metrics[0].ascent, 14.4f);
  EXPECT_FLOAT_EQ(metrics[0].descent, 3.6f);
  EXPECT_FLOAT_EQ(metrics[1].line_height, 10.8f);

  TextBlock raised;
  raised.text = "ab";
  TextSpan up = span_of("LF Test Sans", 10, 2);
  up.baseline_shift = 3;
  raised.spans = {span_of("LF Test Sans", 10, 1), up};
  const auto m = measure_lines({{0, 2, 2, false}}, itemize_text(raised, fonts), raised);
  EXPECT_FLOAT_EQ(m[0].ascent, 11);   // 8 + 3
  EXPECT_FLOAT_EQ(m[0].descent, 2);   // the raised run's 2 − 3 is smaller
}

TEST(LineAssembly, HyphenAtADividedWord) {
  FontContext fonts;
  const TextLayout ltr = in_column(block_of("ab\xC2\xAD" "cd"), fonts, 15);
  ASSERT_EQ(ltr.lines.size(), 2u);
  const TextLine& line = ltr.lines[0];
  EXPECT_TRUE(line.hyphenated);
  EXPECT_EQ(line.content_end, 4u);
  const PositionedGlyph& hyphen = line.runs.at(0).glyphs.back();
  EXPECT_EQ(hyphen.cluster, 4u);
  EXPECT_EQ(hyphen.glyph, line.runs[0].font->face->nominal_glyph(0x2010));
  EXPECT_FLOAT_EQ(hyphen.x, 10);
  EXPECT_EQ(line.carets.size(), 3u);  // a, b and the soft hyphen; none for the added hyphen
  EXPECT_EQ(line.carets.back().end, 4u);

  // A face without U+2010 gets "-".
  const TextLayout plain = in_column(block_of("ab\xC2\xAD" "cd", span_of("LF No Hyphen")), fonts, 15);
  const GlyphRun& run = plain.lines.at(0).runs.at(0);
  EXPECT_EQ(run.glyphs.back().glyph, run.font->face->nominal_glyph('-'));

  // In a right-to-left run the hyphen stands on the left.
  const TextLayout rtl = in_column(block_of("\xD7\x90\xD7\x91\xC2\xAD\xD7\x92\xD7\x93", span_of("DejaVu Sans")), fonts, 16);
  ASSERT_GE(rtl.lines.size(), 2u);
  ASSERT_TRUE(rtl.lines[0].hyphenated);
  const GlyphRun& hebrew = rtl.lines[0].runs.at(0);
  EXPECT_EQ(hebrew.glyphs.front().cluster, rtl.lines[0].content_end);
  for (const PositionedGlyph& g : hebrew.glyphs) EXPECT_GE(g.x, hebrew.glyphs.front().x);
}

TEST(LineAssembly, WordSpacing) {
  FontContext fonts;
  TextBlock block = block_of("a b ");
  block.word_spacing = 2;
  // The space inside the content doubles; the trailing one is not content.
  EXPECT_EQ(advances(layout_text(block, fonts, 0).lines.at(0).runs.at(0)), (std::vector<float>{5, 5, 5}));
  block.word_spacing = 1;
  EXPECT_EQ(advances(layout_text(block, fonts, 0).lines.at(0).runs.at(0)), (std::vector<float>{5, 2.5f, 5}));
}

TEST(LineAssembly, TheBreakIsNotContent) {
  FontContext fonts;
  for (const std::string& separator : {kLineSeparator, std::string("\n"), std::string("\xE2\x80\xA9")}) {
    const TextLayout layout = layout_text(block_of("A" + separator + "B"), fonts, 0);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].content_end, 1u);
    EXPECT_EQ(layout.lines[0].runs.at(0).glyphs.size(), 1u);  // no missing-glyph box for the separator
    EXPECT_EQ(layout.lines[0].carets.size(), 1u);
  }
}

TEST(LineAssembly, CaretsSplitLigatures) {
  FontContext fonts;
  EXPECT_EQ(dump_lines(layout_text(block_of("fi"), fonts, 0)), "0-2/2 base=0 | 0-5 0:1 5-10 1:2\n");
  // Lam-alef: one glyph for two graphemes; the first grapheme is the right
  // half, and the boxes read from left to right.
  const TextLayout arabic = layout_text(block_of("\xD9\x84\xD8\xA7", span_of("DejaVu Sans")), fonts, 0);
  const TextLine& line = arabic.lines.at(0);
  ASSERT_EQ(line.runs.at(0).glyphs.size(), 1u);
  ASSERT_EQ(line.carets.size(), 2u);
  EXPECT_EQ(line.carets[0].start, 2u);
  EXPECT_EQ(line.carets[1].start, 0u);
  EXPECT_FLOAT_EQ(line.carets[0].x0, 0);
  EXPECT_FLOAT_EQ(line.carets[0].x1, line.carets[1].x0);
  EXPECT_TRUE(line.carets[0].rtl);
}

std::vector<uint64_t> run_starts(const TextLine& line) {
  std::vector<uint64_t> starts;
  for (const GlyphRun& run : line.runs) {
    uint64_t first = UINT64_MAX;
    for (const PositionedGlyph& g : run.glyphs) first = std::min(first, g.cluster);
    starts.push_back(first);
  }
  return starts;
}

TEST(LineAssembly, RunsInVisualOrder) {
  FontContext fonts;
  // Levels 0, 1, 1, 0, 0: the two right-to-left runs swap.
  const std::string mixed = "ab \xD7\x90\xD7\x91 \xD9\x85\xD8\xB1 cd";
  const TextLine line = layout_text(block_of(mixed, span_of("DejaVu Sans")), fonts, 0).lines.at(0);
  EXPECT_EQ(run_starts(line), (std::vector<uint64_t>{0, 8, 3, 12, 13}));
  // A number in right-to-left text (levels 1 and 2) stands on the left.
  TextBlock rtl = block_of("\xD7\x90\xD7\x91 12", span_of("DejaVu Sans"));
  rtl.direction = 2;
  const TextLine number = layout_text(rtl, fonts, 0).lines.at(0);
  EXPECT_TRUE(number.rtl);
  EXPECT_EQ(run_starts(number), (std::vector<uint64_t>{5, 0}));
  // Its caret boxes start at x = 0 and read from left to right.
  EXPECT_FLOAT_EQ(number.carets.front().x0, 0);
  for (size_t i = 1; i < number.carets.size(); ++i) EXPECT_GE(number.carets[i].x0, number.carets[i - 1].x0);
}

TEST(LineAssembly, Indents) {
  FontContext fonts;
  TextBlock block = block_of("ab" + kLineSeparator + "cd");
  block.start_indent = 3;
  block.first_line_indent = 7;
  const TextLayout layout = in_column(block, fonts, 100);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_FLOAT_EQ(layout.lines[0].runs.at(0).glyphs.at(0).x, 10);
  EXPECT_FLOAT_EQ(layout.lines[1].runs.at(0).glyphs.at(0).x, 3);
  EXPECT_FLOAT_EQ(layout.lines[0].x, 0);
  EXPECT_FLOAT_EQ(layout.lines[0].width, 100);
}

TEST(LayoutText, JobsOnSeveralThreads) {
  // Each job has its own context; the collection, the segmenters and the
  // fonts' faces are shared underneath.
  const TextBlock block = block_of("Balaton \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xE4\xBD\xA0\xE5\xA5\xBD "
                                   "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80 \xD0\x96",
                                   span_of("Helvetica Neue", 9));
  FontContext reference_fonts;
  const std::string expected = dump_lines(layout_text(block, reference_fonts, 7.2));
  std::vector<std::string> results(4);
  std::vector<std::thread> jobs;
  for (size_t j = 0; j < results.size(); ++j) {
    jobs.emplace_back([&, j] {
      for (int k = 0; k < 20; ++k) {
        FontContext fonts;
        results[j] = dump_lines(layout_text(block, fonts, 7.2));
        if (results[j] != expected) return;
      }
    });
  }
  for (std::thread& job : jobs) job.join();
  for (const std::string& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace text_layout::testing
