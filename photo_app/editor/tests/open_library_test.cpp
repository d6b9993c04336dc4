/*
 * Opens library packages through open_library and checks both sides of the result: the editor's
 * memory, and what is left on disk. SetUp writes two packages, "One" with three photos and "Two"
 * with two, and makes an editor with no library open. The tests then open, reopen, refuse or
 * damage a package, and read the editor, the recording host or the catalog file. Whatever prepares
 * a catalog directly does so in an inner block, so that its connection is closed before
 * open_library runs.
 */
#include "photo_app/editor/open_library.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/backup.h"
#include "photo_app/library/open.h"
#include "shell/recent.h"
#include "shell/tests/support.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
namespace lib = photo_app::library;
using testing::EditorTest;

class OpenLibraryTest : public EditorTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first because the lines below already use the host and the package
    // folders.
    EditorTest::SetUp();
    // The tests compare listed() with the ids in the order add_photos returned them, and they do
    // so under this name order.
    host->prefs.sort = shell::settings::SortOrder::Name;
    first = add_photos(package("One"), 3);
    second = add_photos(package("Two"), 2);
    make_editor();
  }
  std::string saved_store() { return shell::testing::read_file(data_dir / "photo.json"); }
  std::vector<std::int64_t> first, second;
};

TEST_F(OpenLibraryTest, AnOpenedLibraryLandsInTheGridWithNothingShown) {
  // Counts the library_changed signals, since one opening must announce itself exactly once.
  int replaced = 0;
  QObject::connect(editor.get(), &Editor::library_changed, [&] { ++replaced; });
  // The editor's state is first set away from what an opening should leave, so each expectation
  // below proves a reset and not a default.
  editor->workspace = Workspace::Map;
  editor->library_view = LibraryView::Survey;
  editor->tool = EditTool::Masks;
  editor->applied_look = AppliedLook{};
  editor->missing_check_generation = 7;
  // Moving the clock on separates the moment of opening from the moment the editor was made, so
  // missing_check_at can match clock.monotonic below only if this opening set it.
  clock.advance(std::chrono::seconds(3));
  ASSERT_TRUE(open_library(*editor, package("One")));
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_EQ(editor->library_view, LibraryView::Grid);
  EXPECT_EQ(editor->tool, EditTool::None);
  EXPECT_FALSE(editor->shown);
  EXPECT_FALSE(editor->applied_look);
  EXPECT_EQ(editor->missing_check_generation, 0u);
  EXPECT_EQ(editor->missing_check_at, clock.monotonic);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(listed(), first);
  EXPECT_EQ(lib().sort, lib::SortOrder::name) << "the sort order of the preferences";
  EXPECT_GT(lib().list_revision, 0u);
  EXPECT_EQ(host->menu_builds, 1);
  EXPECT_EQ(host->focus_count, 1);

  // The raw JSON text is searched, so the path has to appear in it exactly as string() gives it,
  // with no escaped characters.
  EXPECT_NE(saved_store().find("\"library\": \"" + package("One").string() + "\""), std::string::npos);
  auto recent = shell::recent_files_from_json(shell::testing::read_file(data_dir / "recent.json"));
  ASSERT_TRUE(recent.ok());
  ASSERT_EQ(recent->size(), 1u);
  // The recent entry is compared with the canonical path, because the temporary folder may itself
  // be reached through a symbolic link.
  EXPECT_TRUE(shell::same_path_components(recent->front(), fs::canonical(package("One"))));
}

TEST_F(OpenLibraryTest, OpeningAnotherLibraryWritesThePendingStepFirst) {
  ASSERT_TRUE(open_library(*editor, package("One")));
  switch_workspace(*editor, Workspace::Edit);
  rotate_photos(*editor, 1);
  // The case rests on this: the rotation is still pending and so has not reached the history when
  // the second library is opened.
  ASSERT_TRUE(lib().undo.back().pending);
  const fs::path one_catalog = package("One") / "catalog.sqlite";
  ASSERT_TRUE(open_library(*editor, package("Two")));
  EXPECT_TRUE(lib().undo.empty()) << "the old stacks are gone with the old library";
  EXPECT_EQ(listed(), second);
  // A fresh connection reads the file of the old library, so the count shows what was written to
  // disk and not what the editor remembers.
  auto conn = lib::testing::connect(one_catalog);
  EXPECT_EQ(lib::testing::count(*conn, "SELECT count(*) FROM history"), 1);
}

TEST_F(OpenLibraryTest, OpeningTheSameLibraryAgainStartsItsStateAfresh) {
  ASSERT_TRUE(open_library(*editor, package("One")));
  // Selects the second and third photo, so that falling back to the first one after the reopening
  // is a visible change.
  select({first[1], first[2]});
  set_rating(*editor, 2);
  ASSERT_TRUE(open_library(*editor, package("One")));
  EXPECT_TRUE(lib().undo.empty());
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{first[0]});
}

