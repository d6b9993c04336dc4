/*
 * Drives the whole learn panel as a user would, by clicks, keys, search text and width, and reads
 * the outcome from named widgets, open_topic and the learned.json file in a temporary home.
 * Opening a topic swaps the list for its article and records it as read; closing returns to the
 * list, whose counter and marks reflect the record. Since the panel rebuilds its widgets on such
 * changes, tests settle first and then look them up again instead of keeping pointers.
 */
#include <gtest/gtest.h>

#include <set>

#include <QAccessible>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "shell/language.h"
#include "shell/learn/topics.h"
#include "shell/learn/view/link.h"
#include "shell/learn/view/picture.h"
#include "support.h"
#include "ui/components/empty.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace shell::learn::view {
namespace {

using shell::testing::read_file;
using shell::testing::TempHome;
using shell::testing::write_file;
using testing::PanelWindow;
using testing::position_in;
using testing::visible_ids;

// A label that is absent gives an empty string, so a comparison fails with a readable message
// instead of a null access.
QString label_text(const PanelWindow& w, const char* id) {
  auto* label = w.find<LineText>(id);
  return label ? label->text() : QString();
}

// Distinct left edges of the rows of a group, i.e. its column count.
std::size_t columns_of(const PanelWindow& w, const std::vector<std::string>& ids) {
  // Rows in the same column share a left edge and the set keeps it once: edges 16, 320 and 16
  // count as two columns. Every id must exist, because the result of find is used unchecked.
  std::set<int> lefts;
  for (const auto& id : ids) lefts.insert(position_in(w.find(id.c_str()), w.panel).x());
  return lefts.size();
}

class PanelTest : public ::testing::Test {
 protected:
  // Most expectations here are English texts, and the language index outlives a single test.
  void SetUp() override { set_language_index(0); }
  TempHome home_;
};

TEST_F(PanelTest, SidePanelListsTheGroupsWithSearchCounterAndNarrowRows) {
  PanelWindow w(false, 360);
  ASSERT_NE(w.find<QScrollArea>("learn-list"), nullptr);
  EXPECT_EQ(w.panel->search()->placeholderText(), "Search the guides");
  // The counter covers only the four topics without a section, not all thirteen.
  EXPECT_EQ(label_text(w, "learn-counter"), "0 of 4 read");
  // The prefix also matches the panel's other widgets, such as the counter, so the result is
  // filtered down to topic ids. The filter keeps the order, which lets the comparison check the
  // sequence too.
  const auto rows = visible_ids(w.panel, "learn-");
  const std::vector<std::string> topics = {"learn-import", "learn-tour", "learn-edit", "learn-export",
                                           "learn-rate", "learn-compare", "learn-albums", "learn-dark",
                                           "learn-looks", "learn-black-white", "learn-crop", "learn-masks",
                                           "learn-spots"};
  std::vector<std::string> shown;
  for (const auto& id : rows)
    if (std::find(topics.begin(), topics.end(), id) != topics.end()) shown.push_back(id);
  EXPECT_EQ(shown, topics);
  auto* picture = w.find("learn-import")->findChild<TopicPicture*>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), QSize(72, 45)) << "the side panel's rows are narrow";
  EXPECT_TRUE(picture->has_image());
  // One shared left edge for all thirteen rows means a single column.
  EXPECT_EQ(columns_of(w, topics), 1u);
  std::vector<std::string> sections;
  for (auto* label : w.panel->findChildren<ui::components::WrappedTextWidget*>(QStringLiteral("learn-section")))
    sections.push_back(label->text().toStdString());
  EXPECT_EQ(sections, (std::vector<std::string>{"Start here", "Sort and find", "Light and colour", "Fix and frame"}));
}

