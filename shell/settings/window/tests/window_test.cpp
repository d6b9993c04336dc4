/*
 * Covers the settings window as a whole: opening and closing, the sidebar, the narrow layout,
 * changing language, keyboard focus, scrolling and the AI Connect page. The tests open the window
 * through the fixture, act on it by id and read back its page, widgets and preferences. A redraw
 * builds the controls anew, so pointers to them are fetched again after an action, while the
 * window itself and its scrolling body are kept. One test also makes the data folder read-only and
 * checks that a change applies even though it cannot be saved.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "shell/language.h"
#include "shell/settings/change.h"
#include "shell/settings/texts.h"
#include "shell/settings/window/ai_connect_page.h"
#include "shell/settings/window/rows.h"
#include "shell/settings/window/tests/support.h"
#include "ui/components/click_box.h"
#include "ui/components/switch.h"

namespace shell::settings::testing {
namespace {

using ui::components::ClickBox;
using ui::components::toggle::SwitchWidget;

std::string library_label() { return "Library"; }

// Looks at the application's top-level widgets instead of settings_window(), so a second window
// left open by mistake would be counted.
int settings_windows() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "settings" && widget->isVisible()) ++count;
  return count;
}

// Turns the pages the window says it lists into widget ids, in sidebar order: the page id "About"
// becomes "settings-About".
std::vector<std::string> sidebar_ids(SettingsWindow* window) {
  std::vector<std::string> ids;
  for (const SettingsPage& page : window->listed_pages()) ids.push_back("settings-" + std::string(settings_page_id(page)));
  return ids;
}

// While it lives, a process of the superuser acts as the unprivileged user
// nobody (every thread, so also the background saves).
class NotSuperuser {
 public:
  // Remembers whether the switch was made, so an ordinary user's process is left alone at both
  // ends. Just the effective user changes; the real one stays the superuser, which is what allows
  // the way back.
  NotSuperuser() : was_root_(::geteuid() == 0) {
    if (was_root_) EXPECT_EQ(::seteuid(65534), 0);
  }
  ~NotSuperuser() {
    if (was_root_) EXPECT_EQ(::seteuid(0), 0);
  }

 private:
  bool was_root_;
};

using SettingsWindowTest = WindowTest;

// Also checks that opening a second time returns the same window on the page the user had gone to,
// not on General.
TEST_F(SettingsWindowTest, OpensOnceCentredAtItsSizeOnTheGeneralPage) {
  SettingsWindow* window = open();
  EXPECT_EQ(window->objectName(), "settings");
  EXPECT_EQ(window->size(), QSize(kSettingsWidth, kSettingsHeight));
  EXPECT_EQ(window->minimumSize(), QSize(kSettingsMinWidth, kSettingsMinHeight));
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  // Centres are whole pixels, so halving an odd width can put the two one pixel apart.
  EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 1);
  EXPECT_EQ(window->windowTitle(), "Settings");
  EXPECT_EQ(text_of(find("settings-title")), "Settings");
  EXPECT_EQ(window->page(), SettingsPage::general());
  EXPECT_EQ(text_of(find("settings-heading")), "General");

  click("settings-About");
  EXPECT_EQ(window->page(), SettingsPage::about());
  // Asking again brings the same window forward as it is.
  EXPECT_EQ(open(), window);
  EXPECT_EQ(settings_windows(), 1);
  EXPECT_EQ(window->page(), SettingsPage::about());
}

// Closing forgets the page: after leaving on About, the next window starts on General.
TEST_F(SettingsWindowTest, ClosingWithItsKeyAndOpeningAgainStartsOnGeneral) {
  SettingsWindow* window = open_page(SettingsPage::about());
  QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
  settle();
  // The pointer is cleared once the window is closed and settled, so code asking for the window
  // must expect null.
  EXPECT_EQ(settings_window(), nullptr);
  EXPECT_EQ(settings_windows(), 0);
  EXPECT_EQ(open()->page(), SettingsPage::general());
}

TEST_F(SettingsWindowTest, TheSidebarListsTheShellPagesAroundTheApplicationsOwn) {
  // The second tab has neither a label function nor an icon. Its id, "Bare", still gives it an
  // entry and a place in the order.
  hooks_->tabs = {{"Library", &library_label, 932}, {"Bare", nullptr, kNoTabIcon}};
  SettingsWindow* window = open();
  EXPECT_EQ(sidebar_ids(window), (std::vector<std::string>{"settings-General", "settings-Appearance", "settings-Library",
                                                           "settings-Bare", "settings-About"}));
  // A listed page must also have a visible widget in the sidebar.
  for (const std::string& id : sidebar_ids(window)) EXPECT_TRUE(find(id.c_str())) << id;
  auto* library = find_as<ClickBox>("settings-Library");
  ASSERT_TRUE(library);
  EXPECT_EQ(library->spec().icon, "icons/library.svg");
  EXPECT_EQ(library->spec().label, "Library");
  // A tab without icon shows the default icon and no label.
  auto* bare = find_as<ClickBox>("settings-Bare");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->spec().icon, "icons/sliders-horizontal.svg");
  EXPECT_EQ(bare->spec().label, "");
  click("settings-Library");
  EXPECT_EQ(window->page(), SettingsPage::app("Library"));
  // Fetched again after the click, to read the selection from the entries now shown.
  EXPECT_TRUE(find_as<ClickBox>("settings-Library")->property("lf_selected").toBool());
  EXPECT_FALSE(find_as<ClickBox>("settings-General")->property("lf_selected").toBool());
  EXPECT_EQ(text_of(find("settings-heading")), "Library");
}

TEST_F(SettingsWindowTest, BelowSixHundredFortyThePagesAreIconsWithTheirLabelsAsTips) {
  SettingsWindow* window = open();
  QWidget* sidebar = find("settings-sidebar");
  ASSERT_TRUE(sidebar);
  EXPECT_EQ(sidebar->width(), kSidebarWidth);
  // 600 lies below the limit of 640 and 700 above it, so the two sizes test the switch in both
  // directions.
  window->resize(600, 500);
  settle();
  EXPECT_TRUE(window->narrow());
  EXPECT_EQ(find("settings-sidebar")->width(), kNarrowSidebarWidth);
  auto* general = find_as<ClickBox>("settings-General");
  ASSERT_TRUE(general);
  EXPECT_EQ(general->spec().label, "");
  // With the label gone, the tip is the place where the entry's name can still be read.
  ASSERT_TRUE(general->spec().tip);
  EXPECT_EQ(general->spec().tip->title, "General");
  // The body's sides narrow with it.
  EXPECT_EQ(find("settings-page")->layout()->contentsMargins().left(), 16);

  window->resize(700, 500);
  settle();
  EXPECT_FALSE(window->narrow());
  EXPECT_EQ(find("settings-sidebar")->width(), kSidebarWidth);
  EXPECT_EQ(find_as<ClickBox>("settings-General")->spec().label, "General");
  // A wide entry shows its label and so carries no tip.
  EXPECT_FALSE(find_as<ClickBox>("settings-General")->spec().tip);
  EXPECT_EQ(find("settings-page")->layout()->contentsMargins().left(), 32);
}

TEST_F(SettingsWindowTest, ChoosingGermanRelabelsTheWindowAtOnce) {
  hooks_->tabs = {{"Library", &library_label, 932}};
  SettingsWindow* window = open();
  // The menu's first entry is the system choice, which shifts the languages by one: item 2 is
  // German, while its language index is 1.
  choose("language", 2);  // "Same as system (…)", "English", "Deutsch", …
  EXPECT_EQ(current_shell_preferences().language, Language::De);
  EXPECT_EQ(language_index(), 1);
  EXPECT_EQ(window->windowTitle(), "Einstellungen");
  EXPECT_EQ(text_of(find("settings-title")), "Einstellungen");
  EXPECT_EQ(text_of(find("settings-heading")), "Allgemein");
  EXPECT_EQ(find("settings-Appearance")->accessibleName(), "Darstellung");
  EXPECT_EQ(find("settings-About")->accessibleName(), "Über");
  // Checks the rows as well as the frame: "Sprache" is the title of the language row.
  const std::vector<std::string> texts = texts_in(find("settings-page"));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Sprache"), texts.end());
  EXPECT_EQ(find_as<ClickBox>("language")->spec().label, "Deutsch");

  // The first option follows the system's language again.
  choose("language", 0);
  // The preference is optional, and following the system is stored as no value instead of as the
  // language found.
  EXPECT_FALSE(current_shell_preferences().language);
}

TEST_F(SettingsWindowTest, AReadOnlyDataFolderKeepsTheFileWhileTheChangeApplies) {
  const std::filesystem::path folder = home_.data_dir();
  const std::filesystem::path file = folder / "preferences.json";
  Preferences stored;
  // sidecars differs from the default, so the check after loading proves that the record came from
  // this file.
  stored.sidecars = true;
  shell::testing::write_file(file, preferences_json(stored));
  // Loaded from disk before the folder is made read-only, so memory and file start out equal.
  install_preferences(share(load_preferences()));
  ASSERT_TRUE(current_preferences().sidecars);
  ::chmod(home_.root().c_str(), 0755);
  ::chmod(folder.c_str(), 0555);

  open();
  auto* guides = find_as<SwitchWidget>("show-guides");
  ASSERT_TRUE(guides);
  EXPECT_TRUE(guides->record().on);
  {
    // The superuser writes through any mode: the save runs as another user.
    NotSuperuser guard;
    // The wait belongs inside the guard's scope. A save still running after it would have the
    // superuser's rights back and could write the file.
    click("show-guides");
    wait_for_preference_saves();
  }
  // The change holds in memory and on screen, while the file keeps the record stored at the start.
  EXPECT_FALSE(current_shell_preferences().show_guides);
  EXPECT_TRUE(current_preferences().sidecars);
  EXPECT_FALSE(find_as<SwitchWidget>("show-guides")->record().on);
  EXPECT_EQ(shell::testing::read_file(file), preferences_json(stored));
  ::chmod(folder.c_str(), 0755);
}

TEST_F(SettingsWindowTest, TheFocusStaysOnAControlThroughTheRedraw) {
  open();
  QWidget* guides = find("show-guides");
  ASSERT_TRUE(guides);
  // Focus is set as if by Tab and the switch is worked with Space, so the mouse plays no part in
  // where the focus ends up.
  guides->setFocus(Qt::TabFocusReason);
  QTest::keyClick(guides, Qt::Key_Space);
  settle();
  QWidget* redrawn = find("show-guides");
  ASSERT_TRUE(redrawn);
  // The redraw made a new widget. The old pointer is compared but not followed, since its widget
  // may be gone.
  EXPECT_NE(redrawn, guides);
  EXPECT_TRUE(redrawn->hasFocus());
  EXPECT_FALSE(current_shell_preferences().show_guides);
}

TEST_F(SettingsWindowTest, TheAiConnectPlaceFollowsItsSession) {
  hooks_->tabs = {{"Library", &library_label, 932}};
  // The page can be opened without a session, but it gets no sidebar entry, so no listed entry may
  // look selected.
  SettingsWindow* window = open_page(SettingsPage::ai_connect());
  // No session: no entry, none highlighted, the heading alone.
  EXPECT_FALSE(find("settings-AiConnect"));
  EXPECT_EQ(text_of(find("settings-heading")), "AI Connect");
  for (const std::string& id : sidebar_ids(window))
    EXPECT_FALSE(find(id.c_str())->property("lf_selected").toBool()) << id;
  // The session is installed with no window open, and the window opened next takes it up.
  window->close();
  settle();

  bool alive = true;
  int renders = 0;
  Observers session;
  // Three callbacks describe the session: whether it is alive, how to subscribe to its changes,
  // and how to build the page's widgets. They capture local variables, which lets the test change
  // the answers and count the renders.
  set_ai_connect_page({[&] { return alive; }, [&](std::function<void()> changed) { return session.subscribe(changed); },
                       [&] {
                         ++renders;
                         auto* card = new QWidget;
                         card->setObjectName("ai-connect-session");
                         return std::vector<QWidget*>{card};
                       }});
  window = open();
  EXPECT_EQ(sidebar_ids(window), (std::vector<std::string>{"settings-General", "settings-Appearance", "settings-Library",
                                                           "settings-AiConnect", "settings-About"}));
  click("settings-AiConnect");
  EXPECT_TRUE(find("ai-connect-session"));
  // The number of renders so far depends on how often the window has drawn, so the test asks for
  // more than before instead of an exact count.
  const int before = renders;
  session.notify();
  settle();
  EXPECT_GT(renders, before);
  // Setting the flag alone tells the window nothing; the notification makes it ask again and drop
  // both the entry and the card.
  alive = false;
  session.notify();
  settle();
  EXPECT_FALSE(find("settings-AiConnect"));
  EXPECT_FALSE(find("ai-connect-session"));
}

TEST_F(SettingsWindowTest, TheChipOpensTheAiConnectPageAndItsTooltipJoinsItsTexts) {
  open();
  open_ai_connect_settings();
  settle();
  EXPECT_EQ(settings_window()->page(), SettingsPage::ai_connect());
  // With false the tooltip is the second text alone; with true the first text is put before it
  // with a full stop between them.
  EXPECT_EQ(ai_connect_chip_tooltip("AI Connect on", "Click to see who is connected.", false),
            "Click to see who is connected.");
  EXPECT_EQ(ai_connect_chip_tooltip("AI Connect on", "Click to see who is connected.", true),
            "AI Connect on. Click to see who is connected.");
}

TEST_F(SettingsWindowTest, AnotherPageStartsAtTheTopAndARedrawKeepsThePlace) {
  // Thirty extra rows make the General page taller than the body, which leaves room to scroll.
  hooks_->rows = [](const SettingsPage& page) {
    std::vector<QWidget*> rows;
    if (page == SettingsPage::general())
      for (int i = 0; i < 30; ++i) rows.push_back(setting_row("Row " + std::to_string(i), std::nullopt, nullptr));
    return rows;
  };
  SettingsWindow* window = open();
  auto* body = find_as<QScrollArea>("settings-body");
  ASSERT_TRUE(body);
  // Without this range setValue(200) would be cut to a lower maximum, and the comparison after the
  // redraw would fail for the wrong reason.
  ASSERT_GT(body->verticalScrollBar()->maximum(), 200);
  body->verticalScrollBar()->setValue(200);
  // The switch changes a preference and so redraws the same page, which must leave the scroll
  // position alone.
  click("show-guides");
  EXPECT_EQ(body->verticalScrollBar()->value(), 200);
  window->select_page(SettingsPage::appearance());
  settle();
  // Choosing another page resets the position, though the scroll area is the same object
  // throughout.
  EXPECT_EQ(body->verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace shell::settings::testing
