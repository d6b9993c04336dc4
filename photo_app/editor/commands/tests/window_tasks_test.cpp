/*
 * Checks the work around a window's life: reading start arguments, reopening the last library, the
 * start screen's tasks, quitting, recent libraries, and checking or backing up the catalog. Some
 * commands end at once, while the check and the backup report later through the event loop, so
 * their tests run events until a message arrives. What must outlast the window is read back from
 * disk and not from the editor. Tests at the start and end need no editor and check plain
 * functions and constants.
 */
#include "photo_app/editor/commands/window_tasks.h"

#include <fstream>

#include "photo_app/editor/commands/app_hooks.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/backup.h"
#include "photo_app/library/open.h"
#include "shell/language.h"
#include "shell/quit.h"
#include "shell/recent.h"

namespace photo_app::editor::commands {
namespace {

using namespace std::chrono_literals;
namespace lib = photo_app::library;

TEST(StartArgumentsTest, NoticesAreCleanedAndTheLastOneWins) {
  // The outer spaces are trimmed, and the tab and the control byte each become a space, which is
  // why one stands before the exclamation mark.
  EXPECT_EQ(clean_notice("  Hello\tthere\x01!  "), "Hello there !");
  // U+0085 and U+009F are control characters and turn into spaces. U+00A0 comes straight after
  // that range and is kept.
  EXPECT_EQ(clean_notice("a\u0085b\u009fc\u00a0d"), "a b c\u00a0d") << "C1 controls too, not beyond";
  EXPECT_EQ(clean_notice(" \t\r\n\x7f "), "");
  EXPECT_EQ(clean_notice(std::string(400, 'x')), std::string(300, 'x'));
  std::string wide;
  for (int i = 0; i < 310; ++i) wide += "é";
  // Each é takes two bytes in UTF-8, so the limit of 300 characters gives 600 bytes. A limit in
  // bytes would have kept only 150 of them.
  EXPECT_EQ(clean_notice(wide).size(), 600u) << "300 characters, not bytes";

  // The unknown --verbose is passed over, and the last notice wins after its spaces are trimmed.
  const std::vector<std::string> args{"--notice", "first", "--verbose", "--notice", "  second  "};
  EXPECT_EQ(read_start_arguments(args).notice, "second");
  const std::vector<std::string> blank{"--notice", "first", "--notice", " \x02 "};
  EXPECT_EQ(read_start_arguments(blank).notice, std::nullopt) << "a later empty notice replaces the earlier";
  // 0xE9 opens a sequence that the following space breaks off, and 0xFF never occurs in UTF-8, so
  // each becomes one replacement character.
  const std::vector<std::string> broken{"--notice", "caf\xe9 \xff"};
  EXPECT_EQ(read_start_arguments(broken).notice, "caf\uFFFD \uFFFD") << "bytes that are no UTF-8 are replaced";
  // A flag at the end with no value after it is ignored.
  const std::vector<std::string> trailing{"--notice"};
  EXPECT_EQ(read_start_arguments(trailing).notice, std::nullopt);
}

TEST(StartArgumentsTest, ImportPathsThatExistInOrder) {
  lib::testing::TempDir dir;
  const auto a = dir.path() / "a.jpg", b = dir.path() / "b";
  std::ofstream(a) << "x";
  std::filesystem::create_directory(b);
  // Gives a folder, a missing file, a real file, a stray word and a flag without a value. Only the
  // folder and the real file remain, in the order given and not by name.
  const std::vector<std::string> args{"--import", b.string(), "--import", (dir.path() / "missing.jpg").string(),
                                      "--import",  a.string(), "other", "--import"};
  EXPECT_EQ(read_start_arguments(args).imports, (std::vector<std::filesystem::path>{b, a}));
}

class WindowTasksTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ids = open_photos(3);
  }
  // The photo is shown first because the request is made for the shown photo. The step then stays
  // pending, which the quit test relies on.
  void pending_edit() {
    show_in_edit(ids[0]);
    apply_edit(*editor, EditRequest::for_shown("Exposure", std::string("exposure"),
                                               [](std::int64_t, lib::PhotoMeta& m) { m.settings.exposure = 1; }));
    ASSERT_TRUE(top().pending);
  }
  // Opens the catalog a second time from its package, so it counts what reached the disk. The -1
  // for a failed open cannot be mistaken for a count.
  std::int64_t history_rows_on_disk() {
    auto catalog = lib::open_catalog(package());
    return catalog ? lib::testing::count(catalog->db(), "SELECT count(*) FROM history") : -1;
  }
  std::vector<std::int64_t> ids;
};

