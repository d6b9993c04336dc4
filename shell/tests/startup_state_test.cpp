/*
 * Checks how window geometry and the list of recent libraries are read from JSON, what a missing
 * or unusable file yields, and how the recent list changes afterwards. The loader tests write
 * recent.json and window.json below a temporary HOME, call load_startup_state and compare the
 * outcome, so they depend on the fixture having redirected the environment first. The other tests
 * work on values in memory, apart from the library folders and the symlink that the push test
 * creates.
 */
#include "shell/startup_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shell/tests/support.h"

namespace shell {
namespace {

using testing::TempHome;
using testing::write_file;

// Parsing and the range check are judged together, so a false row does not tell which of the two
// refused it. The rows bracket the accepted frame: 600 by 440 and 20000 by 20000 pass, while 599,
// 439.5 and 20001 fail. A negative x is fine, but 1e39, a missing key, a number for a boolean and
// a repeated key are not.
TEST(WindowStateFile, AllFieldsRequiredAndFrameChecked) {
  struct Case {
    const char* text;
    bool usable;
  } cases[] = {
      {R"({"x": 10, "y": 20.5, "width": 600, "height": 440, "maximized": false})", true},
      {R"({"x": -5, "y": 0, "width": 20000, "height": 20000, "maximized": true})", true},
      {R"({"x": 0, "y": 0, "width": 599, "height": 800, "maximized": false})", false},
      {R"({"x": 0, "y": 0, "width": 800, "height": 439.5, "maximized": false})", false},
      {R"({"x": 0, "y": 0, "width": 20001, "height": 800, "maximized": false})", false},
      {R"({"x": 1e39, "y": 0, "width": 800, "height": 800, "maximized": false})", false},
      {R"({"x": 0, "y": 0, "width": 800, "height": 800})", false},
      {R"({"x": 0, "y": 0, "width": 800, "height": 800, "maximized": 0})", false},
      {R"({"x": 0, "x": 0, "y": 0, "width": 800, "height": 800, "maximized": false})", false},
  };
  for (const auto& c : cases) {
    auto read = window_state_from_json(c.text);
    EXPECT_EQ(read.ok() && usable_window_state(*read), c.usable) << c.text;
  }
  // The keys stand in reverse order and the four numbers all differ, so a field filled by position
  // instead of by name would show.
  auto read = window_state_from_json(R"({"maximized": true, "height": 500, "width": 700, "y": 2, "x": 1})");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, (WindowState{1, 2, 700, 500, true}));
}

class LoaderTest : public ::testing::Test {
 protected:
  // Built before each test body runs, so HOME already points at the temporary folder when the
  // loader looks for its files.
  TempHome home;
  std::filesystem::path data() const { return home.data_dir(); }
  std::filesystem::path library(const std::string& name) const {
    auto path = home.root() / name;
    std::filesystem::create_directories(path);
    return path;
  }
};

TEST_F(LoaderTest, NoFilesGiveDefaults) {
  StartupState state = load_startup_state();
  EXPECT_TRUE(state.recent.empty());
  EXPECT_FALSE(state.window.has_value());
  // Having no data folder at all must give the same empty list as a folder without files.
  EXPECT_TRUE(load_startup_state_from(std::nullopt).recent.empty());
}

TEST_F(LoaderTest, RecentListKeepsFileOrderWithoutRepeats) {
  auto l1 = library("L1.lumfold");
  auto l2 = library("L2.lumfold");
  // The third path is the first with a slash added. It counts as a repeat, so two paths remain.
  write_file(data() / "recent.json",
             R"({"paths": [")" + l1.string() + R"(", ")" + l2.string() + R"(", ")" + l1.string() + R"(/"]})");
  EXPECT_EQ(load_startup_state().recent, (RecentList{l1, l2}));
}

TEST_F(LoaderTest, RecentListHoldsTheFirstTwentyAndMissingPathsAsWritten) {
  std::string text = R"({"paths": [)";
  RecentList expected;
  for (int i = 0; i < 25; ++i) {
    std::string path = "/nowhere/lib " + std::to_string(i) + ".lumfold";
    text += (i ? ", \"" : "\"") + path + "\"";
    // Paths 0 to 19 are expected and 20 to 24 dropped. The paths need not exist to be kept.
    if (i < 20) expected.emplace_back(path);
  }
  // An unknown key after the list must not spoil it.
  text += "], \"more\": {\"a\": 1}}";
  write_file(data() / "recent.json", text);
  EXPECT_EQ(load_startup_state().recent, expected);
}

TEST_F(LoaderTest, EachBadFileFallsBackAlone) {
  write_file(data() / "recent.json", R"({"paths": [], "extra": {"nested": true}})");
  write_file(data() / "window.json", R"({"x": 1, "y": 2, "width": 800, "height": 600, "maximized": true})");
  StartupState state = load_startup_state();
  EXPECT_TRUE(state.recent.empty());
  ASSERT_TRUE(state.window.has_value());
  EXPECT_TRUE(state.window->maximized);

  write_file(data() / "recent.json", R"({"other": []})");
  // A folder named window.json exists but cannot be read as a file, which is a different failure
  // from a missing one.
  std::filesystem::remove(data() / "window.json");
  std::filesystem::create_directories(data() / "window.json");
  state = load_startup_state();
  EXPECT_TRUE(state.recent.empty());
  EXPECT_FALSE(state.window.has_value());
  EXPECT_EQ(testing::read_file(data() / "recent.json"), R"({"other": []})") << "files stay unchanged";
}

TEST_F(LoaderTest, PushRecentLibrary) {
  auto a = library("A.lumfold");
  auto b = library("B.lumfold");
  RecentList list{b, a};
  // A library already in the list moves to the front instead of appearing twice.
  push_recent_library(list, a, 20);
  EXPECT_EQ(list, (RecentList{a, b}));

  RecentList five{"/1", "/2", "/3", "/4", "/5"};
  push_recent_library(five, "/new", 3);
  EXPECT_EQ(five, (RecentList{"/new", "/1", "/2"}));

  RecentList many;
  // The caller asks for 50, yet the list stops at 20: the fixed limit wins over a larger one. Of
  // 30 pushes the last, /lib29, stands first.
  for (int i = 0; i < 30; ++i) push_recent_library(many, "/lib" + std::to_string(i), 50);
  EXPECT_EQ(many.size(), 20u);
  EXPECT_EQ(many.front(), std::filesystem::path("/lib29"));

  RecentList trailing{"/gone/Lib.lumfold"};
  push_recent_library(trailing, "/gone//./Lib.lumfold/", 20);
  EXPECT_EQ(trailing.size(), 1u);

  std::filesystem::create_symlink(a, home.root() / "link.lumfold");
  RecentList linked{a, b};
  // The link is resolved before comparing, so it matches the entry for its target and no third
  // entry appears.
  push_recent_library(linked, home.root() / "link.lumfold", 20);
  EXPECT_EQ(linked, (RecentList{std::filesystem::canonical(a), b}));
}

TEST(PathComponents, SeparatorsAndDotsMakeNoDifference) {
  EXPECT_TRUE(same_path_components("/a//b/", "/a/b"));
  EXPECT_TRUE(same_path_components("/a/./b", "/a/b"));
  // A ".." is not folded away, since behind a symlink /a/.. need not be the root folder.
  EXPECT_FALSE(same_path_components("/a/../b", "/b"));
  EXPECT_FALSE(same_path_components("a/b", "/a/b"));
  EXPECT_TRUE(same_path_components("./a", "./a/"));
  EXPECT_FALSE(same_path_components("./a", "a"));
  RecentList list{"/x/L.lumfold", "/y", "/x//L.lumfold/"};
  // Both spellings of the library go in one call, so removal must not stop at the first match.
  remove_recent_library(list, "/x/./L.lumfold");
  EXPECT_EQ(list, RecentList{"/y"});
}

}  // namespace
}  // namespace shell
