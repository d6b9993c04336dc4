// Break items: boxes, glue and penalties with their widths, from the advance
// table of the itemised text (LF Test Sans at size 10: letters 5, capitals 6,
// the space 2.5, "‐" 3.33).

#include <gtest/gtest.h>

#include "text_layout/tests/fixtures.h"

namespace text_layout::testing {
namespace {

std::string items_of(const std::string& text) {
  FontContext fonts;
  const TextBlock block = block_of(text);
  return dump_items(build_break_items(itemize_text(block, fonts), block));
}

const std::string kEnd3 = "glue 3-3 w=0 +1000000 -0\npen 3 w=0 v=-10000\n";

TEST(BreakItems, Table) {
  struct Case {
    std::string text;
    std::string items;
  } cases[] = {
      {"a b", "box 0-1 w=5\nglue 1-2 w=2.5 +0.825 -0.5\nbox 2-3 w=5\n" + kEnd3},
      {"", "glue 0-0 w=0 +1000000 -0\npen 0 w=0 v=-10000\n"},
      // After a hyphen, a hyphen U+2010 and an en dash: flagged breaks.
      {"ab-cd", "box 0-3 w=13\npen 3 w=0 v=50 flagged\nbox 3-5 w=10\nglue 5-5 w=0 +1000000 -0\npen 5 w=0 v=-10000\n"},
      {"ab\xE2\x80\x90" "cd",
       "box 0-5 w=13.33\npen 5 w=0 v=50 flagged\nbox 5-7 w=10\nglue 7-7 w=0 +1000000 -0\npen 7 w=0 v=-10000\n"},
      {"ab\xE2\x80\x93" "cd",
       "box 0-5 w=15\npen 5 w=0 v=50 flagged\nbox 5-7 w=10\nglue 7-7 w=0 +1000000 -0\npen 7 w=0 v=-10000\n"},
      // Between two ideographs: a free break.
      {"\xE4\xBD\xA0\xE5\xA5\xBD",
       "box 0-3 w=10\npen 3 w=0 v=0\nbox 3-6 w=10\nglue 6-6 w=0 +1000000 -0\npen 6 w=0 v=-10000\n"},
      // The line separator ends a paragraph and is not content.
      {"A\xE2\x80\xA8" "B",
       "box 0-1 w=6\nglue 4-4 w=0 +1000000 -0\npen 4 w=0 v=-10000\nbox 4-5 w=6\nglue 5-5 w=0 +1000000 -0\npen 5 w=0 v=-10000\n"},
      {"A \xE2\x80\xA8" "B",
       "box 0-1 w=6\nglue 1-2 w=2.5 +0.825 -0.5\nglue 5-5 w=0 +1000000 -0\npen 5 w=0 v=-10000\nbox 5-6 w=6\n"
       "glue 6-6 w=0 +1000000 -0\npen 6 w=0 v=-10000\n"},
      {"A\xE2\x80\xA8", "box 0-1 w=6\nglue 4-4 w=0 +1000000 -0\npen 4 w=0 v=-10000\n"},
      {"\xE2\x80\xA9\xE2\x80\xA9",
       "glue 3-3 w=0 +1000000 -0\npen 3 w=0 v=-10000\nglue 6-6 w=0 +1000000 -0\npen 6 w=0 v=-10000\n"},
      // A trailing no-break space stays in the box; an ideographic space is trimmed into glue.
      {"a\xC2\xA0", "box 0-3 w=7.5\n" + kEnd3},
      {"a\xE3\x80\x80", "box 0-1 w=5\nglue 1-4 w=10 +3.3 -2\nglue 4-4 w=0 +1000000 -0\npen 4 w=0 v=-10000\n"},
      // A word divided at a soft hyphen: the break carries the hyphen's width.
      {"ab\xC2\xAD" "cd",
       "box 0-4 w=10\npen 4 w=3.33 v=50 flagged\nbox 4-6 w=10\nglue 6-6 w=0 +1000000 -0\npen 6 w=0 v=-10000\n"},
      // A soft hyphen that divides no word gives a plain break.
      {"a \xC2\xAD" "b",
       "box 0-1 w=5\nglue 1-2 w=2.5 +0.825 -0.5\nbox 2-4 w=0\npen 4 w=0 v=0\nbox 4-5 w=5\nglue 5-5 w=0 +1000000 -0\n"
       "pen 5 w=0 v=-10000\n"},
      // A soft hyphen inside a segment (a mark after it holds the break back):
      // a point within the word.
      {"ab\xC2\xAD\xCC\x81" "cd",
       "box 0-4 w=10\npen 4 w=3.33 v=50 flagged\nbox 4-6 w=0\npen 6 w=0 v=0\nbox 6-8 w=10\nglue 8-8 w=0 +1000000 -0\n"
       "pen 8 w=0 v=-10000\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(items_of(c.text), c.items) << c.text;
}

TEST(BreakItems, WordSpacingShapesTheGlue) {
  FontContext fonts;
  TextBlock block = block_of("a b");
  block.word_spacing_min = 0.5f;
  block.word_spacing = 2;
  block.word_spacing_max = 3;
  const auto items = build_break_items(itemize_text(block, fonts), block);
  ASSERT_EQ(items[1].kind, BreakItem::kGlue);
  EXPECT_FLOAT_EQ(items[1].width, 5);
  EXPECT_FLOAT_EQ(items[1].stretch, 2.5f);    // 5 × (3 / 2 − 1)
  EXPECT_FLOAT_EQ(items[1].shrink, 3.75f);    // 5 × (1 − 0.5 / 2)
}

}  // namespace
}  // namespace text_layout::testing
