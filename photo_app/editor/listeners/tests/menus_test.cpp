// The window's menus: item ids and order, the same in every language, and
// what a chosen item hands on.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/listeners/menus.h"
#include "shell/language.h"

namespace photo_app::editor::listeners {
namespace {

namespace cmd = photo_app::editor::commands;

// The items as the menu shows them when it opens.
std::vector<std::string> item_ids(QMenu& menu) {
  // The menu fills itself on aboutToShow, so the signal is sent by hand and no popup has to open.
  // Without it the list would not be what a user sees.
  emit menu.aboutToShow();
  std::vector<std::string> ids;
  // Separators are left out, so a test of the order does not depend on where they stand.
  for (QAction* action : menu.actions())
    if (!action->isSeparator()) ids.push_back(action->objectName().toStdString());
  return ids;
}

// The counterpart of item_ids for the visible texts, which depend on the language at the time of
// the signal.
std::vector<std::string> item_labels(QMenu& menu) {
  emit menu.aboutToShow();
  std::vector<std::string> labels;
  for (QAction* action : menu.actions())
    if (!action->isSeparator()) labels.push_back(action->text().toStdString());
  return labels;
}

// Gives each test a fresh parent widget for its menus. The language belongs to the whole process,
// so it is put back to index 0 after each test.
class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is made.
    cmd::testing::ensure_widget_application();
    owner = std::make_unique<QWidget>();
    parent = owner.get();
  }
  void TearDown() override { shell::set_language_index(0); }
  std::unique_ptr<QWidget> owner;
  QWidget* parent = nullptr;
};

// The same check runs in both languages. A tile inside an album has one item more, fifteen instead
// of fourteen, and the extra one comes first.
TEST_F(Menus, TileMenuItemsInOrderAndTheAlbumItemFirstInAnAlbum) {
  const std::vector<std::string> expected{
      "menu-edit",        "menu-pick",         "menu-reject",      "menu-unflag",         "menu-rate-5",
      "menu-rate-4",      "menu-rate-3",       "menu-rate-0",      "menu-virtual-copy",   "menu-add-to-album",
      "menu-rotate-left", "menu-rotate-right", "menu-show-in-folder", "menu-remove-from-library"};
  std::vector<std::string> english_labels;
  for (int language : {0, 1}) {
    shell::set_language_index(language);
    // An empty callback is enough here, since no item is triggered.
    QMenu* plain = tile_menu(parent, "tile-7", false, {});
    EXPECT_EQ(plain->objectName(), "context-menu-tile-7");
    EXPECT_EQ(item_ids(*plain), expected) << "language " << language;
    QMenu* in_album = tile_menu(parent, "tile-7", true, {});
    std::vector<std::string> with_album = item_ids(*in_album);
    ASSERT_EQ(with_album.size(), 15u);
    EXPECT_EQ(with_album.front(), "menu-remove-from-album");
    // Language 0 comes first in the loop, so its labels are stored by the time the second language
    // is compared with them.
    if (language == 0)
      english_labels = item_labels(*plain);
    else
      EXPECT_NE(item_labels(*plain), english_labels) << "the labels follow the language, the ids do not";
  }
}

// The items are triggered in the order of the menu, where "menu-pick" stands before the ratings.
// Hence Pick is expected first, although the condition names the rating first.
TEST_F(Menus, AChosenTileItemHandsOnItsAction) {
  std::vector<cmd::ActionValue> sent;
  QMenu* menu = tile_menu(parent, "tile-1", false, [&](cmd::ActionValue value) { sent.push_back(value); });
  emit menu->aboutToShow();
  for (QAction* action : menu->actions())
    if (action->objectName() == "menu-rate-4" || action->objectName() == "menu-pick") action->trigger();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], cmd::ActionValue::plain(cmd::PhotoAction::Pick));
  // The rating action carries its number of stars along, unlike the plain ones.
  EXPECT_EQ(sent[1], cmd::ActionValue::rate(4));
}

// Each call of item_ids sends aboutToShow again. A menu that added its items without clearing the
// old ones would count 28 the second time instead of 14.
TEST_F(Menus, ReopeningAMenuFillsItAnew) {
  QMenu* menu = tile_menu(parent, "tile-1", false, {});
  const std::size_t first = item_ids(*menu).size();
  EXPECT_EQ(item_ids(*menu).size(), first);
}

// The sort menu is built from an editor, so this fixture rests on CommandTest and opens two
// photos.
class ChoiceMenus : public cmd::testing::CommandTest {
 protected:
  void SetUp() override {
    cmd::testing::ensure_widget_application();
    CommandTest::SetUp();
    ids = open_photos(2);
    owner = std::make_unique<QWidget>();
    parent = owner.get();
  }
  std::unique_ptr<QWidget> owner;
  QWidget* parent = nullptr;
  std::vector<std::int64_t> ids;
};

// The ids name the orders and stay in every language; the labels are looked
// up each time the menu is built, so a menu opened after a switch to German
// reads German.
TEST_F(ChoiceMenus, SortItemIdsStayAndTheirLabelsFollowTheLanguage) {
  const EditorRef weak(editor.get());
  const std::vector<std::string> expected{"sort-TakenNewest", "sort-TakenOldest", "sort-Name",
                                          "sort-Edited",      "sort-Rating",      "sort-Label"};
  // Builds a new menu on each call and returns its ids and labels in order. std::get throws on an
  // entry that is not a plain item, so a separator in this menu would fail the test.
  const auto ids_and_labels = [&] {
    std::pair<std::vector<std::string>, std::vector<std::string>> out;
    for (const auto& entry : sort_menu(weak).entries) {
      const auto& item = std::get<ui::components::menu::MenuItem>(entry);
      EXPECT_FALSE(item.icon_) << "no item is marked";
      out.first.push_back(item.id);
      out.second.push_back(item.label);
    }
    return out;
  };
  const auto english = ids_and_labels();
  EXPECT_EQ(english.first, expected);
  EXPECT_EQ(english.second, (std::vector<std::string>{"Newest first", "Oldest first", "File name", "Last edited",
                                                      "Stars", "Colour label"}));
  shell::set_language_index(1);
  const auto german = ids_and_labels();
  // This fixture has no TearDown of its own that resets the language, so the test switches back
  // itself, before the checks.
  shell::set_language_index(0);
  EXPECT_EQ(german.first, expected);
  EXPECT_EQ(german.second.front(), "Neueste zuerst");
}

// An empty reference stands for an editor that has been destroyed: the menu is still built, only
// without entries.
TEST_F(ChoiceMenus, TheSortMenuOfAGoneEditorIsEmpty) { EXPECT_TRUE(sort_menu({}).entries.empty()); }

}  // namespace
}  // namespace photo_app::editor::listeners