TEST_F(PanelTest, SearchShowsHitsBestFirstOrTheEmptyState) {
  PanelWindow w(false, 360);
  // Part of a word is enough: "straight" finds "Straighten and crop".
  w.panel->search()->setText("straight");
  w.settle();
  // The prefix "learn-c" would also catch "learn-compare" and "learn-counter" if they were still
  // shown, so a single result proves that the others are gone.
  EXPECT_EQ(visible_ids(w.panel, "learn-c"), (std::vector<std::string>{"learn-crop"}));
  EXPECT_EQ(w.find("learn-counter"), nullptr) << "no Start here group while searching";

  w.panel->search()->setText("zebra");
  w.settle();
  auto* empty = w.find<ui::components::empty::EmptyStateWidget>("learn-empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->record().title, "No guide matches that word.");
  EXPECT_EQ(empty->record().message, "Try another word, or clear the search to see every guide.");

  // A query of spaces alone counts as no search, so the group with the counter comes back.
  w.panel->search()->setText("   ");
  w.settle();
  EXPECT_EQ(label_text(w, "learn-counter"), "0 of 4 read") << "spaces show the whole list";
}

TEST_F(PanelTest, ClickingARowOpensTheArticleAndRecordsItOnce) {
  PanelWindow w(false, 360);
  QTest::mouseClick(w.find("learn-tour"), Qt::LeftButton);
  w.settle();
  EXPECT_EQ(w.panel->open_topic(), "tour");
  EXPECT_NE(w.find<QScrollArea>("learn-article"), nullptr);
  EXPECT_EQ(label_text(w, "learn-guide-counter"), "Guide 2 of 13");
  // The file is compared as exact text, so a change to its indentation or line breaks fails here
  // as well.
  EXPECT_EQ(read_file(home_.data_dir() / "learned.json"), "[\n  \"tour\"\n]");

  QTest::mouseClick(w.find("learn-back"), Qt::LeftButton);
  w.settle();
  EXPECT_EQ(w.panel->open_topic(), std::nullopt);
  // "tour" has no section and so belongs to the four counted topics; reading one from another
  // group would leave the counter alone.
  EXPECT_EQ(label_text(w, "learn-counter"), "1 of 4 read");
  EXPECT_NE(w.find("learn-tour")->findChild<QWidget*>("learn-read"), nullptr) << "rows show the Read mark";
  EXPECT_EQ(w.find("learn-import")->findChild<QWidget*>("learn-read"), nullptr);
}

TEST_F(PanelTest, KeysOpenWithoutModifiersAndTravelOnWithThem) {
  PanelWindow w(false, 360);
  auto* row = w.find<LinkBox>("learn-crop");
  // Tab reaches the row, but a mouse click does not give it focus.
  EXPECT_EQ(row->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(row->accessibleName(), "Straighten and crop");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Button);

  row->setFocus(Qt::TabFocusReason);
  for (auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, modifier);
    QApplication::sendEvent(row, &press);
    // A key event starts out accepted, so false means that the row ignored it and no parent took
    // it either. That leaves combinations with modifiers free for other handlers.
    EXPECT_FALSE(press.isAccepted()) << "the event travels on";
  }
  QKeyEvent space_with_ctrl(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier);
  QApplication::sendEvent(row, &space_with_ctrl);
  w.settle();
  // One check after settling covers all five presses above, including an opening that would only
  // take effect later.
  EXPECT_EQ(w.panel->open_topic(), std::nullopt);

  // The Enter key of the number pad carries KeypadModifier by itself, so a plain test for "no
  // modifiers" would wrongly refuse it.
  QKeyEvent keypad_enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
  QApplication::sendEvent(row, &keypad_enter);
  EXPECT_TRUE(keypad_enter.isAccepted());
  w.settle();
  EXPECT_EQ(w.panel->open_topic(), "crop");

  auto* back = w.find<LinkBox>("learn-back");
  ASSERT_NE(back, nullptr);
  // The back link follows the same rule as the rows: with Shift the article stays open, and plain
  // Space closes it.
  QKeyEvent shift_enter(QEvent::KeyPress, Qt::Key_Enter, Qt::ShiftModifier);
  QApplication::sendEvent(back, &shift_enter);
  w.settle();
  EXPECT_EQ(w.panel->open_topic(), "crop");
  back->setFocus(Qt::TabFocusReason);
  QTest::keyClick(back, Qt::Key_Space);
  w.settle();
  EXPECT_EQ(w.panel->open_topic(), std::nullopt);
}

