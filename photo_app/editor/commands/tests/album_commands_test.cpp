/*
 * Runs the album commands against a real catalog of five photos and checks what reaches the
 * sheets, the database, the list and the status line. Some tests start from a photo action and
 * others call the command directly, as the sheet's OK would. Failures are forced by altering the
 * database itself, so the error texts come from the same path as in use. The fixture records
 * sheets, skills and status notes, which the tests then read back.
 */
#include "photo_app/editor/commands/album_commands.h"

#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/albums.h"

namespace photo_app::editor::commands {
namespace {

namespace lib = photo_app::library;

// Each test starts with five photos open and their ids in `ids`. Albums are made straight in the
// catalog, so a test of one command does not depend on another.
class AlbumCommandsTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Set before the photos are opened, so the list is in name order from its first reading.
    commands->prefs.sort = shell::settings::SortOrder::Name;
    ids = open_photos(5);
  }
  std::int64_t album(const std::string& name, bool smart, const std::vector<std::int64_t>& photos = {}) {
    auto id = lib::create_album(lib().catalog, name, smart, photos);
    EXPECT_TRUE(id.ok());
    // The catalog call alone does not refresh the open library, so its album list is read again
    // here.
    reload_library(lib());
    return id.ok() ? *id : 0;
  }
  void show_album(std::int64_t id) { set_source(*editor, lib::Source{lib::Source::Album{id}}); }
  // Reads the newest sheet and throws if that is of another kind, so a wrong sheet fails the test.
  const NameSheet& name_sheet() { return std::get<NameSheet>(commands->sheets.back().sheet); }
  std::vector<std::int64_t> ids;
};

TEST_F(AlbumCommandsTest, NewAlbumSheetsAskForAName) {
  run_photo_action(*editor, ActionValue::plain(PhotoAction::NewAlbum));
  ASSERT_EQ(commands->sheets.size(), 1u);
  EXPECT_EQ(commands->sheets[0].width, 440);
  EXPECT_EQ(name_sheet().purpose, NamePurpose::NewAlbum);
  EXPECT_EQ(name_sheet().placeholder, "Album name, such as Best of summer");
  EXPECT_TRUE(name_sheet().with_selected);
  run_photo_action(*editor, ActionValue::plain(PhotoAction::NewSmartAlbum));
  EXPECT_EQ(name_sheet().purpose, NamePurpose::NewSmartAlbum);
  EXPECT_EQ(name_sheet().placeholder, "Name, such as Four stars and up");
  EXPECT_FALSE(name_sheet().with_selected);
  // The start screen leaves no library open, so the count must stay at the two sheets already
  // opened.
  show_start_screen(*editor);
  run_photo_action(*editor, ActionValue::plain(PhotoAction::NewAlbum));
  EXPECT_EQ(commands->sheets.size(), 2u) << "nothing without a library";
}

TEST_F(AlbumCommandsTest, ThePickerListsPlainAlbumsByNameOrAsksForANewOne) {
  // A smart album does not count as a place to add photos, so the picker has nothing to offer.
  album("Only smart", true);
  run_photo_action(*editor, ActionValue::plain(PhotoAction::AddToAlbum));
  ASSERT_EQ(commands->sheets.size(), 1u);
  EXPECT_EQ(name_sheet().purpose, NamePurpose::NewAlbum) << "no plain album: a new one";

  const std::int64_t beta = album("Beta", false);
  // This smart album would sort among the others and must be left out. Alpine is made after Beta,
  // so a list in id order would fail the check.
  album("alpha", true);
  const std::int64_t alpine = album("Alpine", false);
  run_photo_action(*editor, ActionValue::plain(PhotoAction::AddToAlbum));
  ASSERT_EQ(commands->sheets.size(), 2u);
  EXPECT_EQ(commands->sheets[1].width, 400);
  EXPECT_EQ(std::get<AlbumPickerSheet>(commands->sheets[1].sheet).albums,
            (std::vector<AlbumPickerSheet::Choice>{{alpine, "Alpine"}, {beta, "Beta"}}));
}

TEST_F(AlbumCommandsTest, RemovingFromTheAlbumShown) {
  const std::int64_t trip = album("Trip", false, {ids[0], ids[1], ids[2], ids[3]});
  select({ids[0]});
  // With a folder as the source there is no album to remove from, and all four memberships must
  // remain.
  set_source(*editor, lib::Source{lib::Source::Folder{lib().folders.front().id}});
  run_photo_action(*editor, ActionValue::plain(PhotoAction::RemoveFromAlbum));
  EXPECT_EQ(rows("SELECT count(*) FROM collection_photos"), 4) << "a folder is shown: nothing";

  show_album(trip);
  // Three of the four members go, which leaves only ids[3] in the list.
  select({ids[0], ids[1], ids[2]});
  run_photo_action(*editor, ActionValue::plain(PhotoAction::RemoveFromAlbum));
  EXPECT_EQ(listed(), std::vector<std::int64_t>{ids[3]});
  EXPECT_TRUE(lib().undo.empty()) << "no undo step";

  // The row is added behind the open list's back. It shows only if the command reads the list
  // again, giving two photos: ids[3] and ids[4].
  lib::testing::exec(db(), "INSERT INTO collection_photos (collection, photo) VALUES (" + std::to_string(trip) + ", " +
                               std::to_string(ids[4]) + ")");
  lib().selected.clear();
  lib().current.reset();
  remove_from_album(*editor);
  EXPECT_EQ(listed().size(), 2u) << "with no target photo the list is still read again";
}

