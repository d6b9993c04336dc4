/*
 * Covers the set of learned ids from file to memory and back. Loading fills a slot once, reading
 * accepts only a well-formed array of strings, and saving writes sorted, indented JSON to
 * learned.json in the data folder. Load and save take no path, so each test that uses them first
 * creates a temporary home.
 */
#include "shell/learned.h"

#include <gtest/gtest.h>

#include "shell/tests/support.h"

namespace shell {
namespace {

using testing::TempHome;
using testing::write_file;

TEST(Learned, ReadOncePerPanel) {
  TempHome home;
  LearnedSlot slot;
  EXPECT_TRUE(load_learned(slot).empty());
  write_file(home.data_dir() / "learned.json", R"(["masks"])");
  // The slot remembers that it was loaded, not merely what it holds, so the file written since is
  // seen only through a new slot.
  EXPECT_TRUE(load_learned(slot).empty()) << "an empty set is not read again";

  LearnedSlot fresh;
  EXPECT_TRUE(is_learned(load_learned(fresh), "masks"));
}

// One flaw empties the whole result: in ["a", 1] the valid "a" is dropped too. Repeated ids merge,
// and white space around the array is allowed.
TEST(Learned, FileContents) {
  TempHome home;
  struct Case {
    const char* text;
    std::vector<std::string> ids;
  } cases[] = {
      {"[]", {}},
      {R"(["b", "a", "b"])", {"a", "b"}},
      {"  [\"x\"]\n", {"x"}},
      {R"({"a": 1})", {}},
      {R"(["a", 1])", {}},
      {R"(["a"] ["b"])", {}},
      {R"(["a",])", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    write_file(home.data_dir() / "learned.json", c.text);
    LearnedSet set = read_learned_file(home.data_dir() / "learned.json");
    EXPECT_EQ(set, LearnedSet(c.ids.begin(), c.ids.end())) << c.text;
  }
  // A folder in the file's place must read as an empty set, not raise an error.
  std::filesystem::remove(home.data_dir() / "learned.json");
  std::filesystem::create_directories(home.data_dir() / "learned.json");
  EXPECT_TRUE(read_learned_file(home.data_dir() / "learned.json").empty());
}

TEST(Learned, InsertAndLookUp) {
  LearnedSet set;
  // The result tells whether the id was already there, the reverse of the flag std::set::insert
  // returns.
  EXPECT_FALSE(learned_insert(set, "crop"));
  EXPECT_TRUE(learned_insert(set, "crop"));
  EXPECT_EQ(set.size(), 1u);
  EXPECT_TRUE(is_learned(set, "crop"));
  EXPECT_FALSE(is_learned(set, "Crop"));
  EXPECT_FALSE(is_learned(set, "crop "));
}

// Byte order puts "Z" (0x5A) before "a" (0x61), and the accented word, which starts with 0xC3,
// after all ASCII.
TEST(Learned, FileTextIsSortedByBytesAndPretty) {
  struct Case {
    LearnedSet set;
    const char* text;
  } cases[] = {
      {{}, "[]"},
      {{"import"}, "[\n  \"import\"\n]"},
      {{"tour", "import"}, "[\n  \"import\",\n  \"tour\"\n]"},
      {{"compare", "black-white", "albums", "Zoom", "\xC3\xA9t\xC3\xA9"},
       "[\n  \"Zoom\",\n  \"albums\",\n  \"black-white\",\n  \"compare\",\n  \"\xC3\xA9t\xC3\xA9\"\n]"},
      {{"say \"hi\"\n"}, "[\n  \"say \\\"hi\\\"\\n\"\n]"},
  };
  for (const auto& c : cases) EXPECT_EQ(learned_json_text(c.set), c.text);
}

TEST(Learned, SavedWholeBesideItsOwnTemporaryFile) {
  TempHome home;
  ASSERT_TRUE(save_learned({"tour", "import"}));
  EXPECT_EQ(testing::read_file(home.data_dir() / "learned.json"), "[\n  \"import\",\n  \"tour\"\n]");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.data_dir()), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left beside it";
  EXPECT_EQ(read_learned_file(home.data_dir() / "learned.json"), (LearnedSet{"import", "tour"}));

  // A folder in the file's place fails the rename; the error is told.
  std::filesystem::remove(home.data_dir() / "learned.json");
  // The subfolder keeps learned.json from being an empty folder.
  std::filesystem::create_directories(home.data_dir() / "learned.json" / "x");
  EXPECT_FALSE(save_learned({"crop"}));
}

}  // namespace
}  // namespace shell
