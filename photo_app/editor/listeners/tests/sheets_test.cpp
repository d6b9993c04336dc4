// The sheets as the main window opens them: their views, widths and
// confirmations reaching the window's job starters and the library.

#include <QDialog>
#include <QFileDialog>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/commands/import_commands.h"
#include "photo_app/editor/dialogs/sheet_dialog.h"
#include "photo_app/editor/listeners/menus.h"
#include "photo_app/editor/listeners/sheet_rows.h"
#include "photo_app/editor/sheets/album_sheets.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/library/albums.h"
#include "shell/language.h"
#include "shell/settings/change.h"
#include "ui/components/button.h"
#include "ui/components/status.h"

namespace photo_app::editor::listeners {
namespace {

using namespace window::testing;
namespace cmd = photo_app::editor::commands;
namespace fs = std::filesystem;

// The status slot is shared by the whole application, so a test reads the latest message without
// going through the window.
std::optional<ui::components::StatusMessage> shown_status() { return ui::components::StatusSlot::get().message(); }

// Runs the sheets over a real window and library, but replaces the starters of the export, import
// and print jobs with recorders. Confirming a sheet therefore adds to a list, and an empty list
// means that no job was started.
class SheetsOverWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Some tests compare English texts, so the language is set before the window builds any.
    shell::set_language_index(0);
    // The recorders are in place before the window is made, so no command can reach a real job
    // starter first.
    host_services.start_export_job = [this](Editor&, const std::vector<std::int64_t>& picked,
                                            const store::Options& options, const ExportReply&) {
      exported.push_back({picked, options});
    };
    host_services.start_import_job = [this](Editor&, const cmd::Paths& paths,
                                            const std::optional<fs::path>& copy_folder) {
      imported.push_back({paths, copy_folder});
      // The number is read after the entry was added, so the first import gets 1 and none gets 0.
      return std::optional<std::uint64_t>(imported.size());
    };
    host_services.start_print_job = [this](Editor&, const std::vector<std::int64_t>& picked, const store::Layout&,
                                           const std::optional<fs::path>& pdf) { printed.push_back({picked, pdf}); };
    // This setup is thrown away. It serves to check that prepare_main_window fills in the two
    // services that importing needs.
    window::MainWindowSetup unused;
    prepare_main_window(unused);
    EXPECT_TRUE(unused.services.collect_import_files && unused.services.open_import_sheet);
    make_window();
    open(package());
  }
  // The sheet belongs to the window, so it is closed while the window still exists.
  void TearDown() override {
    dialogs::close_sheet(window.get());
    settle();
    WindowTest::TearDown();
  }
  // Runs an action as a menu or key would and then lets the window settle, so a test can look for
  // the sheet straight after.
  void run(cmd::PhotoAction action) {
    cmd::run_photo_action(editor(), cmd::ActionValue::plain(action));
    settle();
  }
  // Counts in the catalog's table and not in the loaded album list, so it proves that the
  // membership was stored.
  std::int64_t members(std::int64_t album) {
    return library::testing::count(lib().catalog.db(),
                                   "SELECT count(*) FROM collection_photos WHERE collection = " + std::to_string(album));
  }
  QDialog* sheet() { return dialogs::open_sheet_of(window.get()); }
  template <class W = QWidget>
  W* in_sheet(const char* id) {
    // Answers null when no sheet is open, when no child has the id, or when the child is not a W.
    // A search with a type thus checks the kind of widget too.
    QDialog* open = sheet();
    return open ? open->findChild<W*>(QString::fromUtf8(id)) : nullptr;
  }
  // Sends a real mouse click to the middle of the widget. The assertion leaves only this function:
  // the test goes on after a missing widget, though it is marked as failed.
  void click(const char* id) {
    QWidget* w = in_sheet(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    settle();
  }
  // Writes the selection directly, without clicks. The order of ids matters, because tests compare
  // it with the photos a job receives.
  void select_all() {
    lib().selected = ids;
    lib().current = ids.front();
  }

  std::vector<std::pair<std::vector<std::int64_t>, store::Options>> exported;
  std::vector<std::pair<cmd::Paths, std::optional<fs::path>>> imported;
  std::vector<std::pair<std::vector<std::int64_t>, std::optional<fs::path>>> printed;
};

// The folder is put into the store before the sheet opens, since the sheet starts from the stored
// options and the test changes nothing in it.
TEST_F(SheetsOverWindow, ExportSheetOpensAtItsWidthAndStartsTheJobWithTheStoredFolder) {
  select_all();
  editor().store.export_options.folder = dir.path() / "out";
  run(cmd::PhotoAction::Export);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->width(), 620);
  EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
  ASSERT_NE(in_sheet("export-sheet"), nullptr);
  click("export-go");
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported[0].first, ids);
  EXPECT_EQ(exported[0].second.folder, dir.path() / "out");
  // Closing may take a few turns of the event loop, so the test waits for it instead of checking
  // once.
  EXPECT_TRUE(wait_until([&] { return sheet() == nullptr; }));
}

