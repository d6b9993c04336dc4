/*
 * Checks the article view through a real panel: a topic is opened by id, then the widgets are
 * looked up by object name and compared by position, text or presence. The cases cover the side
 * and embedded forms, the width limits where columns change, the footer's neighbours and the
 * demonstration button. Widgets are fetched again after each change, since the panel may have
 * built new ones.
 */
#include <gtest/gtest.h>


#include "shell/language.h"
#include "shell/learn/topics.h"
#include "shell/learn/view/link.h"
#include "shell/learn/view/picture.h"
#include "support.h"
#include "ui/components/button.h"

namespace shell::learn::view {
namespace {

using shell::testing::TempHome;
using testing::PanelWindow;
using testing::position_in;

class ArticleTest : public ::testing::Test {
 protected:
  // The expected texts are English, so the language is set before each test.
  void SetUp() override { set_language_index(0); }
  // mark_topic_read both records the topic and opens its article. Settling afterwards matters,
  // because the tests look for the article's widgets straight away.
  static void open(PanelWindow& w, const char* id) {
    w.panel->mark_topic_read(id);
    w.settle();
  }
  TempHome home_;
};

TEST_F(ArticleTest, SidePanelAssemblyInOrder) {
  PanelWindow w(false, 360);
  open(w, "crop");
  EXPECT_EQ(w.find<LineText>("learn-guide-counter")->text(), "Guide 11 of 13");
  for (const char* id : {"learn-back", "learn-title", "learn-media", "learn-show-me", "learn-blocks", "learn-footer"})
    ASSERT_NE(w.find(id), nullptr) << id;
  // Starting at -1 lets an element at the very top pass the first strict comparison.
  int y = -1;
  for (const char* id : {"learn-back", "learn-title", "learn-media", "learn-show-me", "learn-blocks", "learn-footer"}) {
    const int top = position_in(w.find(id), w.panel).y();
    EXPECT_GT(top, y) << id;
    y = top;
  }
  EXPECT_EQ(w.find("learn-show-me-caption"), nullptr) << "no caption beside the side panel's button";
  EXPECT_EQ(w.find("learn-aside"), nullptr);
  auto* media = w.find<TopicPicture>("learn-media");
  // The tolerance absorbs rounding to whole pixels: at a width of 320 the height is 200, and 199
  // would still give 1.608.
  EXPECT_NEAR(media->width() / static_cast<double>(media->height()), 1.6, 0.02);
  // The side panel's width is never set, so its footer keeps two columns.
  EXPECT_EQ(position_in(w.find("learn-previous"), w.panel).y(), position_in(w.find("learn-next"), w.panel).y());
}

// The ends of the topic list must not link to each other: the first guide has no previous card,
// the last no next card, and a list of one has neither.
TEST_F(ArticleTest, FooterNeighboursNeverWrapAround) {
  PanelWindow w(true, 600);
  open(w, "import");
  EXPECT_EQ(w.find<LineText>("learn-guide-counter")->text(), "Guide 1 of 13");
  EXPECT_EQ(w.find("learn-previous"), nullptr);
  auto* next = w.find<LinkBox>("learn-next");
  ASSERT_NE(next, nullptr);
  EXPECT_GT(position_in(next, w.panel).x(), w.panel->width() / 3) << "the next card keeps the right-hand column";
  EXPECT_EQ(next->accessibleName(), "Find your way around");

  open(w, "spots");
  EXPECT_EQ(w.find("learn-next"), nullptr);
  EXPECT_EQ(w.find<LinkBox>("learn-previous")->accessibleName(), "Change only part of a photo");

  // The third argument replaces the topic source. Index 4 is "rate", fifth in the full list, yet
  // it counts as guide 1 of 1 because numbering follows the supplied list.
  PanelWindow one(true, 600, [] { return std::vector<LearnTopic>{learn_topics()[4]}; });
  open(one, "rate");
  EXPECT_EQ(one.find<LineText>("learn-guide-counter")->text(), "Guide 1 of 1");
  EXPECT_EQ(one.find("learn-previous"), nullptr);
  EXPECT_EQ(one.find("learn-next"), nullptr);
}

TEST_F(ArticleTest, FooterColumnsAndLayoutByWidth) {
  struct Case {
    float width;
    bool two_footer_columns;
    bool two_layout_columns;
  } cases[] = {{419.5f, false, false}, {420, true, false}, {759, true, false}, {760, true, true}};
  // The values sit on both sides of each limit: the footer gets its second column at 420 and the
  // article its side column at 760.
  for (const Case& c : cases) {
    PanelWindow w(true, 1000);
    // The width is given as a float, so 419.5 stays just under 420, while the geometry takes whole
    // pixels. Both are set before the article opens.
    w.panel->set_panel_width(c.width);
    w.panel->setGeometry(0, 0, static_cast<int>(c.width), 900);
    open(w, "dark");
    const int previous_y = position_in(w.find("learn-previous"), w.panel).y();
    const int next_y = position_in(w.find("learn-next"), w.panel).y();
    // Cards side by side share a top edge; stacked cards do not.
    EXPECT_EQ(previous_y == next_y, c.two_footer_columns) << c.width;
    EXPECT_EQ(w.find("learn-side-column") != nullptr, c.two_layout_columns) << c.width;
    ASSERT_NE(w.find("learn-aside"), nullptr);
    ASSERT_NE(w.find("learn-show-me-caption"), nullptr);
    EXPECT_EQ(w.find<ui::components::button::ButtonWidget>("learn-show-me")->record().full_width_, true);
  }
}

TEST_F(ArticleTest, EmbeddedSideListOfTheSectionWithMarks) {
  PanelWindow w(true, 900);
  open(w, "edit");
  // A topic without section: "Start here" and the other topics without one.
  auto siblings = testing::visible_ids(w.panel, "aside-");
  EXPECT_EQ(siblings, (std::vector<std::string>{"aside-import", "aside-tour", "aside-edit", "aside-export"}));
  EXPECT_NE(w.find("aside-edit")->findChild<QWidget*>("learn-mark-done"), nullptr) << "opening marks it read";
  EXPECT_NE(w.find("aside-export")->findChild<QWidget*>("learn-mark"), nullptr);

  // "export" follows "edit" in the topic order, so the next card leads there, and arriving this
  // way must mark it read just as opening by id does.
  QTest::mouseClick(w.find("learn-next"), Qt::LeftButton);
  w.settle();
  EXPECT_EQ(w.panel->open_topic(), "export");
  EXPECT_NE(w.find("aside-export")->findChild<QWidget*>("learn-mark-done"), nullptr);

  // The open topic's own row opens it again: nothing else changes.
  QTest::mouseClick(w.find("aside-export"), Qt::LeftButton);
  w.settle();
  EXPECT_EQ(w.panel->open_topic(), "export");
}

TEST_F(ArticleTest, ShowMeRunsTheTopicsDemonstration) {
  PanelWindow w(false, 360);
  std::vector<std::string> runs;
  // Each run appends its sample, so the comparison after the click also proves that the
  // demonstration ran exactly once.
  w.panel->set_show_me_handler([&](const ShowMe& show_me) { runs.push_back(std::string(show_me.sample)); });
  open(w, "crop");
  auto* button = w.find<ui::components::button::ButtonWidget>("learn-show-me");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->record().label, "Show me");
  EXPECT_FALSE(button->record().full_width_);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(runs, (std::vector<std::string>{"sailboat"}));

  // The first topic, "import", loses both its demonstration and its picture, which must remove the
  // button, its caption and the media while the column around them remains.
  PanelWindow bare(true, 600, [] {
    auto topics = learn_topics();
    topics[0].show_me.reset();
    topics[0].thumbnail.reset();
    return topics;
  });
  open(bare, "import");
  EXPECT_EQ(bare.find("learn-show-me"), nullptr);
  EXPECT_EQ(bare.find("learn-show-me-caption"), nullptr);
  EXPECT_EQ(bare.find("learn-media"), nullptr);
  EXPECT_NE(bare.find("learn-media-column"), nullptr) << "the empty media column stays";
}

// The panel keeps an id it cannot find among its topics, so open_topic still returns it, but what
// it shows falls back to the list without a back link.
TEST_F(ArticleTest, AnUnknownOpenTopicShowsTheList) {
  PanelWindow w(false, 360);
  w.panel->mark_topic_read("from-an-older-version");
  w.settle();
  EXPECT_EQ(w.panel->open_topic(), "from-an-older-version");
  EXPECT_NE(w.find("learn-list"), nullptr);
  EXPECT_EQ(w.find("learn-back"), nullptr);
}

}  // namespace
}  // namespace shell::learn::view