TEST_F(OpenLibraryTest, AFailedOpeningLeavesTheOpenLibraryUntouched) {
  ASSERT_TRUE(open_library(*editor, package("One")));
  select({first[1], first[2]});
  set_rating(*editor, 4);
  const fs::path blocked = dir.path() / "plain-file.lumfold";
  // The temporary stream is destroyed at the end of this statement, so the file is complete and
  // closed before it is opened as a library.
  std::ofstream(blocked) << "not a folder";
  // The count is taken after the successful opening, so the later comparison shows that the failed
  // one built no menu.
  const auto menus = host->menu_builds;
  EXPECT_FALSE(open_library(*editor, blocked));
  EXPECT_EQ(lib().catalog.package, package("One"));
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{first[1], first[2]}));
  // The rating step is still on the stack: a failure must not clear the state that a success
  // replaces.
  EXPECT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(host->menu_builds, menus);
  ASSERT_FALSE(host->statuses.empty());
  // rfind with position 0 can match only at the start, so this tests a prefix. The reason that
  // follows it is left open and printed on failure.
  EXPECT_EQ(host->last_status().text.rfind("The library could not be opened: ", 0), 0u) << host->last_status().text;
  EXPECT_TRUE(host->last_status().keep);
}

TEST_F(OpenLibraryTest, ALibraryOfANewerVersionIsRefusedWithItsOwnText) {
  {
    auto conn = lib::testing::connect(package("Two") / "catalog.sqlite");
    // The raised user_version alone makes the catalog count as newer; the tables stay as
    // add_photos left them.
    lib::testing::exec(*conn, "PRAGMA user_version = 3");
  }
  EXPECT_FALSE(open_library(*editor, package("Two")));
  // Nothing was open before, so a refusal has to leave the editor without a library.
  EXPECT_FALSE(editor->library);
  EXPECT_EQ(host->last_status().text,
            "This library was made by a newer version of the app. Update the app to open it.");
  EXPECT_TRUE(host->last_status().keep);
}

TEST_F(OpenLibraryTest, ADamagedCatalogOpensItsNewestBackup) {
  {
    auto catalog = lib::open_or_create_catalog(package("One"), lib::testing::kQuickOpen);
    ASSERT_TRUE(catalog.ok());
    // The backup is taken while the catalog is intact, and the block then closes the catalog
    // before its file is overwritten.
    ASSERT_TRUE(lib::backup_catalog(*catalog).ok());
  }
  {
    // Opening with both in and out keeps the file's contents, so the text replaces just the first
    // 36 bytes, which include the signature SQLite checks. With out alone the file would be
    // emptied.
    std::fstream file(package("One") / "catalog.sqlite", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0);
    file << "this is not a database header at all";
  }
  ASSERT_TRUE(open_library(*editor, package("One")));
  EXPECT_EQ(listed(), first);
  // The first status is read, not the last, so a message that follows the recovery does not matter
  // here.
  EXPECT_EQ(host->statuses.front().text,
            "The library was damaged, so its newest backup was opened. The damaged copy was kept next to it.");
  EXPECT_FALSE(host->statuses.front().keep);
}

// The page size a write-ahead log was written with, and the pages it holds.
struct LoggedPages {
  std::uint32_t page_size = 0;
  std::set<std::uint32_t> pages;
};

