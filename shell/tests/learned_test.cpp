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
  EXPECT_TRUE(load_learned(slot).empty()) << "an empty set is not read again";

  LearnedSlot fresh;
  EXPECT_TRUE(is_learned(load_learned(fresh), "masks"));
}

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
  std::filesystem::remove(home.data_dir() / "learned.json");
  std::filesystem::create_directories(home.data_dir() / "learned.json");
  EXPECT_TRUE(read_learned_file(home.data_dir() / "learned.json").empty());
}

TEST(Learned, InsertAndLookUp) {
  LearnedSet set;
  EXPECT_FALSE(learned_insert(set, "crop"));
  EXPECT_TRUE(learned_insert(set, "crop"));
  EXPECT_EQ(set.size(), 1u);
  EXPECT_TRUE(is_learned(set, "crop"));
  EXPECT_FALSE(is_learned(set, "Crop"));
  EXPECT_FALSE(is_learned(set, "crop "));
}

TEST(Learned, CollectEntryTexts) {
  std::vector<EntryText> entries = {std::string("A"), std::vector<std::string>{"B", "C"},
                                    std::vector<std::string>{}, std::string("D")};
  EXPECT_EQ(collect_entry_texts(entries), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(collect_entry_texts({}).empty());
}

}  // namespace
}  // namespace shell
