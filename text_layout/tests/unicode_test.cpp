// The Unicode services: segmentation, scripts, bidirectional levels and case.

#include <gtest/gtest.h>

#include "text_layout/shape.h"
#include "text_layout/unicode.h"

namespace text_layout {
namespace {

// Pins the Unicode services to hand-worked results written as raw UTF-8 bytes, so each expected
// offset counts bytes and not characters. Several tests run a table of cases through one function
// and print the case's text when a comparison fails. The first test walks, checks and repairs
// UTF-8, on which the later services build. The bidirectional and upper-case tests also check
// results that run parallel to bytes: one level per input byte and one source offset per output
// byte.
TEST(Utf8, DecodesAndRepairs) {
  size_t n = 0;
  EXPECT_EQ(decode_utf8("\xE2\x80\xA8", 0, &n), 0x2028u);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(decode_utf8("\xF0\x9F\x98\x80", 0, &n), 0x1F600u);
  EXPECT_EQ(n, 4u);
  // The payload bits give 0x2F, which fits in one byte, so the pair is refused and only the lead
  // byte is consumed.
  EXPECT_EQ(decode_utf8("\xC0\xAF", 0, &n), 0xFFFDu);  // overlong
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(utf8_length_before("a\xC3\xA9", 3), 2u);
  EXPECT_TRUE(is_valid_utf8("a\xC3\xA9\xE2\x80\xA8"));
  EXPECT_FALSE(is_valid_utf8("a\xC3"));
  // The literals are split because a hex escape would otherwise take the following b as a further
  // digit.
  EXPECT_EQ(repair_utf8("a\xFF" "b\xC3"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(Graphemes, BoundsAsByteOffsets) {
  struct Case {
    std::string text;
    std::vector<uint64_t> bounds;
  } cases[] = {
      {"", {0}},
      {"ab", {0, 1, 2}},
      {"a\r\nb", {0, 1, 3, 4}},
      {"\xC3\xA9\r\nb", {0, 2, 4, 5}},
      {"\xC3\xA9" "a\xC5\x91", {0, 2, 3, 5}},
      {"e\xCC\x81x", {0, 3, 4}},                                 // e + combining acute
      {"\xF0\x9F\x87\xA6\xF0\x9F\x87\xA8", {0, 8}},              // a flag
      {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", {0, 11}},  // woman technologist
  };
  for (const Case& c : cases) EXPECT_EQ(grapheme_bounds(c.text), c.bounds) << c.text;
}

TEST(LineBreaks, StrictOpportunities) {
  // The break lies after the space, at 2, and the end of the text counts as an opportunity too.
  EXPECT_EQ(line_break_offsets("a b"), (std::vector<uint64_t>{2, 3}));
  EXPECT_EQ(line_break_offsets("well-known"), (std::vector<uint64_t>{5, 10}));
  // Strict breaking keeps a small kana with the character before it.
  EXPECT_EQ(line_break_offsets("\xE3\x81\x8B\xE3\x81\x81"), (std::vector<uint64_t>{6}));
  // Between two ideographs.
  EXPECT_EQ(line_break_offsets("\xE4\xBD\xA0\xE5\xA5\xBD"), (std::vector<uint64_t>{3, 6}));
}

TEST(Words, WordLikeSegments) {
  const auto words = word_segments("ab, 12");
  // The segments cover the text without gaps: ab, the comma, the space and 12, at bytes 0, 2, 3
  // and 4.
  ASSERT_EQ(words.size(), 4u);
  EXPECT_TRUE(words[0].word_like);
  EXPECT_FALSE(words[1].word_like);
  EXPECT_FALSE(words[2].word_like);
  EXPECT_TRUE(words[3].word_like);
  EXPECT_EQ(words[3].start, 4u);
}

TEST(Scripts, Tags) {
  const auto tag = [](char32_t c) {
    const uint32_t t = script_tag(c);
    return std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
  };
  EXPECT_EQ(tag('a'), "Latn");
  EXPECT_EQ(tag('1'), "Zyyy");
  EXPECT_EQ(tag(0x301), "Zinh");
  EXPECT_EQ(tag(0x628), "Arab");
  EXPECT_EQ(tag(0x5D0), "Hebr");
  EXPECT_EQ(tag(0x4F60), "Hani");
  EXPECT_EQ(tag(0x416), "Cyrl");
  EXPECT_EQ(tag(0xE01F0), "Zzzz");
}

TEST(Bidi, LevelsPerByte) {
  struct Case {
    std::string text;
    uint8_t direction;
    std::vector<uint8_t> levels;
    uint8_t base;
  } cases[] = {
      {"ab", 0, {0, 0}, 0},
      {"ab", 2, {2, 2}, 1},
      {"\xD7\x90" "1", 0, {1, 1, 2}, 1},               // alef then a digit: the number at level 2
      {"a\xD7\x90", 1, {0, 1, 1}, 0},
      {"\xD7\x90\xE2\x80\xA9" "a", 0, {1, 1, 1, 1, 1, 0}, 1},  // the second paragraph finds its own level
      {"", 2, {}, 1},
  };
  for (const Case& c : cases) {
    const BidiLevels levels = bidi_levels(c.text, c.direction);
    EXPECT_EQ(levels.levels, c.levels) << c.text;
    EXPECT_EQ(levels.base_level, c.base) << c.text;
  }
}

TEST(Bidi, RemovedControlsTakeThePreviousLevel) {
  // a, RLE, alef, PDF: the embedding controls take the level before them.
  const std::string text = "a\xE2\x80\xAB\xD7\x90\xE2\x80\xAC";
  // The characters start at bytes 0, 1, 4 and 6, and the fixed direction makes the base level 0,
  // so the right-to-left alef lands on level 1.
  const BidiLevels levels = bidi_levels(text, 1);
  EXPECT_EQ(levels.levels[1], levels.levels[0]);
  EXPECT_EQ(levels.levels[4], 1);
  EXPECT_EQ(levels.levels[6], levels.levels[4]);
}

TEST(Uppercase, FullMappingWithSources) {
  struct Case {
    std::string text;
    std::optional<std::string> language;
    std::string upper;
    // One entry per byte of the result, holding the byte offset of the source character: ß fills
    // bytes 0 and 1, so both S bytes carry 0 and the a carries 2.
    std::vector<uint32_t> source;
  } cases[] = {
      {"istanbul", "tr", "\xC4\xB0STANBUL", {0, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"istanbul", "en", "ISTANBUL", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"i", "az-Latn", "\xC4\xB0", {0, 0}},
      {"\xC3\x9F" "a", std::nullopt, "SSA", {0, 0, 2}},
      {"\xC2\xB5\xC3\xBF", std::nullopt, "\xCE\x9C\xC5\xB8", {0, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    const UppercasedText up = uppercase_range(c.text, c.language);
    EXPECT_EQ(up.text, c.upper) << c.text;
    EXPECT_EQ(up.source, c.source) << c.text;
  }
}

}  // namespace
}  // namespace text_layout