// The current photo has to go as well as the selection, because commands fall back on it when
// nothing is selected.
TEST_F(SheetsOverWindow, ExportWithoutPhotosOpensNoSheet) {
  lib().selected.clear();
  lib().current.reset();
  run(cmd::PhotoAction::Export);
  EXPECT_EQ(sheet(), nullptr);
  ASSERT_TRUE(shown_status());
  EXPECT_EQ(shown_status()->text, "No photo selected");
}

// Fills the store exactly to its limit. One more name must then be refused, while saving under a
// name already there must still work, as it does not make the list longer.
TEST_F(SheetsOverWindow, APresetPastTheLimitIsRefusedAndAKnownNameStillReplaces) {
  select_all();
  for (std::size_t i = 0; i < store::kMaxPresets; ++i)
    editor().store.export_presets.push_back({"Preset " + std::to_string(i), {}});
  run(cmd::PhotoAction::Export);
  auto* name = in_sheet<QLineEdit>("export-preset-name");
  ASSERT_NE(name, nullptr);
  // Counts the preset widgets by the start of their ids. The name field shares that prefix, so it
  // is taken out by its full id.
  const auto preset_buttons = [&] {
    const QList<QWidget*> all = sheet()->findChildren<QWidget*>();
    return std::count_if(all.begin(), all.end(), [](QWidget* w) {
      return w->objectName().startsWith("export-preset-") && w->objectName() != "export-preset-name";
    });
  };
  const auto buttons_before = preset_buttons();

  name->setText("Brand new");
  click("save-export-preset");
  EXPECT_EQ(editor().store.export_presets.size(), store::kMaxPresets);
  // The size alone would not show whether the new preset had pushed out an old one, so its name is
  // looked for too.
  EXPECT_EQ(std::count_if(editor().store.export_presets.begin(), editor().store.export_presets.end(),
                          [](const store::Preset& p) { return p.name == "Brand new"; }),
            0);
  ASSERT_TRUE(shown_status());
  // Only the figure is compared, which leaves the wording of the message free.
  EXPECT_NE(shown_status()->text.find("100"), std::string::npos);
  EXPECT_EQ(preset_buttons(), buttons_before) << "the sheet does not show what was not kept";

  // The spaces are trimmed before the name is compared, so this is the "Preset 3" from the loop
  // above. The count stays the same and the replaced preset ends up last.
  name->setText("  Preset 3 ");
  click("save-export-preset");
  ASSERT_EQ(editor().store.export_presets.size(), store::kMaxPresets);
  EXPECT_EQ(editor().store.export_presets.back().name, "Preset 3");
}

// Starts where the file chooser would have answered, so no chooser has to be driven. The photos
// stay in place by default, which shows as an empty copy folder.
TEST_F(SheetsOverWindow, ImportSheetStartsTheImportOfTheChosenPaths) {
  const fs::path source = dir.path() / "photos";
  cmd::import_sources_chosen(editor(), cmd::ImportSelection{{source}, 3, 0, false});
  settle();
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->width(), 520);
  ASSERT_NE(in_sheet("import-sheet"), nullptr);
  click("import-go");
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0].first, cmd::Paths{source});
  EXPECT_FALSE(imported[0].second) << "left where they are";
  EXPECT_TRUE(wait_until([&] { return sheet() == nullptr; }));
}

