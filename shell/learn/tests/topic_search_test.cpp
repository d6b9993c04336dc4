/*
 * Checks the search over the real topic texts, from the query to the ordered hits. Topics are
 * grouped by section, matching_topics scores them and sort_topic_hits puts the best first. The
 * tests compare ids and scores, so changing the wording of a topic can change the results expected
 * here.
 */
#include "shell/learn/topic_search.h"

#include <gtest/gtest.h>

#include "shell/app_info.h"
#include "shell/learn/topics.h"
#include "shell/tests/support.h"

namespace shell::learn {
namespace {

class TopicSearch : public ::testing::Test {
 protected:
  void SetUp() override { set_app(shell::testing::test_app()); }

  // "id:score" of every hit in display order.
  static std::vector<std::string> hits(std::string_view query, int language = 0) {
    const auto grouped = group_topics_by_section(learn_topics(language));
    auto found = matching_topics(grouped, query);
    sort_topic_hits(found);
    std::vector<std::string> out;
    for (const auto& hit : found) out.push_back(hit.topic.id + ":" + std::to_string(hit.score));
    return out;
  }
  // Leaves out grouping and sorting, since neither changes a score. A topic that did not match
  // gives nullopt, and so does an unknown id.
  static std::optional<std::uint32_t> score_of(std::string_view query, std::string_view id, int language = 0) {
    for (const auto& hit : matching_topics(learn_topics(language), query))
      if (hit.topic.id == id) return hit.score;
    return std::nullopt;
  }
};

TEST_F(TopicSearch, ScoresOverTheRealTopics) {
  struct Case {
    const char* query;
    const char* id;
    std::optional<std::uint32_t> score;
  } cases[] = {
      {"crop", "crop", 3},
      {"CROP", "crop", 3},
      {"straight", "crop", 5},
      {"side by side", "compare", 3},
      {"crop unicorn", "crop", std::nullopt},
      {"lamps", "dark", 1},
      {"watermark", "export", 1},
      {"Import photos", "import", 4},  // "import" only in the text, "photos" begins a title word
  };
  for (const Case& c : cases) EXPECT_EQ(score_of(c.query, c.id), c.score) << c.query;
}

TEST_F(TopicSearch, WhichTopicsAWordFinds) {
  EXPECT_EQ(hits("lamps"), (std::vector<std::string>{"dark:1"}));
  // Three words, each found only in the text outside the title, add up to 3.
  EXPECT_EQ(hits("leave them where"), (std::vector<std::string>{"import:3"}));
  EXPECT_TRUE(hits("secondary").empty()) << "key marks are searched as their symbols";
  EXPECT_TRUE(hits("   ").empty());
  EXPECT_FALSE(is_search_query(" \t\u3000"));
  EXPECT_TRUE(is_search_query(" a "));
}

TEST_F(TopicSearch, BestFirstThenListOrder) {
  const auto found = hits("photo");
  ASSERT_GE(found.size(), 3u);
  // Every topic whose title has a word beginning with "photo" comes first, in list order.
  EXPECT_EQ(found[0], "import:3");
  // Import and edit both score 3, so their place in the list decides.
  EXPECT_EQ(found[1], "edit:3");
  // The first number is the position, the second the score. Position 1 leads with score 3, while
  // the three hits with score 2 stay in the order given, 4, 2, 0. The sort must therefore be
  // stable and must not compare positions.
  std::vector<TopicHit> tied = {{4, 2, {}}, {1, 3, {}}, {2, 2, {}}, {0, 2, {}}};
  sort_topic_hits(tied);
  std::vector<std::size_t> order;
  for (const auto& h : tied) order.push_back(h.position);
  EXPECT_EQ(order, (std::vector<std::size_t>{1, 4, 2, 0}));
}

TEST_F(TopicSearch, AnotherLanguageFoldsItsAccents) {
  EXPECT_EQ(score_of("zuschneiden", "crop", 1), 3u);
  // The score is 3 for beginning a title word and 2 more for beginning the title.
  EXPECT_EQ(score_of("ahnliche", "compare", 1), 5u) << "Ähnliche, folded";
  EXPECT_EQ(score_of("crop", "crop", 1), 1u) << "English keywords find the German topic";
  EXPECT_EQ(score_of("Éclaircir", "dark", 2), 1u);
  EXPECT_EQ(score_of("Strg", "compare", 1), 1u);
}

TEST_F(TopicSearch, SearchableTextIsSummaryKeywordsAndPlainArticle) {
  const auto topics = learn_topics(0);
  const std::string text = topic_search_text(topics[0]);
  // Summary, keywords and article follow each other with one space between them, so this prefix
  // checks both joins.
  EXPECT_TRUE(text.starts_with("Add a folder or a camera card to your library. import add folder camera card copy "
                               "library catalog The library keeps track"));
  // The key mark appears as readable keys between narrow no-break spaces, and the label has lost
  // its square brackets.
  EXPECT_NE(text.find("Press \u202FCtrl+Shift+I\u202F or click Import photos,"), std::string::npos);
  EXPECT_EQ(text.find('['), std::string::npos);
}

}  // namespace
}  // namespace shell::learn
