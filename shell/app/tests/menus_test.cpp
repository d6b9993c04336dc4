/*
 * Checks the menus at two levels: as plain data built from a MenuState, and as a real QMenuBar.
 * The data tests write each menu out as text, or reach into it by position, and compare labels,
 * actions and check marks; the key tests do the same for the binding tables and the key texts
 * shown in menus. The MenuBarTest fixture then gives set_app_menus a window and, where wanted, a
 * lookup for the photo actions, and looks at the QActions that result. Language and preferences
 * are shared by the whole process, so tests that change the language put it back.
 */
#include "shell/app/menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <sstream>

#include "shell/app/keys.h"
#include "shell/app/menu_bar.h"
#include "shell/app/shell_actions.h"
#include "shell/app/tests/application.h"
#include "shell/language.h"
#include "shell/settings/change.h"

namespace shell::app {
namespace {

// One line an item: the label, the action and its byte, "[x]" when checked;
// a submenu's items follow indented; "-" is a separator.
void describe(std::ostringstream& out, const std::vector<MenuItem>& items, const std::string& indent) {
  for (const MenuItem& item : items) {
    out << indent;
    switch (item.kind) {
      case MenuItem::Kind::Separator:
        out << "-\n";
        break;
      case MenuItem::Kind::Submenu:
        out << item.label << " >\n";
        describe(out, item.items, indent + "  ");
        break;
      case MenuItem::Kind::Action:
        out << item.label << " | " << item.action.name;
        // An action value of 0 is still printed, so "photo::Rate 0" differs from an action without
        // a value. The cast makes a byte print as a number and not as a character.
        if (item.action.value) out << " " << int(*item.action.value);
        if (item.checked) out << " [x]";
        out << "\n";
        break;
    }
  }
}

std::string describe(const Menu& menu) {
  std::ostringstream out;
  out << "# " << menu.title << "\n";
  describe(out, menu.items, "");
  return out.str();
}

// The defaults are a visible filmstrip, the System appearance and no AI Connect session. For ai,
// nullopt leaves the submenu out, while false and true both show it, with a different first item.
MenuState state(bool filmstrip = true, std::uint8_t appearance = 0, std::optional<bool> ai = std::nullopt) {
  return MenuState{"Orvek Lumenfold", filmstrip, appearance, ai};
}

TEST(AppMenus, TheSevenMenusItemByItem) {
  const std::vector<Menu> menus = app_menus(state());
  // Fatal on purpose: the loop below runs over menus.size() and indexes expected, which has seven
  // entries.
  ASSERT_EQ(menus.size(), 7u);
  const char* expected[] = {
      "# Orvek Lumenfold\n"
      "About Orvek Lumenfold | shell::About\n"
      "Settings… | shell::OpenSettings\n"
      "Check for Updates… | shell::CheckForUpdates\n"
      "Contact Support… | shell::ContactSupport\n"
      "-\n"
      "Hide Orvek Lumenfold | shell::Hide\n"
      "Show All | shell::ShowAll\n"
      "-\n"
      "Quit Orvek Lumenfold | shell::Quit\n",

      "# File\n"
      "Import photos… | photo::Import\n"
      "-\n"
      "New library… | photo::NewLibrary\n"
      "Open library… | photo::OpenLibrary\n"
      "Home | photo::ShowStart\n"
      "-\n"
      "Export… | photo::Export\n"
      "Export again with the last settings | photo::ExportAgain\n"
      "Print … | photo::Print\n"
      "-\n"
      "Show in Files | photo::ShowInFinder\n"
      "Look for new photos in this folder | photo::SyncFolder\n"
      "Write XMP files now | photo::WriteSidecars\n"
      "Remove from library | photo::RemoveFromLibrary\n",

      "# Edit\n"
      "Undo | photo::Undo\n"
      "Redo | photo::Redo\n"
      "-\n"
      "Select all | photo::SelectAll\n"
      "Select only the current photo | photo::SelectNone\n",

      "# Photo\n"
      "Edit the photo | photo::ShowEdit\n"
      "-\n"
      "Auto | photo::AutoTone\n"
      "Auto colour balance | photo::AutoWhiteBalance\n"
      "Black and white | photo::BlackWhite\n"
      "Reset | photo::ResetPhoto\n"
      "-\n"
      "Turn left | photo::RotateLeft\n"
      "Turn right | photo::RotateRight\n"
      "Mirror | photo::FlipPhoto\n"
      "-\n"
      "Copy edits… | photo::CopySettings\n"
      "Paste edits | photo::PasteSettings\n"
      "Use the edits of the previous photo | photo::PastePrevious\n"
      "Match the selected photos… | photo::SyncSettings\n"
      "-\n"
      "Stars >\n"
      "  No stars | photo::Rate 0\n"
      "  1 star | photo::Rate 1\n"
      "  2 stars | photo::Rate 2\n"
      "  3 stars | photo::Rate 3\n"
      "  4 stars | photo::Rate 4\n"
      "  5 stars | photo::Rate 5\n"
      "Colour label >\n"
      "  No colour | photo::SetLabel 0\n"
      "  Red | photo::SetLabel 1\n"
      "  Yellow | photo::SetLabel 2\n"
      "  Green | photo::SetLabel 3\n"
      "  Blue | photo::SetLabel 4\n"
      "  Purple | photo::SetLabel 5\n"
      "Pick | photo::Pick\n"
      "Not used | photo::Reject\n"
      "Clear the flag | photo::Unflag\n"
      "-\n"
      "Make another version | photo::VirtualCopy\n"
      "Keep this version | photo::TakeSnapshot\n"
      "Save as a look | photo::SaveLook\n",

      "# Library\n"
      "New album | photo::NewAlbum\n"
      "New smart album | photo::NewSmartAlbum\n"
      "Add to album… | photo::AddToAlbum\n"
      "Remove from this album | photo::RemoveFromAlbum\n",

      "# View\n"
      "Library | photo::ShowLibrary\n"
      "Edit | photo::ShowEdit\n"
      "Map | photo::ShowMap\n"
      "Slideshow | photo::ShowSlideshow\n"
      "Play the slideshow | photo::PlaySlideshow\n"
      "-\n"
      "Grid | photo::GridView\n"
      "One photo, large | photo::LoupeView\n"
      "Two side by side | photo::CompareView\n"
      "All selected | photo::SurveyView\n"
      "-\n"
      "Before and after | photo::ToggleBefore\n"
      "Split | photo::ToggleSplit\n"
      "Side by side | photo::ToggleSideBySide\n"
      "Show lost detail | photo::ToggleClipping\n"
      "Actual pixels or fit | photo::ZoomOneToOne\n"
      "Fit to the window | photo::FitPhoto\n"
      "-\n"
      "Crop | photo::CropTool\n"
      "Spots | photo::SpotsTool\n"
      "Masks | photo::MasksTool\n"
      "Red eye | photo::RedEyeTool\n"
      "-\n"
      "Show or hide the side panels | photo::TogglePanels\n"
      "Filmstrip | photo::ToggleFilmstrip [x]\n"
      "Keyboard shortcuts | photo::ShowShortcuts\n"
      "-\n"
      "Appearance >\n"
      "  System | shell::SetAppearance 0 [x]\n"
      "  Light | shell::SetAppearance 1\n"
      "  Dark | shell::SetAppearance 2\n",

      "# Window\n"
      "Minimize | shell::Minimize\n"
      "Zoom | shell::ZoomWindow\n"
      "-\n",
  };
  for (std::size_t i = 0; i < menus.size(); ++i) EXPECT_EQ(describe(menus[i]), expected[i]);
  EXPECT_EQ(menus[5].items.size(), 28u) << "no AI Connect session: the View menu ends with Appearance";
}

TEST(AppMenus, WhatFollowsTheState) {
  // Filmstrip hidden, Dark chosen, AI Connect present but off. The positions below count
  // separators too: in View, 24 is Filmstrip and 27 Appearance, and the session adds a separator
  // at 28 and the submenu at 29, which makes 30 items.
  std::vector<Menu> menus = app_menus(state(false, 2, false));
  const std::vector<MenuItem>& view = menus[5].items;
  ASSERT_EQ(view.size(), 30u);
  EXPECT_FALSE(view[24].checked) << view[24].label;
  // Wraps the one item in an untitled menu so that describe can print it with its submenu; hence
  // the "# " line in front.
  EXPECT_EQ(describe(Menu{"", {view[27]}}),
            "# \nAppearance >\n  System | shell::SetAppearance 0\n  Light | shell::SetAppearance 1\n"
            "  Dark | shell::SetAppearance 2 [x]\n");
  EXPECT_EQ(view[28].kind, MenuItem::Kind::Separator);
  EXPECT_EQ(describe(Menu{"", {view[29]}}),
            "# \nAI Connect >\n  Turn On for This Session | shell::ToggleAiConnect\n"
            "  AI Connect Settings… | shell::AiConnectSettings\n");
  menus = app_menus(state(true, 1, true));
  EXPECT_EQ(menus[5].items[29].items[0].label, "Turn Off AI Connect");
  // Only one appearance is ever checked, also for a mode out of range.
  menus = app_menus(state(true, 7));
  // Mode 7 matches none of the three items, and System has to take the check mark.
  int checked = 0;
  for (const MenuItem& item : menus[5].items[27].items) checked += item.checked;
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(menus[5].items[27].items[0].checked);
}

TEST(AppMenus, ALanguageRelabelsEveryMenu) {
  set_language_index(1);
  const std::vector<Menu> menus = app_menus(state());
  // Put back before the checks, so a failure cannot leave later tests in German. The menus must
  // therefore carry their texts from the time they were built: labels looked up on reading would
  // come out in English here.
  set_language_index(0);
  std::vector<std::string> titles;
  for (const Menu& menu : menus) titles.push_back(menu.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Orvek Lumenfold", "Datei", "Bearbeiten", "Foto", "Bibliothek",
                                              "Ansicht", "Fenster"}));
  EXPECT_EQ(menus[0].items[0].label, "Über Orvek Lumenfold");
  EXPECT_EQ(menus[0].items.back().label, "Orvek Lumenfold beenden");
  // Item 16 of the Photo menu is Stars, and its entries stand at their own number of stars, so 1
  // and 4 test the singular and the plural.
  EXPECT_EQ(menus[3].items[16].items[1].label, "1 Stern");
  EXPECT_EQ(menus[3].items[16].items[4].label, "4 Sterne");
  EXPECT_EQ(menus[5].items[27].label, "Darstellung");
  // Slovak has three forms, for one, for two to four and for five or more; 1, 3 and 5 stars take
  // one from each.
  set_language_index(5);
  const auto slovak = app_menus(state())[3].items[16].items;
  set_language_index(0);
  EXPECT_EQ(slovak[1].label, "1 hviezdička");
  EXPECT_EQ(slovak[3].label, "3 hviezdičky");
  EXPECT_EQ(slovak[5].label, "5 hviezdičiek");
}