TEST_F(WindowTasksTest, TheWindowStartReopensOpensAndShowsTheNotice) {
  // Closes the library that SetUp opened, so the library found after window_start must have been
  // reopened by it.
  show_start_screen(*editor);
  const auto photo = dir.path() / "x.jpg";
  // An --import path counts only if it exists, so the file has to be created. The launch path
  // above is passed on without one.
  std::ofstream(photo) << "x";
  WindowStart start;
  start.reopen_last_library = true;
  start.launch_paths = {"/handed/over.jpg"};
  start.arguments = {"--import", photo.string(), "--notice", "Welcome back"};
  window_start(*editor, start);
  EXPECT_TRUE(editor->library) << "photo.json names the library opened last";
  // Launch paths and --import paths go out as two separate calls, launch paths first.
  ASSERT_EQ(commands->opened.size(), 2u);
  EXPECT_EQ(commands->opened[0], Paths{"/handed/over.jpg"});
  EXPECT_EQ(commands->opened[1], Paths{photo});
  EXPECT_EQ(status(), "Welcome back");
  EXPECT_FALSE(commands->last_status().keep);
}

TEST_F(WindowTasksTest, AMissingImportPathImportsNothingAndSaysNothing) {
  WindowStart start;
  start.arguments = {"--import", "/no/such/photo.jpg"};
  window_start(*editor, start);
  EXPECT_TRUE(commands->opened.empty());
  EXPECT_TRUE(commands->statuses.empty());
}

TEST_F(WindowTasksTest, StartScreenTasks) {
  start_screen_task(*editor, 0);
  EXPECT_EQ(commands->import_choosers, 1) << "kind 0 asks for photos even with a full library";

  // The calls in this test build on each other: each task starts from the workspace and tool that
  // the one before it left.
  start_screen_task(*editor, 3);
  EXPECT_EQ(editor->workspace, Workspace::Edit);
  EXPECT_EQ(editor->tool, EditTool::Crop);
  EXPECT_EQ(commands->skills, std::vector<std::string>{"open"});

  start_screen_task(*editor, 6);
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_EQ(editor->library_view, LibraryView::Grid);
  EXPECT_FALSE(editor->shown);

  start_screen_task(*editor, 5);
  EXPECT_EQ(editor->tool, EditTool::Crop);
  ASSERT_TRUE(editor->shown);
  // 4 divided by 5 is 0.8, width over height.
  EXPECT_EQ(editor->shown->crop_aspect, 0.8f) << "4 by 5";

  start_screen_task(*editor, 2);
  EXPECT_EQ(editor->workspace, Workspace::Edit);
  // The task before left Crop open, so this one has to close it as well as stay in Edit.
  EXPECT_EQ(editor->tool, EditTool::None);

  // The hook now reports that no library could be opened. The chooser count stays at the 1 from
  // the first call.
  commands->library_opens = [](Editor&) { return false; };
  start_screen_task(*editor, 0);
  EXPECT_EQ(commands->import_choosers, 1) << "no library could be opened: nothing";
}

TEST_F(WindowTasksTest, AnEmptyLibraryAsksForPhotosWhateverTheTask) {
  // The rows stay in the table and are only marked as removed. The SQL goes past the editor, so
  // the reload is needed before its list is empty.
  lib::testing::exec(db(), "UPDATE photos SET removed = 1");
  reload_library(lib());
  // Task 3 would open Crop if there were photos; here it asks for some and stays in the Library.
  start_screen_task(*editor, 3);
  EXPECT_EQ(commands->import_choosers, 1);
  EXPECT_EQ(editor->workspace, Workspace::Library);
}

TEST_F(WindowTasksTest, SelectPhotosKeepsTheOrderAndDropsStrangers) {
  // 9999 is not in the library and ids[2] comes twice. What remains is ids[2], ids[0], and the
  // first of them becomes current.
  select_photos(*editor, {ids[2], 9999, ids[0], ids[2]});
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{ids[2], ids[0]}));
  EXPECT_EQ(lib().current, ids[2]);
  select_photos(*editor, {});
  EXPECT_TRUE(lib().selected.empty());
  EXPECT_FALSE(lib().current);
}

TEST_F(WindowTasksTest, QuitWritesThePendingHistoryStepAndPhotoJson) {
  pending_edit();
  // Set only in memory, so the value read back at the end shows that quitting saved the store.
  editor->store.import_folder = "/kept";
  bool quit_asked = false;
  quit_from_editor(editor.get(), [&] { quit_asked = true; });
  EXPECT_TRUE(quit_asked);
  EXPECT_TRUE(shell::quit_in_progress());
  EXPECT_EQ(history_rows_on_disk(), 1);
  store::StoreFile file{data_dir};
  EXPECT_EQ(store::load_store(file).import_folder, std::filesystem::path("/kept"));
}

