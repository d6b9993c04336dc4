#include "shell/learn/search.h"

#include <gtest/gtest.h>

namespace shell::learn {
namespace {

TEST(FoldSearchText, LowerCasesAndPlainsTheInterfaceLetters) {
  struct Case {
    const char* text;
    const char* folded;
  } cases[] = {
      {"CROP Crop", "crop crop"},
      {"ÀÁÂÃÄÅĂĄ àáâãäåăą", "aaaaaaaa aaaaaaaa"},
      {"ÇĆČ ĎÈÉÊËĘĚ ÌÍÎÏ ĹĽŁ ÑŃŇ", "ccc deeeeee iiii lll nnn"},
      {"ÒÓÔÕÖØŐ Ř ŚŞŠȘ ŢŤȚ ÙÚÛÜŮŰ ÝŸ ŹŻŽ", "ooooooo r ssss ttt uuuuuu yy zzz"},
      {"Größe Æsir Œuvre Þór Ðá", "große æsir œuvre þor ða"},
      {"İ", "i\xCC\x87"},          // a capital I with dot lowers to i and a combining dot
      {"e\xCC\x81", "e\xCC\x81"},  // a combining accent stays
      {"Ελλάδα", "ελλάδα"},
      {"12:30 — ok", "12:30 — ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(fold_search_text(c.text), c.folded) << c.text;
}

TEST(SearchMatch, ScoresByWhereEachWordIsFound) {
  const char* title = "Straighten and crop a photo";
  const char* text = "Tilted horizon? Level it. compare side by side, before and after";
  struct Case {
    const char* query;
    std::optional<std::uint32_t> score;
  } cases[] = {
      {"crop", 3},
      {"CROP", 3},
      {"straight", 5},      // a title word begins with it, and so does the title
      {"  Straight  ", 5},  // trimmed before the title test
      {"ten", 2},           // inside a title word
      {"horizon", 1},       // only in the other text
      {"side by side", 3},  // all three only in the other text
      {"crop horizon", 4},
      {"crop unicorn", std::nullopt},
      {"", std::nullopt},
      {" \t\u00A0\u2003", std::nullopt},  // only white space
      {"STRÁIGHTEN ÄND", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(search_match(c.query, title, text), c.score) << c.query;
}

TEST(SearchMatch, AccentsFoldOnBothSidesButSharpSIsKept) {
  EXPECT_EQ(search_match("é", "Élan", ""), 5u);
  EXPECT_EQ(search_match("e", "Élan", ""), 5u);
  EXPECT_EQ(search_match("Ş", "", "șir"), 1u) << "both cedilla and comma below fold to s";
  EXPECT_EQ(search_match("ss", "Größe", ""), std::nullopt);
  EXPECT_EQ(search_match("ß", "Größe", ""), 2u);
  EXPECT_EQ(search_match("grösse", "Größe", ""), std::nullopt);
}

TEST(SearchMatch, TitleWordsSplitAtEveryNonAlphanumeric) {
  EXPECT_EQ(search_match("view", "Side-by-side view", ""), 3u);
  EXPECT_EQ(search_match("by", "Side-by-side view", ""), 3u);
  EXPECT_EQ(search_match("side-by", "Side-by-side view", ""), 4u) << "2 for the word, 2 for the title's start";
  EXPECT_EQ(search_match("by-side", "Side-by-side view", ""), 2u)
      << "a word with a separator never begins a title word";
  EXPECT_EQ(search_match("2", "Photos from 2024", ""), 3u);
  EXPECT_EQ(search_match("½", "Size ½", ""), 3u) << "other numbers are word characters";
}

}  // namespace
}  // namespace shell::learn