TEST(KeyMap, BindingsInTheirOrderAndContexts) {
  const auto bindings = photo_window_bindings();
  // Menus and keys are checked by position as well as by content, so a binding added in the middle
  // shifts the indexes 49 and 58 used below.
  ASSERT_EQ(bindings.size(), 60u);
  EXPECT_EQ(bindings.front().keystroke, "cmd-shift-i");
  EXPECT_EQ(bindings.back().keystroke, "cmd-shift-z");
  int photos = 0;
  for (const KeyBinding& binding : bindings) {
    // Every single key (no modifier) lives in the Photos context, and so do
    // the two selection keys.
    const bool plain = binding.keystroke.find("cmd-") == std::string_view::npos;
    // Plain means without "cmd-", so a keystroke with just shift, alt or ctrl counts as a single
    // key too.
    if (plain || binding.action.name == "photo::SelectAll" || binding.action.name == "photo::SelectNone")
      EXPECT_EQ(binding.context, KeyContext::Photos) << binding.keystroke;
    else
      EXPECT_EQ(binding.context, KeyContext::PhotoWindow) << binding.keystroke;
    photos += binding.context == KeyContext::Photos;
  }
  // The other 23 of the 60 bindings belong to the PhotoWindow context.
  EXPECT_EQ(photos, 37);
  EXPECT_EQ(bindings[49].keystroke, "0");
  EXPECT_EQ(bindings[49].action, (ActionRef{"photo::Rate", 0}));
  // Nine places after "0", as the digits run; the labels start after the ratings, so "9" sets
  // label 4 and not 9.
  EXPECT_EQ(bindings[58].keystroke, "9");
  EXPECT_EQ(bindings[58].action, (ActionRef{"photo::SetLabel", 4}));
  for (const KeyBinding& binding : bindings) {
    EXPECT_NE(binding.keystroke, "cmd-alt-4") << "the Slideshow workspace is cmd-alt-5";
    EXPECT_FALSE(binding.action == (ActionRef{"photo::SetLabel", 5})) << "no key sets purple";
    EXPECT_FALSE(binding.action == (ActionRef{"photo::SetLabel", 0})) << "no key clears the label";
  }
  ASSERT_EQ(application_bindings().size(), 5u);
  for (const KeyBinding& binding : application_bindings()) {
    EXPECT_EQ(binding.context, KeyContext::None);
    EXPECT_NE(binding.keystroke, "alt-cmd-h") << "no desktop hides other programs' windows";
  }
}

