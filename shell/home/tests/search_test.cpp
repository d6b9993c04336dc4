/*
 * Searches tasks, templates and recent files with one query and checks which entries are found, in
 * what order and with what text. Each source keeps its own list of hits, sorted by score, while
 * rows are numbered across all of them. A hit remembers its position in the list it came from,
 * which the tests use to identify it after sorting.
 */
#include "shell/home/search.h"

#include <gtest/gtest.h>

namespace shell::home {
namespace {

// The last two fields play no part in these tests and get neutral values.
StartItem item(std::string id, std::string title, std::string description, std::string keywords) {
  return StartItem{std::move(id), std::move(title), std::move(description), std::move(keywords), nullptr, 0};
}

TEST(StartSearch, SourcesKeepTheirOrderAndRowsAreNumberedAcross) {
  const std::vector<StartItem> tasks = {item("dark", "Fix a dark photo", "Lift the shadows.", "brighten"),
                                        item("bw", "Make it black and white", "Grey tones.", "monochrome")};
  const std::vector<std::filesystem::path> files = {"/home/u/Pictures/Trip.lumfold", "/home/u/Dark/Old.lumfold",
                                                    "/srv/Work.lumfold"};
  // The second file is found through its folder name, and without regard to capitals. The third
  // file and the other task contain the word nowhere.
  const StartHits hits = search_start_screen(tasks, {}, files, "dark");
  ASSERT_EQ(hits.tasks.size(), 1u);
  EXPECT_EQ(hits.tasks[0].title, "Fix a dark photo");
  EXPECT_TRUE(hits.templates.empty());
  ASSERT_EQ(hits.files.size(), 1u);
  EXPECT_EQ(hits.files[0].title, "Old.lumfold");
  EXPECT_EQ(hits.files[0].subtitle, "/home/u/Dark");
  EXPECT_EQ(hits.size(), 2u);
  // With one task and one file, the task is row 0 and the file row 1.
  EXPECT_EQ(hit_id(0), "hit-0");
  EXPECT_EQ(hit_id(2), "hit-2");

  const StartHits two_files = search_start_screen(tasks, {}, files, "lumfold");
  EXPECT_TRUE(two_files.tasks.empty());
  EXPECT_EQ(two_files.files.size(), 3u);
}

TEST(StartSearch, HigherScoresFirstAndEqualScoresInListOrder) {
  const std::vector<StartItem> entries = {
      item("a", "Export", "share it as a crop", ""),       // crop only in the text: 1
      item("b", "Colour", "crop and more", ""),            // 1, later
      item("c", "Crop and straighten", "level it", ""),    // title starts with it: 3 + 2
  };
  auto hits = match_start_items(entries, "crop");
  // Matching and sorting are separate steps. Sorting must keep equal scores in list order: c has 5
  // and comes first, then a and b with 1 each.
  sort_hits(hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].position, 2u);
  EXPECT_EQ(hits[1].position, 0u);
  EXPECT_EQ(hits[2].position, 1u);
}

TEST(StartSearch, PresetsAndTemplatesCountInOneJoinedList) {
  // The poster wins because its title starts with the query, while the preset has the word later
  // in its title. The position still counts from the start of the joined list.
  std::vector<StartItem> joined = {item("p", "Square post", "1080 px", ""), item("t", "Poster", "A2 post", "")};
  const StartHits hits = search_start_screen({}, joined, {}, "post");
  ASSERT_EQ(hits.templates.size(), 2u);
  EXPECT_EQ(hits.templates[0].position, 1u) << "the template scores higher and counts after the preset";
  EXPECT_EQ(hits.templates[1].position, 0u);
}

TEST(StartSearch, FileNamesOfAnyBytesAreShownWithReplacements) {
  // The byte FF cannot occur in UTF-8, so the title shows U+FFFD in its place. The path itself may
  // hold any bytes.
  const std::vector<std::filesystem::path> files = {"/data/tr\xffip.lumfold", "/Trip.lumfold"};
  const auto hits = match_recent_files(files, "lumfold");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].title, "tr\uFFFDip.lumfold");
  // A file in the root shows a slash here, whereas recent_card_text leaves its folder empty.
  EXPECT_EQ(hits[1].subtitle, "/");
  EXPECT_EQ(display_file_name("/a/.."), "");
}

TEST(StartSearch, NothingMatchesABlankQuery) {
  const std::vector<StartItem> tasks = {item("dark", "Fix a dark photo", "Lift the shadows.", "brighten")};
  const std::vector<std::filesystem::path> files = {"/a/dark.lumfold"};
  // The tasks are passed twice, as tasks and as templates, so that all three sources have
  // something a blank query could wrongly match.
  EXPECT_TRUE(search_start_screen(tasks, tasks, files, "  ").empty());
}

}  // namespace
}  // namespace shell::home