TEST_F(PanelTest, FocusStaysOnTheSameElementAcrossARebuild) {
  PanelWindow w(false, 360);
  // Qt reports a focus widget only for the active window, so the checks below depend on this call.
  QApplication::setActiveWindow(w.window.get());
  w.find("learn-dark")->setFocus(Qt::TabFocusReason);
  QWidget* before = QApplication::focusWidget();
  ASSERT_EQ(before->objectName(), "learn-dark");
  w.panel->rebuild();
  w.settle();
  QWidget* after = QApplication::focusWidget();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before) << "a new element";
  // The object name is what identifies the row across the rebuild, since the widget itself has
  // been replaced.
  EXPECT_EQ(after->objectName(), "learn-dark");

  // The ring shows only after keyboard input.
  QTest::keyClick(after, Qt::Key_Shift);
  EXPECT_TRUE(ui::components::focus_visible(after));
  // Pointer input switches the ring off, and the click also moves the focus away from the row.
  QTest::mousePress(w.find("learn-search"), Qt::LeftButton);
  QTest::mouseRelease(w.find("learn-search"), Qt::LeftButton);
  EXPECT_FALSE(ui::components::focus_visible(w.find("learn-dark")));
  EXPECT_NE(w.find("learn-dark"), QApplication::focusWidget()) << "the search box takes the click's focus";

  // A click on a link does not focus it (it opens it).
  QTest::mouseClick(w.find("learn-rate"), Qt::LeftButton);
  w.settle();
  EXPECT_EQ(w.panel->open_topic(), "rate");
}

TEST_F(PanelTest, OpeningStartsAtTheTopAndClosingKeepsTheArticlesScroll) {
  PanelWindow w(false, 360);
  // A height of 300 makes both the list and the article longer than the view, so there is
  // something to scroll.
  w.window->resize(360, 300);
  w.panel->setGeometry(0, 0, 360, 300);
  w.settle();
  auto* area = w.find<QScrollArea>("learn-list");
  // The list is scrolled first, so that a value of 0 after opening shows a real reset and not a
  // position that was never changed.
  area->verticalScrollBar()->setValue(400);
  w.panel->mark_topic_read("masks");
  w.settle();
  // Looked up by type because the scroll area is named "learn-list" or "learn-article" depending
  // on what is open.
  auto* bar = w.panel->findChild<QScrollArea*>()->verticalScrollBar();
  EXPECT_EQ(bar->value(), 0);
  bar->setValue(250);
  // setValue clamps to the maximum, so this stops the test with that maximum if the article is too
  // short to reach 250.
  ASSERT_EQ(bar->value(), 250) << bar->maximum();
  w.panel->close_article();
  w.settle();
  // The list takes over the article's 250 and does not return to its own earlier 400.
  EXPECT_EQ(w.panel->findChild<QScrollArea*>()->verticalScrollBar()->value(), 250);
}

TEST_F(PanelTest, EmbeddedListColumnsAndCardsByWidth) {
  struct Case {
    int width;
    std::size_t list_columns;
    // Each pair of widths straddles a limit. Pictures grow at 340; at 612 the list splits in two,
    // which makes the rows narrow again and the pictures small, until at 692 both columns have
    // room for the large size.
    QSize picture;
  } cases[] = {{339, 1, {72, 45}}, {340, 1, {112, 70}}, {611, 1, {112, 70}},
               {612, 2, {72, 45}}, {691, 2, {72, 45}},  {692, 2, {112, 70}}};
  const std::vector<std::string> section = {"learn-rate", "learn-compare", "learn-albums"};
  for (const Case& c : cases) {
    PanelWindow w(true, c.width);
    // The embedded panel still has its search box, only hidden, so find succeeds and visibility is
    // what gets checked.
    EXPECT_EQ(w.find("learn-search")->isVisibleTo(w.panel), false);
    EXPECT_EQ(columns_of(w, section), c.list_columns) << c.width;
    EXPECT_EQ(w.find("learn-rate")->findChild<TopicPicture*>()->size(), c.picture) << c.width;
  }
  struct CardCase {
    int width;
    std::size_t columns;
    // Below 416 the start group is made of rows, and from there on of cards, recognised by their
    // badge. At 632 the fourth card goes to a second line under an existing left edge, so three
    // columns are counted for four cards.
    bool cards;
  } card_cases[] = {{415, 1, false}, {416, 2, true}, {631, 2, true}, {632, 3, true}, {848, 4, true}};
  const std::vector<std::string> start = {"learn-import", "learn-tour", "learn-edit", "learn-export"};
  for (const CardCase& c : card_cases) {
    PanelWindow w(true, c.width);
    EXPECT_EQ(columns_of(w, start), c.columns) << c.width;
    EXPECT_EQ(w.find("learn-import")->findChild<QWidget*>("learn-badge") != nullptr, c.cards) << c.width;
  }
}