TEST(KeyMap, TheKeyAMenuShows) {
  const std::pair<ActionRef, const char*> cases[] = {
      {{"photo::Export", {}}, "Ctrl+Shift+E"},
      {{"photo::ExportAgain", {}}, "Ctrl+Alt+Shift+E"},
      {{"photo::ShowEdit", {}}, "Ctrl+Alt+2"},
      {{"photo::RemoveFromLibrary", {}}, "\u232b"},
      {{"photo::Rate", 3}, "3"},
      {{"photo::SetLabel", 4}, "9"},
      {{"photo::ToggleBefore", {}}, "\\"},
      {{"photo::PlaySlideshow", {}}, "Ctrl+\u21a9"},
      {{"shell::Quit", {}}, "Ctrl+Q"},
      {{"shell::Hide", {}}, "Ctrl+H"},
      {{"shell::OpenSettings", {}}, "Ctrl+,"},
  };
  // value_or turns a missing key into "none", so a failure prints a readable text beside the
  // action's name.
  for (const auto& [action, text] : cases) EXPECT_EQ(key_text(action).value_or("none"), text) << action.name;
  EXPECT_EQ(key_text({"photo::FlipPhoto", {}}), std::nullopt);
  // SetLabel 4 has the key 9, yet value 5 has none: the lookup must compare the value as well as
  // the name.
  EXPECT_EQ(key_text({"photo::SetLabel", 5}), std::nullopt);
}

