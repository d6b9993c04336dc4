/*
 * Draws hits one at a time from a StartTaskFilter and checks their index, text and score. The
 * filter keeps its place between calls and goes through the tasks in list order, so hits are not
 * sorted by score here.
 */
#include "shell/home/start_tasks.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell::home {
namespace {

// Collects hits until nothing comes back, then asks once more, so each test also checks that a
// finished filter does not start over.
std::vector<TaskHit> all_hits(std::span<const StartTask> tasks, std::string_view query) {
  StartTaskFilter filter(tasks, query);
  std::vector<TaskHit> hits;
  while (auto hit = filter_start_tasks(filter)) hits.push_back(*hit);
  EXPECT_FALSE(filter_start_tasks(filter).has_value()) << "the end stays the end";
  return hits;
}

const std::vector<StartTask> kTasks = {
    {"import", "Bring in photos", "Copy photos from a card or a folder.", "import camera sd", nullptr, 1},
    {"dark", "Fix a dark photo", "Brighten shadows without losing the sky.", "exposure underexposed", nullptr, 2},
    {"share", "Share a photo", "Export a small copy for the web.", "export jpeg send", nullptr, 3},
};

TEST(StartTaskFilter, HitsComeInTaskOrderWithTheirListIndex) {
  auto hits = all_hits(kTasks, "export");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].index, 2u) << "tasks that did not match still count";
  EXPECT_EQ(hits[0].title, "Share a photo");
  EXPECT_EQ(hits[0].description, "Export a small copy for the web.");
  // The word stands in both the description and the keywords, yet the score is 1, so the two do
  // not add up.
  EXPECT_EQ(hits[0].score, 1u);

  hits = all_hits(kTasks, "photo");
  // The first title has only "photos", so a part of a word is enough.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].index, 0u);
  EXPECT_EQ(hits[1].index, 1u);
  EXPECT_EQ(hits[2].index, 2u);
}

TEST(StartTaskFilter, KeywordsAreSearchedButScoreBelowTheTitle) {
  auto by_keyword = all_hits(kTasks, "camera");
  ASSERT_EQ(by_keyword.size(), 1u);
  EXPECT_EQ(by_keyword[0].score, 1u);
  auto by_title = all_hits(kTasks, "fix");
  ASSERT_EQ(by_title.size(), 1u);
  // A title that starts with the query gives 3 + 2, against 1 for a keyword.
  EXPECT_EQ(by_title[0].score, 5u);
}

TEST(StartTaskFilter, NothingToFind) {
  EXPECT_TRUE(all_hits({}, "photo").empty());
  EXPECT_TRUE(all_hits(kTasks, "   ").empty());
  EXPECT_TRUE(all_hits(kTasks, "unicorn").empty());
}

}  // namespace
}  // namespace shell::home
