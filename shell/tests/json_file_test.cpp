/*
 * Exercises the saving and reading of small files on a real disk, inside a temporary home made
 * fresh by each test. Saves go through the recent list or straight through save_json_file, and the
 * tests compare the exact bytes on disk, then list the folder to see that nothing else was left
 * there. Failed saves must return an error and leave what was there before.
 */
#include "shell/json_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "json/value.h"
#include "shell/recent.h"
#include "shell/tests/support.h"

namespace shell {
namespace {

using testing::read_file;
using testing::TempHome;

// Returns bare names, sorted because directory_iterator gives no fixed order. Hidden files are
// listed too, so a leftover temporary file would show up.
std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RecentFile, PrettyLayout) {
  TempHome home;
  ASSERT_TRUE(save_recent_files({}, home.data_dir()).ok());
  EXPECT_EQ(read_file(home.data_dir() / "recent.json"), "{\n  \"paths\": []\n}");

  // The second path holds two quotes and one backslash; each gains a backslash in the file and
  // loses it again on reading.
  ASSERT_TRUE(save_recent_files({"/a/One.lumfold", "/b/\"Two\"\\.lumfold"}, home.data_dir()).ok());
  EXPECT_EQ(read_file(home.data_dir() / "recent.json"),
            "{\n  \"paths\": [\n    \"/a/One.lumfold\",\n    \"/b/\\\"Two\\\"\\\\.lumfold\"\n  ]\n}");
  auto back = recent_files_from_json(read_file(home.data_dir() / "recent.json"));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, (RecentList{"/a/One.lumfold", "/b/\"Two\"\\.lumfold"}));
}

TEST(RecentFile, PathThatIsNotUtf8FailsAndKeepsTheOldFile) {
  TempHome home;
  ASSERT_TRUE(save_recent_files({"/old.lumfold"}, home.data_dir()).ok());
  const std::string before = read_file(home.data_dir() / "recent.json");
  // The byte 0xFF occurs nowhere in valid UTF-8, so this path cannot be written as JSON text.
  EXPECT_FALSE(save_recent_files({"/bad\xff.lumfold"}, home.data_dir()).ok());
  EXPECT_EQ(read_file(home.data_dir() / "recent.json"), before);
  EXPECT_EQ(folder_entries(home.data_dir()), std::vector<std::string>{"recent.json"}) << "no temporary file is made";
}

TEST(SaveJsonFile, CreatesFoldersAndReplacesWhole) {
  TempHome home;
  const auto target = home.root() / "deep/er/file.json";
  ASSERT_TRUE(save_json_file(target, json::make_object({{"a", 1}, {"b", json::make_array({true, nullptr})}})).ok());
  EXPECT_EQ(read_file(target), "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null\n  ]\n}");
  // The new text is shorter than the old, so bytes surviving from the first save would show after
  // "[]".
  ASSERT_TRUE(save_json_file(target, json::Value(json::Array{})).ok());
  EXPECT_EQ(read_file(target), "[]");
  EXPECT_EQ(folder_entries(target.parent_path()), std::vector<std::string>{"file.json"});
}

TEST(SaveJsonFile, Failures) {
  TempHome home;
  // An empty path has an empty parent, while the parent of "/" is "/" itself, so testing for an
  // empty parent would catch only the first.
  EXPECT_EQ(save_json_file("", json::Value()).error().message, "no parent directory");
  EXPECT_EQ(save_json_file("/", json::Value()).error().message, "no parent directory");

  testing::write_file(home.root() / "plain", "a file");
  EXPECT_FALSE(save_json_file(home.root() / "plain/x.json", json::Value()).ok());

  // A target that is a folder: the rename fails and the folder stays.
  std::filesystem::create_directories(home.root() / "taken.json/inside");
  EXPECT_FALSE(save_json_file(home.root() / "taken.json", json::Value(1)).ok());
  EXPECT_TRUE(std::filesystem::is_directory(home.root() / "taken.json/inside"));
}

TEST(SaveJsonFile, OverlappingSavesOfDifferentFilesNeverMix) {
  TempHome home;
  const auto folder = home.data_dir();
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    // w is copied because the loop goes on changing it; folder is taken by reference and outlives
    // the threads, which are joined below.
    writers.emplace_back([&, w] {
      const auto target = folder / ("file" + std::to_string(w) + ".json");
      for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(save_json_file(target, json::make_object({{"writer", w}, {"round", i}})).ok());
    });
  }
  for (auto& writer : writers) writer.join();
  for (int w = 0; w < 4; ++w) {
    EXPECT_EQ(read_file(folder / ("file" + std::to_string(w) + ".json")),
              "{\n  \"writer\": " + std::to_string(w) + ",\n  \"round\": 49\n}");
  }
}

TEST(ReadTextFile, OnlyRegularFilesGiveText) {
  TempHome home;
  EXPECT_FALSE(read_text_file(home.root() / "missing").has_value());
  EXPECT_FALSE(read_text_file(home.root()).has_value());
  // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
  // the test here.
  ASSERT_EQ(::mkfifo((home.root() / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(read_text_file(home.root() / "fifo").has_value()) << "and does not wait for a writer";
  // The length is given because a bare literal would end at the zero byte.
  testing::write_file(home.root() / "f", std::string("a\0b", 3));
  EXPECT_EQ(read_text_file(home.root() / "f"), std::string("a\0b", 3));
}

}  // namespace
}  // namespace shell