TEST_F(AlbumCommandsTest, DeletingAnAlbum) {
  const std::int64_t shown = album("Shown", false, {ids[0]});
  const std::int64_t other = album("Other", false);
  show_album(shown);
  delete_album(*editor, other);
  // Source number 6 stands for an album and 0 for the source that lists all five photos, as the
  // checks after the second delete show.
  EXPECT_EQ(lib().source.number(), 6u) << "another album: the source stays";
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{ids[0]});

  // Deleting the album on show moves the source away from it. Its membership rows go too, while
  // the photos themselves stay listed.
  delete_album(*editor, shown);
  EXPECT_EQ(lib().source.number(), 0u);
  EXPECT_EQ(listed().size(), 5u);
  EXPECT_EQ(rows("SELECT count(*) FROM collections"), 0);
  EXPECT_EQ(rows("SELECT count(*) FROM collection_photos"), 0);
}

TEST_F(AlbumCommandsTest, AFailedDeleteIsShownAndKeepsTheAlbumShown) {
  const std::int64_t shown = album("Shown", false, {ids[0]});
  show_album(shown);
  // The trigger aborts the delete inside the database, and its text "kept" must come through at
  // the end of the status message.
  lib::testing::exec(db(), "CREATE TRIGGER keep BEFORE DELETE ON collections BEGIN SELECT RAISE(ABORT, 'kept'); END");
  delete_album(*editor, shown);
  EXPECT_EQ(lib().source.number(), 6u);
  EXPECT_EQ(status(), "the library could not be read: kept");
  EXPECT_TRUE(commands->last_status().keep);
}

TEST_F(AlbumCommandsTest, RenamingTrimsAndCutsTheName) {
  const std::int64_t id = album("Old", false);
  open_rename_sheet(*editor, id, "Old");
  EXPECT_EQ(name_sheet().purpose, NamePurpose::Rename);
  EXPECT_EQ(name_sheet().album, id);
  EXPECT_EQ(name_sheet().name, "Old");

  name_sheet_ok(*editor, NamePurpose::Rename, id, "  Summer  ", false);
  EXPECT_EQ(lib().albums.front().name, "Summer");
  std::string long_name;
  // Each "é" takes two bytes in UTF-8, so 250 of them are 500 bytes. A cut at 200 characters
  // leaves 400 bytes, while a cut at 200 bytes would leave only 100 characters.
  for (int i = 0; i < 250; ++i) long_name += "é";
  name_sheet_ok(*editor, NamePurpose::Rename, id, long_name, false);
  EXPECT_EQ(lib().albums.front().name, long_name.substr(0, 400)) << "200 characters of two bytes each";
}

TEST_F(AlbumCommandsTest, ANewAlbumTakesTheSelectedPhotosAndBecomesTheSource) {
  select({ids[1], ids[2]});
  // The last argument is the choice to add the selected photos, so the new album opens with those
  // two.
  name_sheet_ok(*editor, NamePurpose::NewAlbum, std::nullopt, "Best", true);
  ASSERT_EQ(lib().albums.size(), 1u);
  EXPECT_EQ(lib().source.number(), 6u);
  EXPECT_EQ(listed().size(), 2u);
  EXPECT_EQ(lib().current, listed().front()) << "the list starts again at its first photo";
  EXPECT_EQ(commands->skills, std::vector<std::string>{"album"});

  // The smart album comes second in the list, after "Best", so index 1 must hold it.
  name_sheet_ok(*editor, NamePurpose::NewSmartAlbum, std::nullopt, "Four stars", false);
  EXPECT_EQ(lib().albums.size(), 2u);
  EXPECT_EQ(lib().albums[1].name, "Four stars");
  EXPECT_TRUE(lib().albums[1].smart);
}

TEST_F(AlbumCommandsTest, AddingToAnAlbumCountsOnlyNewMembers) {
  const std::int64_t trip = album("Trip", false, {ids[0], ids[1]});
  // Five photos are selected and two are members already, so the status must count 3.
  select({ids[0], ids[1], ids[2], ids[3], ids[4]});
  add_to_album(*editor, trip, "Trip");
  EXPECT_EQ(status(), "Added to “Trip”: 3");
  EXPECT_FALSE(commands->last_status().keep);
  EXPECT_EQ(commands->skills, std::vector<std::string>{"album"});

  // Without a selection or current photo there is nothing to add, yet the status still reports 0.
  lib().selected.clear();
  lib().current.reset();
  add_to_album(*editor, trip, "Trip");
  EXPECT_EQ(status(), "Added to “Trip”: 0");

  select({ids[0]});
  // Dropping the table makes the insert fail. Only the start of the message is compared, since the
  // rest is the database's own wording.
  lib::testing::exec(db(), "DROP TABLE collection_photos");
  add_to_album(*editor, trip, "Trip");
  EXPECT_TRUE(status().starts_with("The photos could not be added to “Trip”: the library could not be read")) << status();
  EXPECT_TRUE(commands->last_status().keep);
}

}  // namespace
}  // namespace photo_app::editor::commands