TEST_F(PanelTest, CardsShowTheCheckBadgeNeverTheReadMark) {
  // Written before the panel is created, so the panel starts out with "tour" already read.
  write_file(home_.data_dir() / "learned.json", R"(["tour"])");
  PanelWindow w(true, 900);
  auto* tour_badge = w.find("learn-tour")->findChild<Badge*>("learn-badge");
  auto* edit_badge = w.find("learn-edit")->findChild<Badge*>("learn-badge");
  ASSERT_TRUE(tour_badge && edit_badge);
  // A badge made with an icon has no text, while an unread card shows its place in the group, here
  // 3 for "edit".
  EXPECT_TRUE(tour_badge->text().isEmpty()) << "the check icon";
  EXPECT_EQ(edit_badge->text(), "3");
  EXPECT_EQ(w.find("learn-tour")->findChild<QWidget*>("learn-read"), nullptr);
  EXPECT_EQ(label_text(w, "learn-counter"), "1 of 4 read");
}

// The group with the counter exists only while some topic has no section; the other groups must
// not depend on it.
TEST_F(PanelTest, WithoutTopicsLackingASectionThereIsNoStartHere) {
  PanelWindow w(false, 360, [] {
    auto topics = learn_topics();
    std::erase_if(topics, [](const LearnTopic& t) { return !t.section; });
    return topics;
  });
  EXPECT_EQ(w.find("learn-counter"), nullptr);
  EXPECT_EQ(visible_ids(w.panel, "learn-rate").size(), 1u);

  // A panel with no topics at all shows the empty state too, without a search having been typed.
  PanelWindow none(false, 360, [] { return std::vector<LearnTopic>{}; });
  EXPECT_NE(none.find("learn-empty"), nullptr);
}

TEST_F(PanelTest, PicturesAreDecodedOncePerPanelFailuresIncluded) {
  // The topic holds only a span, which does not own its bytes, so the array is static and outlives
  // the panel.
  static const std::uint8_t garbage[] = {1, 2, 3, 4};
  PanelWindow w(false, 360, [] {
    auto topics = learn_topics();
    topics[0].thumbnail = std::span<const std::uint8_t>(garbage);
    topics[1].thumbnail.reset();
    return topics;
  });
  EXPECT_FALSE(w.find("learn-import")->findChild<TopicPicture*>()->has_image());
  EXPECT_FALSE(w.find("learn-tour")->findChild<TopicPicture*>()->has_image());
  // Of thirteen topics one has no bytes, which leaves 12. The four bytes that fail to decode are
  // among them, because a failure is remembered and not tried again.
  EXPECT_EQ(w.panel->decoded_pictures(), 12u) << "a topic without bytes stores nothing";
  w.panel->rebuild();
  w.panel->search()->setText("photo");
  // Neither the rebuild nor the search may add entries; the count is that of the first build.
  EXPECT_EQ(w.panel->decoded_pictures(), 12u);
  // One byte above the limit returns before any decoding is attempted.
  EXPECT_EQ(decode_topic_picture(std::vector<std::uint8_t>(kMaxPictureBytes + 1, 0xFF)), std::nullopt);
}

TEST_F(PanelTest, TheWindowsTwoPanelsKeepEveryOpenedTopic) {
  // Both panels get the same slot. With a record of its own, the second panel would write the file
  // without the topic the first had opened.
  auto shared = std::make_shared<LearnedSlot>();
  PanelWindow side(false, 360, {}, shared);
  PanelWindow embedded(true, 900, {}, shared);
  side.panel->mark_topic_read("import");
  embedded.panel->mark_topic_read("tour");
  side.settle();
  embedded.settle();
  EXPECT_EQ(read_file(home_.data_dir() / "learned.json"), "[\n  \"import\",\n  \"tour\"\n]");
  side.panel->close_article();
  side.settle();
  // The side panel opened only "import", so a count of 2 shows that it also sees what the embedded
  // panel recorded.
  EXPECT_EQ(label_text(side, "learn-counter"), "2 of 4 read");
}

TEST_F(PanelTest, TextsFollowTheLanguage) {
  // Set before the panel is built, because its texts are chosen while building.
  set_language_index(1);
  PanelWindow w(false, 360);
  EXPECT_EQ(w.panel->search()->placeholderText(), "Anleitungen durchsuchen");
  EXPECT_EQ(label_text(w, "learn-counter"), "0 von 4 gelesen");
  EXPECT_EQ(w.find<LinkBox>("learn-import")->accessibleName(), "Fotos hereinholen");
  // The index is global, so English is restored for tests that do not set it themselves.
  set_language_index(0);
}

}  // namespace
}  // namespace shell::learn::view
