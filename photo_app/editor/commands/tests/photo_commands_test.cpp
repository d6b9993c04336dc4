/*
 * Runs photo commands against a small catalog and checks what they leave behind in the stored
 * record, the selection, the undo stack, the recorded skills and the status message. Tests set a
 * selection or show a photo first, then act mostly through run_photo_action, with a few direct
 * calls to the command functions. Results are read both through meta() and straight from the
 * photos table, so the stored form is covered as well as the decoded one.
 */
#include "photo_app/editor/commands/photo_commands.h"

#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/albums.h"

namespace photo_app::editor::commands {
namespace {

using namespace std::chrono_literals;
namespace lib = photo_app::library;

class PhotoCommandsTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The sort order is fixed before the photos are opened, so the list is by name from the start.
    commands->prefs.sort = shell::settings::SortOrder::Name;
    ids = open_photos(4);
  }
  // Reads the stored value as text, which is why numbers are compared as strings such as "-1". The
  // name is pasted into the SQL, so it must be a plain column name.
  std::string column(std::int64_t id, const std::string& name) {
    return scalar("SELECT " + name + " FROM photos WHERE id = " + std::to_string(id));
  }
  std::vector<std::int64_t> ids;
};

TEST_F(PhotoCommandsTest, SelectAllAndSelectNone) {
  select({ids[2]});
  run_photo_action(*editor, ActionValue::plain(PhotoAction::SelectAll));
  EXPECT_EQ(lib().selected, listed());
  EXPECT_EQ(lib().current, ids[2]);
  // Clearing the selection falls back to the current photo. It becomes empty only when there is no
  // current photo, which the reset below brings about.
  run_photo_action(*editor, ActionValue::plain(PhotoAction::SelectNone));
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{ids[2]});
  lib().current.reset();
  select_none(*editor);
  EXPECT_TRUE(lib().selected.empty());
}

TEST_F(PhotoCommandsTest, RatingAndLabelBytesAreHeldToTheirRanges) {
  select({ids[0]});
  // 7 lies above the range and is clamped to 5; the step label is built from the clamped value,
  // not from the 7 that was asked for.
  run_photo_action(*editor, ActionValue::rate(7));
  EXPECT_EQ(meta(ids[0]).rating, 5);
  EXPECT_EQ(top().label, "Stars: 5");
  run_photo_action(*editor, ActionValue::set_label(4));
  EXPECT_EQ(meta(ids[0]).label, lib::Label::Blue);
  // An out-of-range label becomes None, where an out-of-range rating goes to the nearest allowed
  // value.
  run_photo_action(*editor, ActionValue::set_label(6));
  EXPECT_EQ(meta(ids[0]).label, lib::Label::None);
}

TEST_F(PhotoCommandsTest, FlagsAndThePickSkill) {
  select({ids[0], ids[1]});
  run_photo_action(*editor, ActionValue::plain(PhotoAction::Pick));
  EXPECT_EQ(top().label, "Picked");
  EXPECT_EQ(meta(ids[1]).flag, lib::Flag::Pick);
  // One skill entry stands for the whole command, although two photos were flagged.
  EXPECT_EQ(commands->skills, std::vector<std::string>{"pick"});
  run_photo_action(*editor, ActionValue::plain(PhotoAction::Pick));
  EXPECT_EQ(commands->skills.size(), 1u) << "a pick that changed nothing made no step";
  run_photo_action(*editor, ActionValue::plain(PhotoAction::Reject));
  EXPECT_EQ(top().label, "Marked not used");
  EXPECT_EQ(column(ids[0], "flag"), "-1");
  run_photo_action(*editor, ActionValue::plain(PhotoAction::Unflag));
  EXPECT_EQ(top().label, "Flag cleared");
  EXPECT_EQ(meta(ids[0]).flag, lib::Flag::None);
}

TEST_F(PhotoCommandsTest, BlackAndWhiteSwapsEachPhotoAndNeverMerges) {
  // The second photo starts in black and white and the first in colour, so setting one common
  // value on both would fail one of the two checks below.
  lib::testing::exec(db(), "UPDATE photos SET settings = '{\"black_white\":true}' WHERE id = " + std::to_string(ids[1]));
  select({ids[0], ids[1]});
  run_photo_action(*editor, ActionValue::plain(PhotoAction::BlackWhite));
  EXPECT_TRUE(meta(ids[0]).settings.black_white);
  EXPECT_FALSE(meta(ids[1]).settings.black_white);
  EXPECT_EQ(top().label, "Colour or black and white");
  // Only 100 ms pass between the swaps, yet each must keep its own undo step: merged, they would
  // cancel out into a step that changes nothing.
  clock.advance(100ms);
  run_photo_action(*editor, ActionValue::plain(PhotoAction::BlackWhite));
  EXPECT_EQ(lib().undo.size(), 2u);
  EXPECT_EQ(commands->skills, (std::vector<std::string>{"bw", "bw"}));
}

