/*
 * Checks the models behind the learn panel as plain data, without opening a window. The layout
 * tests probe widths on either side of each breakpoint, for the embedded view and the side panel.
 * The list and article tests group the topics by section first and then expect indices into that
 * grouped list, so a change to the topics or their order changes the expected numbers.
 */
#include "shell/learn/panel_model.h"

#include <gtest/gtest.h>

#include "shell/app_info.h"
#include "shell/learn/topics.h"
#include "shell/tests/support.h"

namespace shell::learn {
namespace {

// The title repeats the id, and leaving out the section makes a topic without one.
LearnTopic topic(std::string id, std::optional<std::string> section = std::nullopt) {
  LearnTopic t;
  t.id = std::move(id);
  t.title = t.id;
  t.section = std::move(section);
  return t;
}

// Rows are narrow again at 612 because the width is then shared by two columns; they turn wide
// once more at 692. The side panel keeps one column even at 1000.
TEST(ListLayoutByWidth, EmbeddedColumnsAndRows) {
  struct Case {
    float width;
    int columns;
    bool narrow;
  } cases[] = {{240, 1, true}, {339, 1, true}, {340, 1, false}, {611, 1, false}, {612, 2, true},
               {691, 2, true}, {692, 2, false}, {1000, 2, false}};
  for (const Case& c : cases) {
    const ListLayout layout = list_layout(true, c.width);
    EXPECT_EQ(layout.list_columns, c.columns) << c.width;
    EXPECT_EQ(layout.narrow_rows, c.narrow) << c.width;
  }
  EXPECT_EQ(list_layout(false, 1000).list_columns, 1);
  EXPECT_TRUE(list_layout(false, kUnsetPanelWidth).narrow_rows);
}

// The breakpoints lie 216 apart: 416, 632 and 848. The group size also limits the columns, so
// three topics get 3 at width 1000, but a single topic still gets 2.
TEST(ListLayoutByWidth, CardColumnsOfTheStartHereGroup) {
  struct Case {
    float width;
    std::size_t group;
    int columns;
  } cases[] = {{415, 4, 1}, {416, 4, 2}, {631, 4, 2}, {632, 4, 3}, {847, 4, 3}, {848, 4, 4}, {1000, 4, 4},
               {415, 1, 1}, {416, 1, 2}, {1000, 1, 2}, {1000, 3, 3}, {1000, 2, 2}};
  for (const Case& c : cases) EXPECT_EQ(card_columns(true, c.width, c.group), c.columns) << c.width << " " << c.group;
  EXPECT_EQ(card_columns(false, 1000, 4), 1) << "the side panel shows rows";
}

TEST(ListModel, StartHereCounterSectionsAndSearch) {
  set_app(shell::testing::test_app());
  const auto grouped = group_topics_by_section(learn_topics(0));
  // Three ids are learned, yet the counter below expects 1: ids that are not topics of the first
  // group do not add to it.
  const LearnedSet learned = {"tour", "crop", "gone-topic"};
  const LearnListModel model = learn_list_model(grouped, "", learned);
  EXPECT_FALSE(model.empty);
  EXPECT_FALSE(model.searching);
  ASSERT_TRUE(model.start_here);
  EXPECT_EQ(model.start_here->title, "Start here");
  EXPECT_TRUE(model.start_here->first);
  EXPECT_EQ(model.start_here->topics, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(model.start_here_done, 1u);
  ASSERT_EQ(model.sections.size(), 3u);
  EXPECT_EQ(model.sections[0].title, "Sort and find");
  EXPECT_FALSE(model.sections[0].first);
  // Indices run on across the sections, so the last three of the 13 topics are 10, 11 and 12
  // rather than starting again at 0.
  EXPECT_EQ(model.sections[2].topics, (std::vector<std::size_t>{10, 11, 12}));

  EXPECT_EQ(learn_list_model(grouped, "   ", learned).sections.size(), 3u) << "spaces show the full list";

  // While searching, the first group is absent and the matches arrive in hits instead.
  const LearnListModel search = learn_list_model(grouped, "straight", learned);
  EXPECT_TRUE(search.searching);
  EXPECT_FALSE(search.start_here);
  EXPECT_EQ(search.hits.topics, (std::vector<std::size_t>{10}));

  const LearnListModel none = learn_list_model(grouped, "zebra", learned);
  EXPECT_TRUE(none.empty);
  EXPECT_TRUE(learn_list_model({}, "", learned).empty);
}

// The first flag marks whichever group stands at the top: without a Start here group it passes to
// the first section, and the later one stays unmarked.
TEST(ListModel, WithoutTopicsLackingASectionTheFirstSectionHeadsTheList) {
  const std::vector<LearnTopic> grouped = {topic("a", "X"), topic("b", "X"), topic("c", "Y")};
  const LearnListModel model = learn_list_model(grouped, "", {});
  EXPECT_FALSE(model.start_here);
  ASSERT_EQ(model.sections.size(), 2u);
  EXPECT_TRUE(model.sections[0].first);
  EXPECT_FALSE(model.sections[1].first);
}

TEST(ArticleModelTest, PositionNeighboursAndSiblings) {
  const auto grouped = group_topics_by_section(learn_topics(0));
  const auto first = article_model(grouped, "import");
  ASSERT_TRUE(first);
  // The position counts from 1, while previous and next are indices from 0. The first topic thus
  // has position 1 and next 1, and the last has position 13 and previous 11.
  EXPECT_EQ(first->position, 1u);
  EXPECT_EQ(first->total, 13u);
  EXPECT_EQ(first->previous, std::nullopt);
  EXPECT_EQ(first->next, 1u);
  EXPECT_EQ(first->section_label, "Start here");
  // The siblings include the article itself, here index 0.
  EXPECT_EQ(first->siblings, (std::vector<std::size_t>{0, 1, 2, 3}));

  const auto last = article_model(grouped, "spots");
  EXPECT_EQ(last->position, 13u);
  EXPECT_EQ(last->previous, 11u);
  EXPECT_EQ(last->next, std::nullopt);
  EXPECT_EQ(last->section_label, "Fix and frame");

  const std::vector<LearnTopic> one = {topic("only")};
  const auto alone = article_model(one, "only");
  EXPECT_EQ(alone->previous, std::nullopt);
  EXPECT_EQ(alone->next, std::nullopt);
  EXPECT_EQ(article_model(grouped, "not-a-topic"), std::nullopt);
}

// Breakpoints are inclusive, and the half-unit widths show that nothing is rounded up: 419.5 still
// gives one footer column, and 759.5 the narrow assembly. The side panel keeps its own assembly at
// any of the widths tried, here 1000.
TEST(ArticleModelTest, AssemblyAndFooterByWidth) {
  EXPECT_EQ(footer_columns(420), 2);
  EXPECT_EQ(footer_columns(419.5f), 1);
  EXPECT_EQ(footer_columns(kUnsetPanelWidth), 2) << "the side panel's footer keeps two columns";
  EXPECT_EQ(article_assembly(true, 760), ArticleAssembly::EmbeddedColumns);
  EXPECT_EQ(article_assembly(true, 759.5f), ArticleAssembly::EmbeddedNarrow);
  EXPECT_EQ(article_assembly(false, 1000), ArticleAssembly::Side);
}

}  // namespace
}  // namespace shell::learn
