/*
 * Tests the photo actions that deal with files and libraries: removal, XMP sidecars, folder sync,
 * showing a file, export, print and the choosers. Each action goes through the dispatcher, and the
 * recording host then holds what the window was asked to do. Where a question comes first, the
 * test calls the kept answer function with a button's index and runs the queued events before it
 * looks at the database. Preferences come from the host, while the stored export and print options
 * come from the editor.
 */
#include "photo_app/editor/commands/file_commands.h"

#include <cmath>
#include <fstream>

#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/view_state.h"
#include "shell/language.h"

namespace photo_app::editor::commands {
namespace {

namespace lib = photo_app::library;

class FileCommandsTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    commands->prefs.sort = shell::settings::SortOrder::Name;
    ids = open_photos(4);
  }
  void run(PhotoAction action) { run_photo_action(*editor, ActionValue::plain(action)); }
  // Removal marks a photo's row instead of deleting it, so this counts the marks in the database.
  std::int64_t removed() { return rows("SELECT count(*) FROM photos WHERE removed = 1"); }
  std::vector<std::int64_t> ids;
};

TEST_F(FileCommandsTest, WithoutConfirmationTheTargetsGoAtOnce) {
  select({ids[0], ids[1]});
  run(PhotoAction::RemoveFromLibrary);
  EXPECT_TRUE(commands->prompts.empty());
  EXPECT_EQ(removed(), 2);
  ASSERT_EQ(commands->statuses.size(), 1u);
  EXPECT_EQ(commands->last_status().action_label, "Undo");
}

TEST_F(FileCommandsTest, TheRemovalQuestionCountsItsPhotos) {
  commands->prefs.confirm_remove = true;
  select({ids[0], ids[1], ids[2]});
  run(PhotoAction::RemoveFromLibrary);
  ASSERT_EQ(commands->prompts.size(), 1u);
  // A reference into the host's list, good until another prompt is added and the vector may move
  // its items.
  const Prompt& prompt = commands->prompts[0].prompt;
  EXPECT_EQ(prompt.level, Prompt::Level::Warning);
  EXPECT_EQ(prompt.message, "Take photos out of the library: 3?");
  EXPECT_EQ(prompt.detail, "The files stay on your computer. Their ratings, keywords and edits in this library are lost.");
  EXPECT_EQ(prompt.answers, (std::vector<Prompt::Answer>{{"Remove from library", false}, {"Cancel", true}}));
  EXPECT_EQ(removed(), 0) << "nothing before the answer";

  // The number is the place in the answers: 0 removes, 1 cancels. The events run afterwards so
  // that a removal queued by mistake would show up in the count.
  commands->prompts[0].answered(1);
  editor::testing::run_queued_events();
  EXPECT_EQ(removed(), 0) << "Cancel";
}

TEST_F(FileCommandsTest, TheQuestionIsAskedInGermanToo) {
  commands->prefs.confirm_remove = true;
  shell::set_language_index(1);
  select({ids[0]});
  run(PhotoAction::RemoveFromLibrary);
  // The language is global to the program. It is set back before the checks, because a failed
  // ASSERT leaves the test at once and later tests would then run in German.
  shell::set_language_index(0);
  ASSERT_EQ(commands->prompts.size(), 1u);
  EXPECT_EQ(commands->prompts[0].prompt.message, "Fotos aus der Bibliothek entfernen: 1?");
  EXPECT_EQ(commands->prompts[0].prompt.answers[1].label, "Abbrechen");
}

TEST_F(FileCommandsTest, AnAnswerRemovesThePhotosCountedNotTheSelectionOfThen) {
  commands->prefs.confirm_remove = true;
  select({ids[0], ids[1]});
  run(PhotoAction::RemoveFromLibrary);
  // The selection moves while the question is open. The answer must act on the two photos it
  // counted, so the ids have to be kept from the time of asking.
  select({ids[2], ids[3]});
  commands->prompts[0].answered(0);
  editor::testing::run_queued_events();
  EXPECT_EQ(removed(), 2);
  // Compares the ids themselves, as a count of two would also fit the new selection.
  EXPECT_EQ(scalar("SELECT group_concat(id) FROM photos WHERE removed = 1"),
            std::to_string(ids[0]) + "," + std::to_string(ids[1]));
}

TEST_F(FileCommandsTest, AnAnswerForAnotherLibraryIsDropped) {
  commands->prefs.confirm_remove = true;
  select({ids[0]});
  run(PhotoAction::RemoveFromLibrary);
  add_photos(package("Other"), 2);
  ASSERT_TRUE(open_library(*editor, package("Other")));
  commands->prompts[0].answered(0);
  editor::testing::run_queued_events();
  EXPECT_EQ(removed(), 0) << "the ids named photos of the other library";
}

TEST_F(FileCommandsTest, TheQuestionWithoutALibraryCountsNone) {
  commands->prefs.confirm_remove = true;
  // With no library open the action still asks, and its count is 0.
  show_start_screen(*editor);
  run(PhotoAction::RemoveFromLibrary);
  ASSERT_EQ(commands->prompts.size(), 1u);
  EXPECT_EQ(commands->prompts[0].prompt.message, "Take photos out of the library: 0?");
}