TEST_F(WindowTasksTest, QuitFromTheStartScreenStillSavesPhotoJson) {
  show_start_screen(*editor);
  editor->store.import_folder = "/start";
  quit_from_editor(editor.get(), [] {});
  store::StoreFile file{data_dir};
  EXPECT_EQ(store::load_store(file).import_folder, std::filesystem::path("/start"));
}

TEST_F(WindowTasksTest, QuitAfterTheWindowClosedOnlyQuits) {
  int quits = 0;
  // With no editor left there is nothing to write, but the callback must still run, and exactly
  // once.
  quit_from_editor(nullptr, [&] { ++quits; });
  EXPECT_EQ(quits, 1);
}

TEST_F(WindowTasksTest, RecentLibraries) {
  // A QPointer turns null when its object is destroyed, so these functions can be called after the
  // window has gone and must accept null.
  const QPointer<Editor> window = editor.get();
  ASSERT_EQ(editor->recent.size(), 1u) << "the opened library";
  EXPECT_TRUE(has_recent(window));
  EXPECT_EQ(recent_documents(window), editor->recent);
  // The path is not in the list, so the list keeps its one entry, but the file is written all the
  // same.
  forget_recent(window, "/never/there.lumfold");
  EXPECT_EQ(editor->recent.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(data_dir / "recent.json")) << "written even when nothing changed";
  forget_recent(window, package());
  EXPECT_TRUE(editor->recent.empty());
  EXPECT_FALSE(has_recent(window));

  // Puts an entry back so that clear_recent has something to remove.
  shell::push_recent_library(editor->recent, package(), 5);
  clear_recent(window);
  EXPECT_FALSE(has_recent(window));
  // Reads the file itself and parses it again, since an empty list in memory would not show that
  // the clearing was saved.
  std::ifstream file(data_dir / "recent.json");
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  auto read = shell::recent_files_from_json(text);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read->empty());

  EXPECT_FALSE(has_recent(nullptr));
  EXPECT_TRUE(recent_documents(nullptr).empty());
  clear_recent(nullptr);
  open_documents(window, {});
  EXPECT_TRUE(commands->opened.empty()) << "an empty list changes nothing";
  open_documents(window, {"/a.jpg", "/b.jpg"});
  EXPECT_EQ(commands->opened, std::vector<Paths>{(Paths{"/a.jpg", "/b.jpg"})});
}

TEST_F(WindowTasksTest, LookPreviewsAreKeptForTheShownPhotoOnly) {
  show_in_edit(ids[0]);
  editor->shown->look_previews_loading = true;
  auto image = std::make_shared<canvas::RgbaImage>();
  // These previews belong to another photo and are dropped. The loading flag stays on, because the
  // shown photo's own previews are still to come.
  look_previews_loaded(*editor, {ids[1], 1}, {{"vivid", image}});
  EXPECT_TRUE(editor->shown->look_previews.empty());
  EXPECT_TRUE(editor->shown->look_previews_loading);
  // Three entries with two names give two previews: "vivid" comes first without an image, and its
  // later entry replaces that.
  look_previews_loaded(*editor, {ids[0], 4}, {{"vivid", nullptr}, {"matte", image}, {"vivid", image}});
  EXPECT_FALSE(editor->shown->look_previews_loading);
  EXPECT_EQ(editor->shown->look_previews_key, (std::pair<std::int64_t, std::uint64_t>{ids[0], 4}));
  EXPECT_EQ(editor->shown->look_previews.size(), 2u);
  EXPECT_EQ(editor->shown->look_previews.at("vivid"), image) << "a later name replaces an earlier";
}

TEST_F(WindowTasksTest, CheckingAHealthyLibrary) {
  check_library(*editor);
  // The check does not answer at once, so events run until its message is there. Reading status()
  // earlier would find no message.
  ASSERT_TRUE(editor::testing::run_events_until([&] { return !commands->statuses.empty(); }));
  EXPECT_EQ(status(), "The library is in good order.");
  EXPECT_FALSE(commands->last_status().keep);
}

