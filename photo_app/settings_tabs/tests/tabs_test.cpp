/*
 * Drives the Library and Editing settings pages, and the recent-libraries button of the General
 * page, with a bare editor in place of a main window. The fixture installs hooks whose actions
 * write a word into `calls`, so a test clicks widgets and then compares the words in click order.
 * Other tests install preferences first, act on a page and compare the resulting preferences.
 * After a change made directly to the editor, an open settings window has to be rendered before
 * the page is read again.
 */
#include "photo_app/settings_tabs/tabs.h"

#include <QScrollArea>
#include <QTest>

#include "photo_app/library/library.h"
#include "photo_app/library/open.h"
#include "photo_app/library/tests/fixture.h"
#include "shell/language.h"
#include "shell/settings/change.h"
#include "shell/settings/setters.h"
#include "shell/settings/window/tests/support.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/menu.h"
#include "ui/components/switch.h"
#include "ui/tests/widget_support.h"

namespace photo_app::settings_tabs {
namespace {

using shell::settings::Preferences;
using shell::settings::SettingsPage;
using ui::components::ClickBox;

class TabsTest : public shell::settings::testing::WindowTest {
 protected:
  TabsTest() {
    editor::EditorSetup setup;
    setup.start_tick = false;
    editor_ = new editor::Editor(std::move(setup));
    // Asked anew at each call, so a test can take the main window away by setting main_window_ to
    // false after the hooks are installed.
    actions_.main_window = [this] { return main_window_ ? QPointer<editor::Editor>(editor_) : nullptr; };
    actions_.library_button = [this](editor::window::LibraryButton button) {
      // Indexed by the button's enum value, so the words must stand in the order LibraryButton
      // declares.
      static constexpr const char* kNames[] = {"open", "new", "backup", "check"};
      calls.push_back(kNames[static_cast<int>(button)]);
    };
    actions_.clear_recent_libraries = [this](const QPointer<editor::Editor>& e) {
      // A call for another editor is noted as "?", so that the comparison with "clear" fails.
      calls.push_back(e == editor_ ? "clear" : "?");
      e->recent.clear();
    };
    shell::settings::install_app_hooks(std::make_shared<PhotoAppHooks>(actions_));
  }
  ~TabsTest() override { delete editor_; }

  // Takes the place of a library opened earlier in the same test. A failed assertion leaves only
  // this helper, not the calling test.
  void open_library(const std::filesystem::path& package) {
    auto catalog = library::open_or_create_catalog(package);
    ASSERT_TRUE(catalog.ok()) << catalog.error().message();
    editor_->library.emplace(library::Library{std::move(catalog).value()});
  }

  void settings_window_render() {
    shell::settings::settings_window()->render();
    settle();
  }

  editor::Editor* editor_;
  bool main_window_ = true;
  MainWindowActions actions_;
  std::vector<std::string> calls;
};

TEST_F(TabsTest, TheApplicationAddsLibraryAndEditing) {
  const auto tabs = settings_tabs();
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0].id, "Library");
  EXPECT_EQ(tabs[0].icon, 932);
  EXPECT_EQ(tabs[1].id, "Editing");
  EXPECT_EQ(tabs[1].icon, 1442);
  shell::set_language_index(1);
  // The label is asked for after the switch, so tabs fetched before it still answer in German.
  EXPECT_EQ(tabs[0].label(), "Bibliothek");
  EXPECT_EQ(tabs[1].label(), "Bearbeitung");
  shell::set_language_index(0);
  // Only the exact ids have rows.
  EXPECT_TRUE(render_app_settings_tab(SettingsPage::app("library"), actions_).empty());
  EXPECT_TRUE(render_app_settings_tab(SettingsPage::general(), actions_).empty());
  auto rows = render_app_settings_tab(SettingsPage::app("Editing"), actions_);
  EXPECT_EQ(rows.size(), 2u);
  // These rows were never put into a window, so the test deletes them itself.
  qDeleteAll(rows);
}

TEST_F(TabsTest, WithoutALibraryTheButtonsOnlyAskTheMainWindow) {
  open_page(SettingsPage::app("Library"));
  EXPECT_EQ(text_of(find("lib-path")), "No library is open.");
  for (const char* id : {"lib-open", "lib-new", "lib-backup", "lib-check"}) click(id);
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "new", "backup", "check"}));
  // No main window: nothing at all.
  main_window_ = false;
  calls.clear();
  for (const char* id : {"lib-open", "lib-new", "lib-backup", "lib-check"}) click(id);
  EXPECT_TRUE(calls.empty());
}

TEST_F(TabsTest, TheOpenLibrarysPathIsShownAsItIs) {
  library::testing::TempDir folder;
  const std::filesystem::path package = folder.path() / "<b>Trip</b> & more.lumfold";
  open_library(package);
  open_page(SettingsPage::app("Library"));
  EXPECT_EQ(text_of(find("lib-path")), package.string());

  // Bytes that are not UTF-8 are shown as the replacement character.
  open_library(folder.path() / "Caf\xE9.lumfold");
  settings_window_render();
  // E9 opens a three-byte sequence in UTF-8 but a full stop follows it, so the byte is invalid by
  // itself and becomes one U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(text_of(find("lib-path")), (folder.path() / "Caf\xEF\xBF\xBD.lumfold").string());
}

