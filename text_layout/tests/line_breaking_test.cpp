// First-fit line breaking over break items, the slot provider and the glyphs
// of one run that fall inside a line.

#include <gtest/gtest.h>

#include "text_layout/line_breaking.h"
#include "text_layout/tests/fixtures.h"

namespace text_layout::testing {
namespace {

// Items at consecutive offsets: a box or glue covers one byte, a penalty sits
// between two.
struct Items {
  std::vector<BreakItem> list;
  uint64_t at = 0;
  Items& box(float w) {
    list.push_back({at, at + 1, w, BreakItem::kBox, false, 0, 0});
    ++at;
    return *this;
  }
  Items& glue(float w, float stretch = 0, float shrink = 0) {
    list.push_back({at, at + 1, w, BreakItem::kGlue, false, stretch, shrink});
    ++at;
    return *this;
  }
  Items& pen(float value, float w = 0, bool flagged = false) {
    list.push_back({at, at, w, BreakItem::kPenalty, flagged, value, 0});
    return *this;
  }
  Items& forced() { return pen(kForcedBreak); }
};

std::string lines_of(const Items& items, float width) {
  SlotProvider slots({{0, width, 0, std::numeric_limits<float>::infinity()}}, {}, {8, 2, 12});
  std::string out;
  for (const LineBreak& l : break_lines(items.list, 0, 0, 0, slots)) {
    out += std::to_string(l.start) + "-" + std::to_string(l.content_end) + "/" + std::to_string(l.next_start) +
           (l.hyphenated ? " hyphenated" : "") + "\n";
  }
  return out;
}

TEST(BreakLines, FirstFit) {
  struct Case {
    Items items;
    float width;
    std::string lines;
  } cases[] = {
      {Items().box(10).glue(5).box(10).forced(), 100, "0-3/3\n"},
      // Wider than the line with no break before it: overfull up to the first break.
      {Items().box(150).glue(5).box(10).forced(), 100, "0-1/2\n2-3/3\n"},
      // Within 0.001 of the width is a ratio of 0, and feasible.
      {Items().box(100).glue(5).box(10).forced(), 100, "0-1/2\n2-3/3\n"},
      {Items().box(100).glue(5).box(10).forced(), 100.0005f, "0-1/2\n2-3/3\n"},
      // Shrinkable glue lets the line fit.
      {Items().box(50).glue(10, 0, 5).box(45).forced(), 100, "0-3/3\n"},
      // Glue before a forced break is no break: it lies after the content.
      {Items().box(10).glue(5).forced(), 100, "0-1/2\n"},
      // Leading penalties start no line; a leading forced break does.
      {Items().pen(0).box(10).forced(), 100, "0-1/1\n"},
      {Items().forced().box(10).forced(), 100, "0-0/0\n0-1/1\n"},
      // A flagged penalty with a width: the line carries a hyphen.
      {Items().box(10).pen(50, 3, true).box(10).forced(), 14, "0-1/1 hyphenated\n1-2/2\n"},
      // A forbidden break is passed over.
      {Items().box(10).pen(10000).box(10).forced(), 12, "0-2/2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.items, c.width), c.lines);
}

TEST(BreakLines, IndentsNarrowTheLines) {
  const Items items = Items().box(40).glue(5).box(40).glue(5).box(40).forced();
  const auto first_line_end = [&](float first_line_indent) {
    SlotProvider slots({{0, 100, 0, std::numeric_limits<float>::infinity()}}, {}, {8, 2, 12});
    return break_lines(items.list, 10, 5, first_line_indent, slots).at(0).content_end;
  };
  // 100 − 10 − 5 leaves 85 for every line: two boxes fit.
  EXPECT_EQ(first_line_end(0), 3u);
  // The first line's own indent leaves it 75: one box.
  EXPECT_EQ(first_line_end(10), 1u);
  // A width below 1 counts as 1: one box per line.
  EXPECT_EQ(first_line_end(500), 1u);
}

TEST(LineSlots, BaselinesOneLineHeightApart) {
  SlotProvider slots({{0, 1000000, 7.2f, std::numeric_limits<float>::infinity()}}, {}, {8, 2, 12});
  EXPECT_FLOAT_EQ(slots.line_slot(0).baseline, 7.2f + 8);  // the defaults before measuring
  slots.set_metrics({{6.3f, 2.7f, 10.8f}, {6.3f, 2.7f, 10.8f}});
  EXPECT_FLOAT_EQ(slots.line_slot(0).baseline, 7.2f + 6.3f);
  EXPECT_FLOAT_EQ(slots.line_slot(1).baseline, 7.2f + 6.3f + 10.8f);
  EXPECT_FLOAT_EQ(slots.line_slot(0).baseline, 7.2f + 6.3f);  // asked again: the stored slot
  EXPECT_EQ(slots.state_after(1).placed, 1u);
  EXPECT_FLOAT_EQ(slots.state_after(1).baseline, 7.2f + 6.3f + 10.8f);
}

TEST(RunGlyphs, CutsThroughJoinedGlyphsShapeAgain) {
  FontContext fonts;
  const ItemizedText kerned = itemize_text(block_of("To"), fonts);
  const ShapedRun& run = kerned.runs.at(0);
  ASSERT_FLOAT_EQ(run.glyphs.at(0).advance, 5);  // kerned against the o
  ASSERT_TRUE(run.glyphs.at(1).unsafe_to_break);
  const auto alone = run_glyphs_in_range(kerned.text, run, 0, 1);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_FLOAT_EQ(alone[0].advance, 6);  // shaped again without its neighbour

  const ItemizedText plain = itemize_text(block_of("ab"), fonts);
  const auto a = run_glyphs_in_range(plain.text, plain.runs.at(0), 0, 1);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].glyph, plain.runs[0].glyphs[0].glyph);
  EXPECT_TRUE(run_glyphs_in_range(plain.text, plain.runs.at(0), 2, 2).empty());
  EXPECT_EQ(run_glyphs_in_range(plain.text, plain.runs.at(0), 0, 9).size(), 2u);
}

}  // namespace
}  // namespace text_layout::testing