// The bar on Qt, its shared actions and its rebuilds.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::application();
    window = new QMainWindow;
    set_menu_window(window);
  }
  void TearDown() override {
    // The order matters: the menu code lets go of the window before it is deleted, and the lookup,
    // which captures this fixture, is cleared before the fixture ends. The photo actions have no
    // parent, so they are deleted by hand, after the menus that showed them. The shell actions
    // belong to ShellActions and stay.
    set_menu_window(nullptr);
    set_photo_action_lookup({});
    delete window;
    for (auto& entry : photo_actions) delete entry.second;
  }
  QMenu* menu(int index) { return window->menuBar()->actions().at(index)->menu(); }
  // Matches by prefix because an item's text may end in a tab and its key. Only the menu's own
  // entries are searched, not those of its submenus; null when nothing matches.
  QAction* item(QMenu* in, const QString& prefix) {
    for (QAction* a : in->actions())
      if (a->text().startsWith(prefix)) return a;
    return nullptr;
  }

  QMainWindow* window = nullptr;
  // Filled by the lookup in the first bar test, keyed by action name plus value, such as
  // "photo::Rate3".
  std::map<std::string, QAction*> photo_actions;
};

TEST_F(MenuBarTest, ItemsAreTheSharedActionsWithTheirKeys) {
  // Set before set_app_menus, which needs it to find the photo actions. The reference into the map
  // makes the first request create the action and later ones return the same pointer, which is
  // what lets the checks below compare identities.
  set_photo_action_lookup([this](const ActionRef& ref) {
    std::string key(ref.name);
    if (ref.value) key += std::to_string(*ref.value);
    QAction*& a = photo_actions[key];
    if (a == nullptr) a = new QAction(QString::fromStdString(key));
    return a;
  });
  set_app_menus();
  ASSERT_EQ(window->menuBar()->actions().size(), 7);
  QAction* quit = item(menu(0), "Quit");
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit, ShellActions::instance().action({ShellAction::Quit, 0}));
  EXPECT_EQ(quit->text(), "Quit Orvek Lumenfold\tCtrl+Q");
  QAction* exported = item(menu(1), "Export…");
  ASSERT_NE(exported, nullptr);
  EXPECT_EQ(exported, photo_actions["photo::Export"]);
  EXPECT_EQ(exported->text(), "Export…\tCtrl+Shift+E");

  // "Edit the photo" and View's "Edit" dispatch one action: the second item
  // triggers the shared one.
  QAction* edit_photo = item(menu(3), "Edit the photo");
  // The tab in the prefix pins the whole label "Edit" and requires a key text after it. One
  // QAction has one text, so a second label for the same action needs a QAction of its own that
  // passes its trigger on.
  QAction* edit_view = item(menu(5), "Edit\t");
  ASSERT_TRUE(edit_photo && edit_view);
  EXPECT_EQ(edit_photo, photo_actions["photo::ShowEdit"]);
  EXPECT_NE(edit_view, edit_photo);
  int triggered = 0;
  QObject::connect(edit_photo, &QAction::triggered, [&] { ++triggered; });
  edit_view->trigger();
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(edit_view->text(), "Edit\tCtrl+Alt+2");
}