TEST_F(PhotoCommandsTest, AVirtualCopySharesTheFileAndStartsWithTheSameRecord) {
  const std::int64_t photo = ids[1];
  lib::testing::exec(db(), "UPDATE photos SET rating = 4, flag = 1, label = 3, title = 'Harbour', caption = 'Dusk', "
                           "thumb = 'abcdefabcdef', settings = '{\"exposure\":0.5}' WHERE id = " +
                               std::to_string(photo));
  // The source photo is put in an album so that the zero count for the copy further down proves
  // something.
  ASSERT_TRUE(lib::create_album(lib().catalog, "Trip", false, {photo}).ok());
  select({photo});
  // Cleared first, so that the later comparison with the clock holds only if the command itself
  // sets the time.
  editor->last_change_at = {};
  run_photo_action(*editor, ActionValue::plain(PhotoAction::VirtualCopy));

  ASSERT_EQ(rows("SELECT count(*) FROM photos"), 5);
  // The row added last has the highest id, which is how the tests find the new version.
  const std::int64_t copy = std::stoll(scalar("SELECT max(id) FROM photos"));
  EXPECT_EQ(lib().current, copy);
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{copy});
  EXPECT_EQ(lib().anchor, copy);
  // These columns must match the source. The thumb is not among them: the source has one, but the
  // copy starts with an empty one.
  for (const char* name : {"path", "file_name", "rating", "flag", "label", "title", "caption", "settings", "width"})
    EXPECT_EQ(column(copy, name), column(photo, name)) << name;
  EXPECT_EQ(column(copy, "copy_of"), std::to_string(photo));
  EXPECT_EQ(column(copy, "copy_name"), "Version 1");
  EXPECT_EQ(column(copy, "thumb"), "");
  EXPECT_EQ(column(copy, "imported"), std::to_string(clock.wall_seconds));
  EXPECT_EQ(rows("SELECT count(*) FROM collection_photos WHERE photo = " + std::to_string(copy)), 0)
      << "albums are not copied";
  EXPECT_EQ(status(), "Another version was made. It has its own edits and uses the same file.");
  EXPECT_FALSE(commands->last_status().keep);
  EXPECT_EQ(editor->last_change_at, clock.monotonic);
  EXPECT_TRUE(lib().undo.empty()) << "a version is not an undo step";

  // A copy of the copy names the base photo and counts the whole family.
  run_photo_action(*editor, ActionValue::plain(PhotoAction::VirtualCopy));
  // The first version is current by now, so this copies a copy. copy_of still holds the base
  // photo's id, which keeps the family one level deep, and the name counts on from "Version 1".
  const std::int64_t second = std::stoll(scalar("SELECT max(id) FROM photos"));
  EXPECT_EQ(column(second, "copy_of"), std::to_string(photo));
  EXPECT_EQ(column(second, "copy_name"), "Version 2");
}

TEST_F(PhotoCommandsTest, AVirtualCopyTakesTheKeywords) {
  select({ids[0]});
  set_keywords(*editor, "beach, sun");
  run_photo_action(*editor, ActionValue::plain(PhotoAction::VirtualCopy));
  const std::int64_t copy = std::stoll(scalar("SELECT max(id) FROM photos"));
  EXPECT_EQ(meta(copy).keywords, (std::vector<std::string>{"beach", "sun"}));
}

TEST_F(PhotoCommandsTest, AVirtualCopyInTheEditWorkspaceIsShownForEditing) {
  show_in_edit(ids[0]);
  virtual_copy(*editor);
  const std::int64_t copy = std::stoll(scalar("SELECT max(id) FROM photos"));
  // The copy must replace the original as the shown photo, or the next edit would go to the
  // original.
  ASSERT_TRUE(editor->shown);
  EXPECT_EQ(editor->shown->photo_id, copy);
}

TEST_F(PhotoCommandsTest, AVirtualCopyOfAPhotoWithoutARowReportsTheFailureAndStays) {
  select({ids[0]});
  // The selection still holds a real photo while the current id has no row, so the failure also
  // shows that the command works from the current photo.
  lib().current = 9999;
  virtual_copy(*editor);
  EXPECT_EQ(rows("SELECT count(*) FROM photos"), 4);
  EXPECT_EQ(status(), "no such photo");
  EXPECT_TRUE(commands->last_status().keep);
  EXPECT_EQ(lib().current, 9999) << "the selection is left as it was";
  // A failed copy has to end its transaction, or later writes would land inside it.
  EXPECT_FALSE(db().in_transaction());
}

}  // namespace
}  // namespace photo_app::editor::commands