// Walks the frames of an SQLite write-ahead log: after a 32-byte header, each frame has a 24-byte
// header that begins with the page number, then one page. With pages of 4096 bytes the frames
// start at 32, 4152, 8272 and so on. The text must hold the whole file header, because the page
// size at offset 8 is read without a length check.
LoggedPages logged_pages(const std::string& wal) {
  const auto big_endian = [&](std::size_t at) {
    // Each char goes through uint8_t first, since a signed char of 0x80 or more would otherwise
    // spread its sign over the higher bytes.
    return std::uint32_t(std::uint8_t(wal[at])) << 24 | std::uint32_t(std::uint8_t(wal[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(wal[at + 2])) << 8 | std::uint8_t(wal[at + 3]);
  };
  LoggedPages logged{big_endian(8), {}};
  // The condition asks for a whole frame, so a frame cut short at the end is not counted. A page
  // logged twice is kept once in the set.
  for (std::size_t at = 32; at + 24 + logged.page_size <= wal.size(); at += 24 + logged.page_size)
    logged.pages.insert(big_endian(at));
  return logged;
}

TEST_F(OpenLibraryTest, ADamagedCatalogGoesAsideWithItsWriteAheadLogUntouched) {
  const fs::path file = package("One") / "catalog.sqlite";
  {
    auto catalog = lib::open_or_create_catalog(package("One"), lib::testing::kQuickOpen);
    ASSERT_TRUE(catalog.ok());
    ASSERT_TRUE(lib::backup_catalog(*catalog).ok());
    // Done after the backup, so the catalog and its backup differ. The captions of 2000 characters
    // make the photo rows take up more of the file.
    lib::testing::exec(catalog->db(), "UPDATE photos SET caption = printf('%.2000c', 'c')");
  }
  {
    // The last edit stays in the log, as after a crash of the program.
    auto conn = lib::testing::connect(file);
    // By default SQLite copies the log into the main file and deletes it when the last connection
    // closes. Turning that off leaves the -wal and -shm files in place for the test.
    ASSERT_EQ(sqlite3_db_config(conn->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    lib::testing::exec(*conn, "UPDATE photos SET title = 'the last edit' WHERE id = " + std::to_string(first[0]));
  }
  // The += works on a temporary copy of the path, so file itself still names the catalog.
  const std::string wal = shell::testing::read_file(fs::path(file) += "-wal");
  ASSERT_FALSE(wal.empty());
  ASSERT_TRUE(fs::exists(fs::path(file) += "-shm"));
  const LoggedPages logged = logged_pages(wal);
  const std::uint32_t page_size = logged.page_size, pages = std::uint32_t(fs::file_size(file) / page_size);
  // The search starts at 2 because page 1 holds the file header. It skips pages found in the log,
  // since SQLite would read those from the log and never meet the damage. If the log held pages 1,
  // 2 and 5, page 3 would be spoiled.
  std::uint32_t spoiled = 2;
  while (spoiled <= pages && logged.pages.contains(spoiled)) ++spoiled;
  ASSERT_LE(spoiled, pages) << "a page of the main file that the log does not hold";
  {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    // Pages are numbered from 1, so page 3 of 4096 bytes each starts at offset 8192.
    io.seekp(std::streamoff(spoiled - 1) * page_size);
    io << std::string(page_size, '\xff');
  }
  // Read after the spoiling, to be compared byte for byte with the file that was set aside.
  const std::string damaged = shell::testing::read_file(file);

  ASSERT_TRUE(open_library(*editor, package("One")));
  EXPECT_EQ(listed(), first) << "the newest backup was opened";
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(package("One")))
    if (entry.path().filename().string().starts_with("catalog.broken-")) aside.push_back(entry.path());
  // A directory is listed in no fixed order. Sorted, the plain .sqlite name comes first as the
  // prefix of the other two, then -shm, then -wal.
  std::sort(aside.begin(), aside.end());
  ASSERT_EQ(aside.size(), 3u);
  EXPECT_EQ(aside[0].extension(), ".sqlite");
  EXPECT_EQ(shell::testing::read_file(aside[0]), damaged) << "nothing was written into the damaged file";
  // Both companions must carry the new name of the main file, because SQLite finds a log by adding
  // the suffix to the database name.
  EXPECT_EQ(aside[1], fs::path(aside[0]) += "-shm");
  EXPECT_EQ(aside[2], fs::path(aside[0]) += "-wal");
  EXPECT_EQ(shell::testing::read_file(aside[2]), wal) << "its last transactions are still there";
}

TEST_F(OpenLibraryTest, TheRecentListKeepsTheOpenedLibraryWhateverTheLimit) {
  // With a limit of 0 the two older entries go, yet the library just opened still has to be
  // listed.
  host->prefs.recent_limit = 0;
  editor->recent = {"/elsewhere/A.lumfold", "/elsewhere/B.lumfold"};
  ASSERT_TRUE(open_library(*editor, package("One")));
  ASSERT_EQ(editor->recent.size(), 1u);
  EXPECT_TRUE(shell::same_path_components(editor->recent.front(), fs::canonical(package("One"))));
}

TEST_F(OpenLibraryTest, StalePreviewsAreCleanedForTheOpenedPackage) {
  const fs::path stale = package("Two") / "previews" / "07" / "7-0123456789ab.jpg";
  fs::create_directories(stale.parent_path());
  std::ofstream(stale) << "jpeg";
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // The leftover is dated an hour back, so the case covers an old file and not a preview that was
  // just written.
  fs::last_write_time(stale, old_time);
  ASSERT_TRUE(open_library(*editor, package("Two")));
  EXPECT_FALSE(fs::exists(stale)) << "no photo names it";
}

TEST_F(OpenLibraryTest, TheStartScreenDropsTheLibrary) {
  ASSERT_TRUE(open_library(*editor, package("One")));
  switch_workspace(*editor, Workspace::Edit);
  // The flip is a step for the history, and the count at the end shows that it was written
  // although the library was dropped right after.
  flip_photos(*editor);
  show_start_screen(*editor);
  EXPECT_FALSE(editor->library);
  EXPECT_FALSE(editor->shown);
  EXPECT_EQ(host->guides_ended, 1);
  EXPECT_EQ(host->start_focus_count, 1);
  auto conn = lib::testing::connect(package("One") / "catalog.sqlite");
  EXPECT_EQ(lib::testing::count(*conn, "SELECT count(*) FROM history"), 1);
}

}  // namespace
}  // namespace photo_app::editor