// Copying takes both the preference and a remembered folder. Both are set before the sheet opens,
// and the click on "import-go" must pass that folder to the job.
TEST_F(SheetsOverWindow, ImportSheetInCopyModeCopiesIntoTheRememberedFolder) {
  const fs::path source = dir.path() / "photos";
  const fs::path into = dir.path() / "Pictures";
  editor().store.import_folder = into;
  prefs.import_copy = true;
  cmd::import_sources_chosen(editor(), cmd::ImportSelection{{source}, 3, 0, false});
  settle();
  ASSERT_NE(in_sheet("import-sheet"), nullptr);
  click("import-go");
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0].second, into);
}

// The item is looked up by id and its own click handler is run with the window. The choice must
// arrive in two places with separate types: the preferences and the library's list.
TEST_F(SheetsOverWindow, ASortOrderChosenFromItsMenuIsKeptInThePreferences) {
  for (const auto& entry : sort_menu(EditorRef(&editor())).entries)
    if (const auto& item = std::get<ui::components::menu::MenuItem>(entry); item.id == "sort-TakenOldest")
      item.on_click(*window);
  settle();
  EXPECT_EQ(shell::settings::current_preferences().sort, shell::settings::SortOrder::TakenOldest);
  EXPECT_EQ(lib().sort, library::SortOrder::taken_oldest);
}

// A print job without a PDF path is one for the printer, so the second field must stay empty.
TEST_F(SheetsOverWindow, PrintSheetPrintsTheTargetPhotos) {
  select_all();
  run(cmd::PhotoAction::Print);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->width(), 640);
  click("print-go");
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].first, ids);
  EXPECT_FALSE(printed[0].second);
}

// The PDF button only asks for a place. The sheet must be gone by the time the chooser shows, and
// a job may start only after an answer.
TEST_F(SheetsOverWindow, PrintPdfClosesTheSheetAndAsksWhereToSave) {
  select_all();
  run(cmd::PhotoAction::Print);
  ASSERT_NE(sheet(), nullptr);
  click("print-pdf");
  QFileDialog* chooser = nullptr;
  // The chooser appears some time after the click, so the lambda looks for it among the window's
  // children until it is there and keeps the pointer for the checks below.
  ASSERT_TRUE(wait_until([&] {
    const QList<QFileDialog*> open = window->findChildren<QFileDialog*>();
    chooser = open.isEmpty() ? nullptr : open.front();
    return chooser != nullptr;
  }));
  EXPECT_EQ(sheet(), nullptr);
  EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptSave);
  ASSERT_FALSE(chooser->selectedFiles().isEmpty());
  // Only the end of the path is compared, since the folder depends on the machine.
  EXPECT_TRUE(chooser->selectedFiles().front().endsWith("Photos.pdf"));
  chooser->reject();
  settle();
  EXPECT_TRUE(printed.empty()) << "dismissed: nothing printed";
}

// A chooser of the test's own answers at once and notes where it was asked to start. That tests
// both outcomes without a file dialog.
TEST_F(SheetsOverWindow, APdfIsWrittenWhereTheChooserAnswersAndNowhereWithoutAnAnswer) {
  select_all();
  std::optional<fs::path> answer;
  fs::path started_in;
  const PdfChooser chooser = [&](QWidget&, const fs::path& start, std::function<void(std::optional<fs::path>)> done) {
    started_in = start;
    // The answer is captured by reference and read at each call: empty the first time, the path
    // set below the second time.
    done(answer);
  };
  const EditorRef weak(&editor());
  pdf_confirmed(weak, *window, ids, store::Layout{}, chooser);
  EXPECT_TRUE(printed.empty()) << "the chooser was dismissed";
  answer = dir.path() / "Photos.pdf";
  pdf_confirmed(weak, *window, ids, store::Layout{}, chooser);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].second, answer);
  EXPECT_FALSE(started_in.empty());
}

// The sheet is requested from the command host directly, with the width the commands define for
// it.
TEST_F(SheetsOverWindow, ShortcutsSheetOpensAtItsWidth) {
  cmd::command_host(editor()).open_sheet(cmd::SheetRequest{cmd::ShortcutsSheet{}, cmd::kShortcutsSheetWidth});
  settle();
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->width(), 520);
  click("shortcuts-close");
  EXPECT_TRUE(wait_until([&] { return sheet() == nullptr; }));
}