TEST_F(MenuBarTest, RebuiltOnEveryPreferencesChange) {
  // No lookup is set in this test, so the photo items have no action behind them and must come out
  // disabled.
  set_app_menus();
  QAction* unbound = item(menu(1), "Export…");
  ASSERT_NE(unbound, nullptr);
  EXPECT_FALSE(unbound->isEnabled()) << "without the photo commands their items cannot be chosen";

  // The subscription has to stay in scope: it stands for the observer that rebuilds the bar, and
  // nothing else in this test calls set_app_menus again.
  auto subscription = settings::observe_preferences([] { set_app_menus(); });
  settings::Preferences preferences;
  preferences.filmstrip = false;
  // Starts from a default record, so that the change below begins from known values whatever
  // earlier tests installed.
  settings::install_preferences(settings::share(settings::Preferences{}));
  settings::change_app_preferences([](settings::Preferences& p) {
    p.filmstrip = false;
    p.language = settings::Language::Fr;
  });
  // Looked up afresh after each change, since a rebuild may have deleted the items found before
  // it. The French label shows that the language reached the menus along with the filmstrip flag.
  QAction* filmstrip = item(menu(5), "Pellicule");
  ASSERT_NE(filmstrip, nullptr);
  EXPECT_TRUE(filmstrip->isCheckable());
  EXPECT_FALSE(filmstrip->isChecked());
  EXPECT_EQ(window->menuBar()->actions().at(6)->text(), "Fenêtre");
  settings::change_app_preferences([](settings::Preferences& p) {
    p.filmstrip = true;
    p.language = settings::Language::En;
  });
  EXPECT_TRUE(item(menu(5), "Filmstrip")->isChecked());
  // Seven and not a multiple of it, although the bar has been built several times by now.
  EXPECT_EQ(window->menuBar()->actions().size(), 7) << "the old menus went";
  set_language_index(0);
}

}  // namespace
}  // namespace shell::app
