/*
 * Holds the in-memory text rules against SQLite's own answers, so that matching and sorting in
 * memory agree with LIKE and the BINARY and NOCASE collations. Random texts cover the broad
 * comparison, and fixed cases cover the edges. The remaining tests mark where the two would part:
 * texts SQLite reads differently, and patterns longer than it accepts.
 */
#include "photo_app/library/text_rules.h"

#include "photo_app/library/query.h"
#include "photo_app/library/tests/fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace photo_app::library {
namespace {

// Texts made of the characters where LIKE's escapes, its folding and
// UTF-8 meet: both cases, LIKE's wildcards and escape, letters of two bytes
// that fold in no direction, and a space.
std::string random_text(std::mt19937& rng, int most) {
  static const char* parts[] = {"a", "A", "b", "B", "%", "_", "\\", "\xc3\xbc" /* ü */, "\xc3\x9c" /* Ü */,
                                "\xc3\xa9", "1", " ", "z"};
  // Both bounds are inclusive, so the text may be empty. The length counts parts and not bytes:
  // seven parts can make fourteen bytes.
  std::uniform_int_distribution<int> length(0, most), part(0, std::size(parts) - 1);
  std::string out;
  for (int i = length(rng); i > 0; --i) out += parts[part(rng)];
  return out;
}

class TextRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { conn = testing::connect(dir.path() / "rules.sqlite"); }
  // SQLite's side of the comparison. The statement is cached because the random test runs it
  // thousands of times, and it goes back to the cache on return.
  bool sqlite_like(const std::string& value, const std::string& word) {
    auto stmt = conn->cached("SELECT ?1 LIKE ?2 ESCAPE '\\'");
    EXPECT_TRUE(stmt.ok());
    EXPECT_TRUE(stmt->bind(1, value).ok());
    EXPECT_TRUE(stmt->bind(2, like_pattern(word)).ok());
    auto row = stmt->step();
    EXPECT_TRUE(row.ok() && *row);
    return *(*row)->integer(0) != 0;
  }
  // Gives -1, 0 or 1 as SQLite orders the two texts. A collation name cannot be bound as a
  // parameter, so it is pasted into the SQL and must be a fixed name.
  int sqlite_order(const std::string& a, const std::string& b, const char* collation) {
    auto stmt = conn->prepare(std::string("SELECT CASE WHEN ?1 = ?2 COLLATE ") + collation + " THEN 0 WHEN ?1 < ?2 COLLATE " +
                              collation + " THEN -1 ELSE 1 END");
    EXPECT_TRUE(stmt.ok());
    EXPECT_TRUE(stmt->bind(1, a).ok());
    EXPECT_TRUE(stmt->bind(2, b).ok());
    auto row = stmt->step();
    return static_cast<int>(*(*row)->integer(0));
  }
  // A comparison may return any positive or negative number, so it is reduced to its sign before
  // being compared with SQLite's answer.
  static int sign(int v) { return (v > 0) - (v < 0); }

  testing::TempDir dir;
  std::unique_ptr<sqlite::Connection> conn;
};

TEST_F(TextRulesTest, ContainingAFoldedWordIsLikeWithItsEscapedPattern) {
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 rng(1);
  for (int i = 0; i < 20000; ++i) {
    const std::string value = random_text(rng, 7);
    std::string word = random_text(rng, 3);
    if (word.empty()) word = "a";
    // Both arguments must be folded beforehand, since contains_folded is given ready text, whereas
    // LIKE folds ASCII letters by itself.
    ASSERT_EQ(contains_folded(folded_ascii(value), folded_ascii(word)), sqlite_like(value, word))
        << "value '" << value << "' word '" << word << "'";
  }
}

TEST_F(TextRulesTest, ContainingAWordAtTheEdgesIsLikeToo) {
  struct Case {
    std::string value, word;
  };
  // "%_" must be found in "50%_off" but not in "50% off", where a live underscore would accept the
  // space. The long runs of a match forty bytes at many positions before the final b decides, so a
  // search that gives up or skips too far would show.
  const Case cases[] = {
      {"IMG_0001.JPG", "jpg"},  // at the very end
      {"IMG_0001.JPG", "img_0001.jpg"},
      {"IMG_0001.JPG", "IMG_0001.JPGX"},
      {"aaab", "aab"},  // the first byte comes again before the match
      {"abab", "bab"},
      {"aaaa", "aaaaa"},
      {"", "a"},
      {"x", "X"},
      {"\\", "\\"},
      {"50%_off", "%_"},
      {"50% off", "%_"},
      {"\xc3\x9cmlaut", "\xc3\xbc"},  // Ü and ü: not folded
      {"\xc3\x9cmlaut", "\xc3\x9cM"},
      {"caf\xc3\xa9", "\xc3\xa9"},
      {std::string(300, 'a') + "b", std::string(40, 'a') + "b"},
      {std::string(300, 'a'), std::string(40, 'a') + "b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(contains_folded(folded_ascii(c.value), folded_ascii(c.word)), sqlite_like(c.value, c.word))
        << "value '" << c.value << "' word '" << c.word << "'";
}

TEST_F(TextRulesTest, BinaryAndNocaseOrdersAreSqlites) {
  std::mt19937 rng(2);
  for (int i = 0; i < 5000; ++i) {
    const std::string a = random_text(rng, 5), b = random_text(rng, 5);
    ASSERT_EQ(sign(compare_binary(a, b)), sqlite_order(a, b, "BINARY")) << a << " | " << b;
    // Folding first and then comparing bytes must equal NOCASE. For "a" and "B" the bytes alone
    // put B first, while folded they put a first.
    ASSERT_EQ(sign(compare_binary(folded_ascii(a), folded_ascii(b))), sqlite_order(a, b, "NOCASE"))
        << a << " | " << b;
  }
}

TEST_F(TextRulesTest, PlainTextLeavesOutWhatSqliteReadsItsOwnWay) {
  struct Case {
    std::string text;
    bool plain;
  };
  // The text with a NUL gives its length of 3, because building it from the bare literal would
  // stop after the first letter.
  const Case cases[] = {
      {"", true},
      {"Beach 50%_off \\", true},
      {"\xc3\xbc\xe2\x82\xac\xf0\x9f\x93\xb7", true},  // ü € and a four-byte camera
      {"\xef\xbf\xbd", true},                          // U+FFFD itself
      {std::string("a\0b", 3), false},                 // LIKE stops at a NUL
      {"\xef\xbf\xbe", false},                         // U+FFFE reads as U+FFFD
      {"\xef\xbf\xbf", false},                         // so does U+FFFF
      {"\xc3", false},                                 // not UTF-8
      {"\xed\xa0\x80", false},                         // a surrogate
      {"\xc0\xaf", false},                             // an overlong form
  };
  for (const Case& c : cases) EXPECT_EQ(is_plain_text(c.text), c.plain) << c.text;
}

TEST_F(TextRulesTest, TheLongestPatternIsTheConnectionsLimit) {
  EXPECT_EQ(like_pattern_limit(conn->handle()), 50000u);
  // One byte more than the limit fails the statement.
  auto stmt = conn->prepare("SELECT 'x' LIKE ?1 ESCAPE '\\'");
  ASSERT_TRUE(stmt.ok());
  // Preparing and binding both succeed. The limit is checked when LIKE runs, so the error appears
  // at the step.
  ASSERT_TRUE(stmt->bind(1, std::string(50001, 'a')).ok());
  EXPECT_FALSE(stmt->step().ok());
}

}  // namespace
}  // namespace photo_app::library