// First a blank name, then a good one, in the same sheet. The refusal must therefore leave the
// sheet usable and must not have made an album.
TEST_F(SheetsOverWindow, NameSheetCreatesTheAlbumWithTheTrimmedNameAndKeepsOpenOnABlankOne) {
  select_all();
  run(cmd::PhotoAction::NewAlbum);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->width(), 440);
  auto* field = in_sheet<QLineEdit>("name-input");
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(field->placeholderText().isEmpty());

  field->setText("   ");
  click("name-ok");
  EXPECT_NE(sheet(), nullptr) << "a name of spaces keeps the sheet open";
  EXPECT_TRUE(lib().albums.empty());

  // The spaces inside the name stay; only those at its ends are removed.
  field->setText("  Best of summer ");
  click("name-ok");
  EXPECT_TRUE(wait_until([&] { return sheet() == nullptr; }));
  ASSERT_EQ(lib().albums.size(), 1u);
  EXPECT_EQ(lib().albums[0].name, "Best of summer");
  EXPECT_FALSE(lib().albums[0].smart);
  EXPECT_EQ(members(lib().albums[0].id), std::int64_t(ids.size())) << "the selected photos join a new album";
}

// The checkbox for taking the selection must be missing although photos are selected, since a
// smart album finds its photos by rules.
TEST_F(SheetsOverWindow, NameSheetWithoutTheSelectedPhotosMakesAnEmptySmartAlbum) {
  select_all();
  run(cmd::PhotoAction::NewSmartAlbum);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(in_sheet("with-selected"), nullptr) << "only a plain album takes the selection";
  in_sheet<QLineEdit>("name-input")->setText("Four stars");
  click("name-ok");
  ASSERT_EQ(lib().albums.size(), 1u);
  EXPECT_TRUE(lib().albums[0].smart);
}

// One plain and one smart album are offered to the picker, and only the plain one may get a
// button.
TEST_F(SheetsOverWindow, AlbumPickerAddsTheTargetPhotosToThePickedAlbum) {
  auto first = library::create_album(lib().catalog, "Trips", false, {});
  auto smart = library::create_album(lib().catalog, "Rules", true, {});
  ASSERT_TRUE(first.ok() && smart.ok());
  // The albums were written straight to the catalog, so the loaded list has to be read again
  // before the picker can show them.
  reload_library(lib());
  select_all();
  run(cmd::PhotoAction::AddToAlbum);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->width(), 400);
  EXPECT_EQ(in_sheet(("pick-album-" + std::to_string(*smart)).c_str()), nullptr) << "smart albums take no photos";
  click(("pick-album-" + std::to_string(*first)).c_str());
  EXPECT_TRUE(wait_until([&] { return sheet() == nullptr; }));
  EXPECT_EQ(members(*first), std::int64_t(ids.size()));
}

// Leaving by "album-none" must close the sheet as a pick does, but the catalog must still count no
// members.
TEST_F(SheetsOverWindow, AlbumPickerCloseChangesNothing) {
  auto album = library::create_album(lib().catalog, "Trips", false, {});
  ASSERT_TRUE(album.ok());
  reload_library(lib());
  select_all();
  run(cmd::PhotoAction::AddToAlbum);
  click("album-none");
  EXPECT_TRUE(wait_until([&] { return sheet() == nullptr; }));
  EXPECT_EQ(members(*album), 0);
}

// The album is made the shown source first, so that deleting it also tests where the view goes
// when its source disappears.
TEST_F(SheetsOverWindow, AlbumMenuRenamesThroughTheNameSheetAndDeletesTheShownAlbum) {
  auto album = library::create_album(lib().catalog, "Trips", false, ids);
  ASSERT_TRUE(album.ok());
  lib().source = library::Source{library::Source::Album{*album}};
  reload_library(lib());
  // Makes a new menu for each choice, sends aboutToShow to fill it and triggers the item with the
  // given id. The menu is deleted only after settle(), once what the item set off has had time to
  // run.
  const auto choose = [&](const char* item) {
    QMenu* menu = album_menu(window.get(), "album-" + std::to_string(*album), EditorRef(&editor()), *album, "Trips");
    emit menu->aboutToShow();
    for (QAction* action : menu->actions())
      if (action->objectName() == item) action->trigger();
    settle();
    delete menu;
  };

  // Renaming uses the same name sheet as a new album, but filled with the old name and without the
  // choice to take the selected photos.
  choose("menu-rename");
  ASSERT_NE(sheet(), nullptr);
  auto* field = in_sheet<QLineEdit>("name-input");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "Trips");
  EXPECT_EQ(in_sheet("with-selected"), nullptr);
  field->setText("Trips 2024 ");
  click("name-ok");
  ASSERT_EQ(lib().albums.size(), 1u);
  EXPECT_EQ(lib().albums[0].name, "Trips 2024");

  // After the deletion the source must fall back to all photos, or the list would go on pointing
  // at an album that no longer exists.
  choose("menu-delete-album");
  EXPECT_TRUE(lib().albums.empty());
  EXPECT_TRUE(std::holds_alternative<library::Source::AllPhotos>(lib().source.kind)) << "the deleted album was shown";
}