TEST_F(WindowTasksTest, CheckingADamagedLibraryKeepsTheDamageOnScreen) {
  // More rows, so that the photos table spans pages the check walks through.
  add_photos(package(), 200);
  // Moves everything from the write-ahead log into the main file. Otherwise the new rows could
  // still sit in the log, and the damage done to the main file could go unread.
  lib::testing::exec(db(), "PRAGMA wal_checkpoint(TRUNCATE)");
  const auto file = package() / "catalog.sqlite";
  const auto size = std::filesystem::file_size(file);
  // With more than 8192 bytes the middle lies beyond byte 4096, so the damage misses the SQLite
  // header at the start and the file can still be recognised as a database.
  ASSERT_GT(size, 8192u);
  {
    // Opening for both reading and writing keeps the contents; writing alone would empty the file.
    // The block closes the stream, so the bytes are flushed before the check starts.
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(static_cast<std::streamoff>(size / 2));
    const std::string garbage(512, '\x5a');
    bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  check_library(*editor);
  ASSERT_TRUE(editor::testing::run_events_until([&] { return !commands->statuses.empty(); }));
  // Only the start is compared, because the rest of the report depends on which pages were hit.
  EXPECT_TRUE(status().starts_with("the library is damaged: *** in database main ***")) << status();
  EXPECT_TRUE(commands->last_status().keep);
}

TEST_F(WindowTasksTest, BackingUpTheLibrary) {
  // Counted first, so the test does not depend on how many backups the package already has.
  const auto before = lib::list_backups(package()).size();
  back_up_library(*editor);
  ASSERT_TRUE(editor::testing::run_events_until([&] { return !commands->statuses.empty(); }));
  EXPECT_EQ(status(), "The library was backed up.");
  EXPECT_EQ(lib::list_backups(package()).size(), before + 1);
}

TEST_F(WindowTasksTest, WithoutALibraryNothingIsCheckedOrWritten) {
  show_start_screen(*editor);
  const auto before = lib::list_backups(package()).size();
  back_up_library(*editor);
  EXPECT_EQ(status(), "No library is open.");
  check_library(*editor);
  EXPECT_EQ(status(), "No library is open.");
  // Lets queued work run, so that a check or backup started by mistake would show up as a third
  // message.
  editor::testing::run_queued_events();
  EXPECT_EQ(commands->statuses.size(), 2u);
  EXPECT_EQ(lib::list_backups(package()).size(), before);
}

TEST(CheckOutcomeTest, OnlyExactlyOkIsGoodOrder) {
  // The pair holds the message and whether it stays on screen. Good news may go away, damage and
  // failures stay.
  EXPECT_EQ(check_outcome(std::string("ok")), (std::pair<std::string, bool>{"The library is in good order.", false}));
  // A single trailing space is enough to count as damage: the text must be exactly "ok".
  EXPECT_EQ(check_outcome(std::string("ok ")).first, "the library is damaged: ok ");
  EXPECT_TRUE(check_outcome(std::string("*** in database main ***")).second);
  // A check that could not run passes its own message on, without the prefix used for damage.
  const auto failed = check_outcome(base::Result<std::string>(base::fail("the library could not be read: locked")));
  EXPECT_EQ(failed, (std::pair<std::string, bool>{"the library could not be read: locked", true}));
}

TEST(DocumentKindTest, ConstantData) {
  EXPECT_EQ(file_extensions(), (std::vector<std::string>{"jpg", "jpeg", "jpe", "png", "tif", "tiff", "webp", "heic",
                                                         "heif", "hif", "gif", "bmp"}));
  EXPECT_EQ(kKindIcon, "icons/aperture.svg");
  EXPECT_EQ(kAccentColour.red, 224);
  EXPECT_EQ(kAccentColour.green, 168);
  EXPECT_EQ(kAccentColour.blue, 0);
  // Hue as a fraction of a full turn: red is highest and blue lowest, so 168 / 224 = 0.75, and a
  // sixth of that is 0.125. Lightness is the middle of the highest and lowest channel, (224 + 0) /
  // 2 = 112 of 255.
  EXPECT_FLOAT_EQ(kAccentColour.h, 0.125f);
  EXPECT_FLOAT_EQ(kAccentColour.l, 112.0f / 255.0f);

  const auto tasks = start_tasks();
  ASSERT_EQ(tasks.size(), 7u);
  EXPECT_EQ(tasks[0].id, "import");
  EXPECT_EQ(tasks[0].title, "Import your photos");
  EXPECT_EQ(tasks[5].id, "instagram");
  EXPECT_EQ(tasks[5].icon, "icons/square.svg");
  EXPECT_EQ(tasks[6].task, 6);
  // The language is shared state outside any editor. It is set back to 0 before the checks, or
  // what runs afterwards would get German texts.
  shell::set_language_index(1);
  const auto german = start_tasks();
  const std::string description = kind_description();
  shell::set_language_index(0);
  // The texts were fetched while German was active and stay German after the switch back, so the
  // language counts at the time of the call.
  EXPECT_EQ(german[0].title, "Fotos importieren");
  EXPECT_EQ(german[0].keywords, "add bring in folder camera card copy") << "keywords stay English";
  EXPECT_EQ(description, "Fotobearbeitung");
  EXPECT_EQ(kind_description(), "photo editing");
}

}  // namespace
}  // namespace photo_app::editor::commands