TEST_F(FileCommandsTest, WritingSidecarsReportsTheCount) {
  // Sidecars are written beside the photos, in a folder the fixture does not create. The next test
  // leaves it out to make the writing fail.
  std::filesystem::create_directories(dir.path() / "photos");
  select({ids[0], ids[1]});
  run(PhotoAction::WriteSidecars);
  EXPECT_EQ(status(), "XMP files written: 2");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "photos" / "a.jpg.xmp"));
  // With neither a selection nor a current photo there are no targets, yet the action still
  // reports its count.
  lib().selected.clear();
  lib().current.reset();
  run(PhotoAction::WriteSidecars);
  EXPECT_EQ(status(), "XMP files written: 0");
}

TEST_F(FileCommandsTest, SidecarsThatCannotBeWrittenAreReported) {
  select({ids[0]});  // the photos folder does not exist
  run(PhotoAction::WriteSidecars);
  EXPECT_EQ(status(), "XMP files that could not be written: 1. Check that the photo folders can be written to.");
  EXPECT_TRUE(commands->last_status().keep);
}

TEST_F(FileCommandsTest, SyncFolderTakesTheFolderShownOrTheCurrentPhotosFolder) {
  select({ids[1]});
  run(PhotoAction::SyncFolder);
  ASSERT_EQ(commands->imports.size(), 1u);
  EXPECT_EQ(commands->imports[0].first, Paths{dir.path() / "photos"});
  EXPECT_EQ(commands->imports[0].second, std::nullopt) << "added in place";

  lib::testing::exec(db(), "INSERT INTO folders (path, name) VALUES ('/elsewhere/pictures', 'pictures')");
  lib::testing::exec(db(), "UPDATE photos SET folder = (SELECT max(id) FROM folders) WHERE id = " +
                               std::to_string(ids[3]));
  // The rows above were written straight to the database, so the library's folder list must be
  // read again before the new folder can be found in it.
  reload_library(lib());
  const auto folder = std::find_if(lib().folders.begin(), lib().folders.end(),
                                   [](const lib::Folder& f) { return f.path == "/elsewhere/pictures"; });
  // Has to stop the test here, as the next line reads through the iterator.
  ASSERT_NE(folder, lib().folders.end());
  set_source(*editor, lib::Source{lib::Source::Folder{folder->id}});
  select({ids[3]});
  run(PhotoAction::SyncFolder);
  ASSERT_EQ(commands->imports.size(), 2u);
  EXPECT_EQ(commands->imports[1].first, Paths{"/elsewhere/pictures"});
}

TEST_F(FileCommandsTest, ShowInFileManagerRevealsTheCurrentPhotosFile) {
  select({ids[2]});
  run(PhotoAction::ShowInFinder);
  EXPECT_EQ(commands->revealed, std::vector<std::filesystem::path>{dir.path() / "photos" / "c.jpg"});
  // No photo has this id, so there is no file to reveal and the list keeps its one entry.
  lib().current = 9999;
  run(PhotoAction::ShowInFinder);
  EXPECT_EQ(commands->revealed.size(), 1u) << "not in the list: nothing";
}

TEST_F(FileCommandsTest, ExportAgainWithAFolderExportsWithoutTheSheet) {
  select({ids[0]});
  run(PhotoAction::ExportAgain);
  EXPECT_EQ(commands->export_sheets, 1) << "no stored folder: the sheet";
  EXPECT_TRUE(commands->exports.empty());
  // With a folder stored, the same action skips the sheet and exports with the stored options,
  // quality 70 among them.
  editor->store.export_options.folder = dir.path() / "out";
  editor->store.export_options.quality = 70;
  run(PhotoAction::ExportAgain);
  ASSERT_EQ(commands->exports.size(), 1u);
  EXPECT_EQ(commands->exports[0].first, std::vector<std::int64_t>{ids[0]});
  EXPECT_EQ(commands->exports[0].second.quality, 70);
  EXPECT_EQ(commands->export_sheets, 1);
}

TEST_F(FileCommandsTest, ThePrintSheetTakesTheStoredLayoutWithItsMarginInRange) {
  struct Case {
    double stored, shown;
  };
  // A margin is held between 0 and 50, so 80 becomes 50 and -3 becomes 0, while 12.5 passes
  // unchanged. Values that are not finite become 10: infinity does not go to the upper limit, and
  // NaN, which fails every comparison, needs a check of its own.
  for (const Case c : {Case{80, 50}, Case{std::nan(""), 10}, Case{-3, 0}, Case{12.5, 12.5},
                       Case{INFINITY, 10}}) {
    editor->store.print.margin_mm = c.stored;
    editor->store.print.per_page = 2;
    select({ids[0], ids[1]});
    run(PhotoAction::Print);
    // Each round adds a sheet, so the last one belongs to this case.
    const auto& request = commands->sheets.back();
    EXPECT_EQ(request.width, 640);
    const auto& sheet = std::get<PrintSheet>(request.sheet);
    EXPECT_EQ(sheet.layout.margin_mm, c.shown) << c.stored;
    EXPECT_EQ(sheet.layout.per_page, 2);
    EXPECT_EQ(sheet.ids, (std::vector<std::int64_t>{ids[0], ids[1]}));
  }
}

TEST_F(FileCommandsTest, LibraryChoosersAndImportAreTheWindows) {
  run(PhotoAction::OpenLibrary);
  run(PhotoAction::NewLibrary);
  // The flag tells the two choosers apart: false opens a library and true makes a new one.
  EXPECT_EQ(commands->library_choosers, (std::vector<bool>{false, true}));
  run(PhotoAction::Import);
  run(PhotoAction::Export);
  EXPECT_EQ(commands->import_choosers, 1);
  EXPECT_EQ(commands->export_sheets, 1);
}

}  // namespace
}  // namespace photo_app::editor::commands