// Starts from no groups, then picks lens before white balance. The stored list must keep the order
// of the clicks, and tone, clicked twice, must not be in it.
TEST_F(SheetsOverWindow, GroupsSheetCopiesTheGroupsInTheOrderChosen) {
  select_all();
  run(cmd::PhotoAction::CopySettings);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->width(), 480);
  // Clears the groups the sheet opens with, so that the result comes only from the clicks below.
  // With nothing chosen the confirm button must be disabled.
  click("groups-none");
  auto* ok = in_sheet<ui::components::button::ButtonWidget>("groups-ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->record().disabled_) << "nothing chosen";
  click("group-lens");
  click("group-white_balance");
  click("group-tone");
  click("group-tone");  // off again
  click("groups-ok");
  EXPECT_TRUE(wait_until([&] { return sheet() == nullptr; }));
  ASSERT_TRUE(editor().store.copied);
  EXPECT_EQ(editor().store.copied->groups,
            (std::vector<settings::SettingsGroup>{settings::SettingsGroup::Lens, settings::SettingsGroup::WhiteBalance}));
}

// Edit is opened first, and the test makes sure that a photo is shown before it asks to save a
// look. A blank name must then keep the sheet open and store nothing.
TEST_F(SheetsOverWindow, SavingALookWantsANameAndSavesItTrimmed) {
  select_all();
  run(cmd::PhotoAction::ShowEdit);
  ASSERT_TRUE(editor().shown);
  run(cmd::PhotoAction::SaveLook);
  ASSERT_NE(sheet(), nullptr);
  auto* name = in_sheet<QLineEdit>("groups-name");
  ASSERT_NE(name, nullptr);
  name->setText("  ");
  click("groups-ok");
  EXPECT_NE(sheet(), nullptr) << "a look needs a name";
  EXPECT_TRUE(editor().store.looks.empty());
  name->setText(" Warm evening ");
  click("groups-ok");
  EXPECT_TRUE(wait_until([&] { return sheet() == nullptr; }));
  ASSERT_EQ(editor().store.looks.size(), 1u);
  EXPECT_EQ(editor().store.looks[0].name, "Warm evening");
}

// Switching a group off removes it, and switching it on again appends it: Tone starts first and
// comes back after Lens. This is the rule behind the click order that the sheet keeps.
TEST_F(SheetsOverWindow, GroupsToggleMovesAGroupToTheEnd) {
  using G = settings::SettingsGroup;
  std::vector<G> groups{G::Tone, G::Lens};
  sheets::toggle_group(groups, G::Tone);
  EXPECT_EQ(groups, (std::vector<G>{G::Lens}));
  sheets::toggle_group(groups, G::Tone);
  EXPECT_EQ(groups, (std::vector<G>{G::Lens, G::Tone}));
}

// The functions a sheet calls on confirmation are called directly with an empty reference, as when
// the editor is destroyed while a sheet is open. All three must return without starting a job.
TEST_F(SheetsOverWindow, AConfirmationAfterTheEditorIsGoneDoesNothing) {
  EditorRef gone;
  export_confirmed(gone, ids, store::Options{});
  print_confirmed(gone, ids, store::Layout{});
  import_confirmed(gone, {dir.path()}, std::nullopt, false);
  EXPECT_TRUE(exported.empty());
  EXPECT_TRUE(printed.empty());
  EXPECT_TRUE(imported.empty());
}

}  // namespace
}  // namespace photo_app::editor::listeners
