/*
 * Works the General, Appearance and application pages through their widgets and checks what
 * reaches the preferences, the saved file and the application's hooks. A test sets up the hooks or
 * installs a preferences record, opens a page, then clicks, picks from a menu or presses keys.
 * Changes are applied to the preferences, and the window redraws from them, so widgets are looked
 * up again by id after a change instead of being kept. Saving runs in the background, so a test
 * that reads preferences.json waits for the saves first.
 */
#include <QApplication>
#include <QTest>

#include <functional>

#include "shell/language.h"
#include "shell/settings/change.h"
#include "shell/settings/window/controls.h"
#include "shell/settings/window/rows.h"
#include "shell/settings/window/tests/support.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/menu.h"
#include "ui/components/segmented.h"
#include "ui/components/switch.h"

namespace shell::settings::testing {
namespace {

using ui::components::ClickBox;
namespace menu = ui::components::menu;

using PagesTest = WindowTest;

// The result follows the order of wanted, not that of the page: with "Language" and "Start in" on
// the page, asking for "Start in", "Language" gives them in that order. It shows which titles are
// present and says nothing about their sequence.
std::vector<std::string> row_titles(const std::vector<std::string>& texts, std::initializer_list<const char*> wanted) {
  std::vector<std::string> found;
  for (const char* title : wanted)
    if (std::find(texts.begin(), texts.end(), title) != texts.end()) found.push_back(title);
  return found;
}

TEST_F(PagesTest, TheGeneralPageOffersWhatTheApplicationDoes) {
  // Without documents and guidance, the language row is the one left of the four asked for; the
  // start, recent documents and mode rows go.
  hooks_->documents = false;
  hooks_->guidance = false;
  open();
  std::vector<std::string> texts = texts_in(find("settings-page"));
  EXPECT_EQ(row_titles(texts, {"Language", "When the app starts", "Recent documents", "Start in"}),
            std::vector<std::string>{"Language"});
  EXPECT_FALSE(find("on-launch"));
  EXPECT_FALSE(find("setting-mode"));
  // Closed so that the second half builds a new window from the changed hook answers.
  settings_window()->close();
  settle();

  hooks_->documents = true;
  hooks_->guidance = true;
  open();
  texts = texts_in(find("settings-page"));
  EXPECT_EQ(row_titles(texts,
                       {"Language", "When the app starts", "Recent documents", "Start in",
                        "Show the guide when a task starts", "Replay the welcome and tour"}),
            (std::vector<std::string>{"Language", "When the app starts", "Recent documents", "Start in",
                                      "Show the guide when a task starts", "Replay the welcome and tour"}));
  for (const char* id : {"language", "on-launch", "recent-limit", "clear-recent-list", "setting-mode", "show-guides",
                         "replay-tour"})
    EXPECT_TRUE(find(id)) << id;
}

TEST_F(PagesTest, TheSystemChoiceNamesTheDesktopsLanguageInItsOwnLanguage) {
  PreferenceEffects effects;
  // Installed before the window opens, because the label of the first language option is built
  // from this answer. Here 4 comes out as "Magyar".
  effects.system_language = [] { return 4; };
  set_preference_effects(effects);
  open();
  EXPECT_EQ(find_as<ClickBox>("language")->spec().label, "Same as system (Magyar)");
  // Changes the language of the interface, not the system's: the words around the name turn German
  // while "Magyar" stays.
  set_language_index(1);
  settings_window()->render();
  EXPECT_EQ(find_as<ClickBox>("language")->spec().label, "Wie im System (Magyar)");
}

// Each control, worked as a user would, changes its one field and nothing
// else; the saved file holds the whole record with that change.
TEST_F(PagesTest, EveryControlChangesExactlyItsField) {
  // work drives the page the way a user would; expect makes the same change directly on a copy of
  // the starting record. Comparing whole records catches a control that also touches another
  // field.
  struct Case {
    const char* name;
    SettingsPage page;
    std::function<void(PagesTest&)> work;
    std::function<void(Preferences&)> expect;
  };
  // Menu and segment positions count from 0. In the language menu the system choice is 0, so 3 is
  // the fourth entry, French; "1" in setting-mode is the second segment, which turns advanced on.
  const std::vector<Case> cases = {
      {"language", SettingsPage::general(), [](PagesTest& t) { t.choose("language", 3); },
       [](Preferences& p) { p.language = Language::Fr; }},
      {"on-launch", SettingsPage::general(), [](PagesTest& t) { t.choose("on-launch", 0); },
       [](Preferences& p) { p.on_launch = OnLaunch::StartScreen; }},
      {"recent-limit", SettingsPage::general(), [](PagesTest& t) { t.choose("recent-limit", 4); },
       [](Preferences& p) { p.recent_limit = 20; }},
      {"setting-mode", SettingsPage::general(),
       [](PagesTest& t) { QTest::mouseClick(t.find("setting-mode")->findChild<QWidget*>("1"), Qt::LeftButton); },
       [](Preferences& p) { p.advanced = true; }},
      {"show-guides", SettingsPage::general(), [](PagesTest& t) { t.click("show-guides"); },
       [](Preferences& p) { p.show_guides = false; }},
      {"replay-tour", SettingsPage::general(), [](PagesTest& t) { t.click("replay-tour"); },
       [](Preferences& p) { p.welcomed = false; }},
      {"appearance-Dark", SettingsPage::appearance(), [](PagesTest& t) { t.click("appearance-Dark"); },
       [](Preferences& p) { p.appearance = Appearance::Dark; }},
      {"reduce-motion", SettingsPage::appearance(), [](PagesTest& t) { t.click("reduce-motion"); },
       [](Preferences& p) { p.reduce_motion = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences before;
    // Replaying the tour sets welcomed to false, so it has to start as true for the change to be
    // seen.
    before.welcomed = true;
    // The controls under test leave sidecars and thumb_size alone. Setting them here shows whether
    // a change carries them over into the new record and the file.
    before.sidecars = true;
    before.thumb_size = 240;
    install_preferences(share(before));
    open_page(c.page);
    c.work(*this);
    // Needed for the setting-mode case, which clicks the segment directly and does not settle by
    // itself.
    settle();
    Preferences expected = before;
    c.expect(expected);
    EXPECT_EQ(current_preferences(), expected);
    // The file is written in the background; read earlier, it could be absent or still hold an
    // older record.
    wait_for_preference_saves();
    EXPECT_EQ(shell::testing::read_file(home_.data_dir() / "preferences.json"), preferences_json(expected));
    // The next case installs its own record and starts with a new window.
    settings_window()->close();
    settle();
  }
}

TEST_F(PagesTest, AValueNoOptionHoldsLeavesTheTriggerEmptyAndNothingChecked) {
  Preferences prefs;
  // 7 is not among the offered limits, so the trigger has no option whose label it could show.
  prefs.recent_limit = 7;
  install_preferences(share(prefs));
  open();
  EXPECT_EQ(find_as<ClickBox>("recent-limit")->spec().label, "");
  click("recent-limit");
  menu::Popover* popover = menu::open_popover_of("recent-limit-menu");
  ASSERT_TRUE(popover);
  // The menu holds five items, 0 to 4. An empty icon means the item is not marked as chosen.
  for (int i = 0; i < 5; ++i) {
    auto* item = dynamic_cast<ClickBox*>(popover->findChild<QWidget*>(QString("recent-limit-%1").arg(i)));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->spec().icon, "") << i;
  }
  // Item 2 is the limit 10, and picking it moves the setting back onto an offered value.
  QTest::mouseClick(popover->findChild<QWidget*>("recent-limit-2"), Qt::LeftButton);
  settle();
  EXPECT_EQ(current_shell_preferences().recent_limit, 10u);
  EXPECT_EQ(find_as<ClickBox>("recent-limit")->spec().label, "10");
  // Opened again because the check mark is read from the item of the new menu, not from the one
  // clicked before.
  click("recent-limit");
  popover = menu::open_popover_of("recent-limit-menu");
  ASSERT_TRUE(popover);
  auto* ten = dynamic_cast<ClickBox*>(popover->findChild<QWidget*>("recent-limit-2"));
  ASSERT_TRUE(ten);
  EXPECT_EQ(ten->spec().icon, "icons/check.svg");
  popover->close();
  settle();
}

// Up on the closed trigger picks the option before the current one without opening the menu;
// Return opens the menu.
TEST_F(PagesTest, AChoiceIsMadeFromTheKeyboardToo) {
  open();
  QWidget* trigger = find("on-launch");
  trigger->setFocus(Qt::TabFocusReason);
  QTest::keyClick(trigger, Qt::Key_Up);
  settle();
  EXPECT_EQ(current_shell_preferences().on_launch, OnLaunch::StartScreen);
  // Looked up again: the focus has to be on the trigger the window shows after the change.
  EXPECT_TRUE(find("on-launch")->hasFocus());
  int changes = 0;
  // Counting begins after the first Up. The start screen is the first option, so a second Up has
  // nowhere to go and must not report a change.
  Subscription counting = observe_preferences([&] { ++changes; });
  QTest::keyClick(find("on-launch"), Qt::Key_Up);
  settle();
  EXPECT_EQ(changes, 0);
  QTest::keyClick(find("on-launch"), Qt::Key_Return);
  settle();
  EXPECT_TRUE(menu::open_popover_of("on-launch-menu"));
  menu::close_popover("on-launch-menu");
  settle();
}

// The button follows has_recent_documents(). While that is false it is disabled and a click does
// not reach the hook.
TEST_F(PagesTest, ClearWaitsForRecentDocuments) {
  open();
  auto* clear = find_as<ui::components::button::ButtonWidget>("clear-recent-list");
  ASSERT_TRUE(clear);
  EXPECT_TRUE(clear->record().disabled_);
  click("clear-recent-list");
  EXPECT_EQ(hooks_->cleared, 0);
  hooks_->recent = true;
  // The flag in the test's hooks is a plain field that tells nobody about a change, so the redraw
  // has to be asked for.
  settings_window()->render();
  EXPECT_FALSE(find_as<ui::components::button::ButtonWidget>("clear-recent-list")->record().disabled_);
  click("clear-recent-list");
  EXPECT_EQ(hooks_->cleared, 1);
  // The hook drops its recent flag when it clears, and the redraw after the click disables the
  // button again.
  EXPECT_TRUE(find_as<ui::components::button::ButtonWidget>("clear-recent-list")->record().disabled_);
}

TEST_F(PagesTest, OneAppearanceCardIsChosenAndChoosingItAgainChangesNothing) {
  open_page(SettingsPage::appearance());
  // Collects the ids of all checked cards, so two checked at once would fail the comparison as
  // surely as none.
  auto chosen = [&] {
    std::vector<std::string> ids;
    for (const char* id : {"appearance-System", "appearance-Light", "appearance-Dark"})
      if (find(id)->property("lf_checked").toBool()) ids.push_back(id);
    return ids;
  };
  EXPECT_EQ(chosen(), std::vector<std::string>{"appearance-System"});
  int changes = 0;
  Subscription counting = observe_preferences([&] { ++changes; });
  click("appearance-System");
  // Choosing the card already chosen neither notifies observers nor writes a file.
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(std::filesystem::exists(home_.data_dir() / "preferences.json"));
  click("appearance-Light");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(chosen(), std::vector<std::string>{"appearance-Light"});
  // Enter works on a card reached by Tab.
  find("appearance-Dark")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(find("appearance-Dark"), Qt::Key_Return);
  settle();
  EXPECT_EQ(current_shell_preferences().appearance, Appearance::Dark);
}

// The change comes through change_shell_preferences instead of the control, and the window follows
// without a call to render().
TEST_F(PagesTest, TheModeFollowsAChangeMadeElsewhere) {
  open();
  auto* mode = find_as<ui::components::segmented::SegmentedWidget>("setting-mode");
  ASSERT_TRUE(mode);
  // Segment 0 stands for advanced being off, segment 1 for on.
  EXPECT_EQ(mode->record().selected_, 0u);
  change_shell_preferences([](ShellPreferences& s) { s.advanced = true; });
  settle();
  EXPECT_EQ(find_as<ui::components::segmented::SegmentedWidget>("setting-mode")->record().selected_, 1u);
}

TEST_F(PagesTest, TheApplicationsRowsJoinItsPageInACard) {
  static const auto label = [] { return std::string("Library"); };
  // The plus turns the lambda, which captures nothing, into a plain function pointer.
  hooks_->tabs = {{"Library", +label, 932}};
  hooks_->rows = [](const SettingsPage& page) {
    std::vector<QWidget*> rows;
    if (page == SettingsPage::app("Library")) rows.push_back(setting_row("Copy imported photos", std::nullopt, nullptr));
    if (page == SettingsPage::appearance()) rows.push_back(setting_row("Thumbnails", std::nullopt, nullptr));
    return rows;
  };
  open_page(SettingsPage::app("Library"));
  std::vector<std::string> texts = texts_in(find("settings-page"));
  // The whole list is compared: the heading and the application's one row, with nothing from the
  // shell between them.
  EXPECT_EQ(texts, (std::vector<std::string>{"Library", "Copy imported photos"}));
  open_page(SettingsPage::appearance());
  texts = texts_in(find("settings-page"));
  // On one of the shell's own pages the application's row comes after the shell's texts.
  EXPECT_EQ(texts.back(), "Thumbnails");
  // A page id differing in letter case is no tab: no rows, no heading text.
  open_page(SettingsPage::app("library"));
  EXPECT_EQ(texts_in(find("settings-page")), std::vector<std::string>{""});
}

}  // namespace
}  // namespace shell::settings::testing