TEST_F(TabsTest, TheLibraryButtonsWrapInsideTheirRow) {
  for (int width : {760, 480}) {
    SCOPED_TRACE(width);
    shell::settings::SettingsWindow* window = open_page(SettingsPage::app("Library"));
    window->resize(width, 540);
    settle();
    QWidget* view = find_as<QScrollArea>("settings-body")->viewport();
    std::vector<QRect> boxes;
    for (const char* id : {"lib-open", "lib-new", "lib-backup", "lib-check", "import-copy", "sidecars", "confirm-remove"}) {
      QWidget* button = find(id);
      ASSERT_TRUE(button) << id;
      // Brought into the viewport's coordinates, since a widget's own position counts from its
      // parent and could not be compared across rows.
      const QRect box(button->mapTo(view, QPoint(0, 0)), button->size());
      EXPECT_GE(box.left(), 0) << id;
      EXPECT_LE(box.right(), view->width()) << id;
      // Inside the row that holds it.
      EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry())) << id;
      // Compared only with the boxes already gathered, which still meets each pair once: 21 pairs
      // for the seven widgets.
      for (const QRect& other : boxes) EXPECT_FALSE(box.intersects(other)) << id;
      boxes.push_back(box);
    }
    ui::testing::save_png(ui::testing::grab(window), "settings-photo-library-" + std::to_string(width));
    window->close();
    settle();
  }
}

TEST_F(TabsTest, ASwitchChangesOnlyItsField) {
  Preferences before;
  // Installed first so that the comparison of the whole value would show a switch that put other
  // fields back.
  before.thumb_size = 240;
  before.advanced = true;
  shell::settings::install_preferences(shell::settings::share(before));
  open_page(SettingsPage::app("Library"));
  for (const char* id : {"import-copy", "sidecars", "confirm-remove"})
    EXPECT_FALSE(find_as<ui::components::toggle::SwitchWidget>(id)->record().on) << id;
  click("sidecars");
  Preferences expected = before;
  expected.sidecars = true;
  EXPECT_EQ(shell::settings::current_preferences(), expected);
  EXPECT_TRUE(find_as<ui::components::toggle::SwitchWidget>("sidecars")->record().on);
  // The file is written apart from the click, so it is read only after the save is done.
  shell::settings::wait_for_preference_saves();
  EXPECT_EQ(shell::testing::read_file(home_.data_dir() / "preferences.json"),
            shell::settings::preferences_json(expected));

  open_page(SettingsPage::app("Editing"));
  click("pro-names");
  expected.pro_names = true;
  EXPECT_EQ(shell::settings::current_preferences(), expected);
}

TEST_F(TabsTest, ThumbnailSizesOffThePresetsShowNoChoice) {
  Preferences prefs;
  prefs.thumb_size = 200;  // the library's buttons step by 20
  shell::settings::install_preferences(shell::settings::share(prefs));
  open_page(SettingsPage::app("Editing"));
  EXPECT_EQ(find_as<ClickBox>("thumb-size")->spec().label, "");
  choose("thumb-size", 2);
  EXPECT_EQ(shell::settings::current_preferences().thumb_size, 180u);
  EXPECT_EQ(find_as<ClickBox>("thumb-size")->spec().label, "180 px");
  int changes = 0;
  // Starts after the first choice, so it counts the second alone: choosing 180 when 180 is already
  // set must tell observers nothing.
  shell::Subscription counting = shell::settings::observe_preferences([&] { ++changes; });
  choose("thumb-size", 2);
  EXPECT_EQ(changes, 0);
}

TEST_F(TabsTest, RecentLibrariesClearFromTheGeneralPage) {
  open();
  EXPECT_TRUE(find_as<ui::components::button::ButtonWidget>("clear-recent-list")->record().disabled_);
  editor_->recent = {"/photos/Trip.lumfold"};
  // The recent list was set on the editor directly, so the page is rendered to enable the button
  // before the click.
  shell::settings::settings_window()->render();
  settle();
  click("clear-recent-list");
  EXPECT_EQ(calls, std::vector<std::string>{"clear"});
  EXPECT_TRUE(editor_->recent.empty());
  EXPECT_TRUE(find_as<ui::components::button::ButtonWidget>("clear-recent-list")->record().disabled_);
  // The photo application offers guidance: the second card is there.
  EXPECT_TRUE(find("setting-mode"));
}

TEST_F(TabsTest, TheTabsSpeakTheInterfaceLanguage) {
  open_page(SettingsPage::app("Library"));
  // Goes through the preference rather than shell::set_language_index, and the test asks for no
  // render: the open window has to follow by itself. Index 1 is German.
  shell::settings::change_preference(&shell::settings::set_language, std::uint8_t{1});
  settle();
  EXPECT_EQ(text_of(find("settings-heading")), "Bibliothek");
  EXPECT_EQ(find("settings-Editing")->accessibleName().toStdString(), "Bearbeitung");
  EXPECT_EQ(text_of(find("lib-path")), "Es ist keine Bibliothek geöffnet.");
}

}  // namespace
}  // namespace photo_app::settings_tabs
