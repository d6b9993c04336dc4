/*
 * Runs edits and removals through undo_redo, remove_from_library and remove_photos on a real
 * catalog holding five photos. The tests compare what the catalog stores, what the loaded list
 * shows, which stack holds the step, and what the host was told. Saves can be refused for one
 * photo through a database trigger, which is how partly and wholly failed writes are reached. The
 * clock is moved by hand, so time stamps can be compared exactly.
 */
#include "photo_app/editor/undo_redo.h"

#include "photo_app/editor/edit.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using testing::EditorTest;
namespace lib = photo_app::library;

class UndoRedoTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // With the list sorted by name, listed() equals ids, and checks by position such as entries[1]
    // depend on that.
    host->prefs.sort = shell::settings::SortOrder::Name;
    ids = add_photos(package(), 5);
    open(package());
  }
  // The trigger aborts every UPDATE of this one row, whichever column changes, while reads and
  // other rows go on working. RAISE(ABORT) undoes only the failing statement, so earlier writes
  // stay unless the caller rolls back. The trigger has a fixed name: call allow_saves() before
  // refusing a second photo.
  void refuse_saves_of(std::int64_t id) {
    lib::testing::exec(db(), "CREATE TRIGGER refuse BEFORE UPDATE ON photos WHEN OLD.id = " + std::to_string(id) +
                                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  void allow_saves() { lib::testing::exec(db(), "DROP TRIGGER refuse"); }
  std::vector<std::int64_t> ids;
};

TEST_F(UndoRedoTest, UndoAndRedoMoveOneStepAndNameIt) {
  select({ids[0], ids[1]});
  set_rating(*editor, 4);
  // Without this step the stamp left by set_rating would equal the present time, and the check
  // below could not tell that undo sets it too.
  clock.advance(5s);
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(editor->last_change_at, clock.monotonic);
  EXPECT_EQ(meta(ids[0]).rating, 0);
  EXPECT_EQ(lib().entries[1].rating, 0);
  EXPECT_TRUE(lib().undo.empty());
  ASSERT_EQ(lib().redo.size(), 1u);
  EXPECT_EQ(editor->undo_notice, "Undone: Stars: 4");
  undo_redo(*editor, UndoDirection::Redo);
  EXPECT_EQ(meta(ids[1]).rating, 4);
  EXPECT_EQ(editor->undo_notice, "Redone: Stars: 4");
  EXPECT_EQ(lib().undo.size(), 1u);

  // With nothing to undo, the notice keeps the text of the last real move, here the redo.
  lib().undo.clear();
  clock.advance(1s);
  undo_redo(*editor, UndoDirection::Undo);  // an empty stack: only the time moves
  EXPECT_EQ(editor->last_change_at, clock.monotonic);
  EXPECT_EQ(editor->undo_notice, "Redone: Stars: 4");
}

TEST_F(UndoRedoTest, ANewEditEmptiesRedo) {
  rotate_photos(*editor, 1);
  undo_redo(*editor, UndoDirection::Undo);
  flip_photos(*editor);
  EXPECT_TRUE(lib().redo.empty());
  // Redo is empty by now, so this call does nothing and the flip remains the single undo step.
  undo_redo(*editor, UndoDirection::Redo);
  EXPECT_EQ(lib().undo.size(), 1u);
}

TEST_F(UndoRedoTest, UndoReloadsTheShownPhotosWorkingSettings) {
  switch_workspace(*editor, Workspace::Edit);
  rotate_photos(*editor, 1);
  ASSERT_EQ(editor->shown->settings.orientation.turns, 1);
  // Cleared by hand, so that finding it true again proves the undo asked for the render.
  editor->shown->render_again = false;
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(editor->shown->settings.orientation.turns, 0);
  EXPECT_TRUE(editor->shown->render_again);
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 1) << "a step is flushed before it is undone";
  undo_redo(*editor, UndoDirection::Redo);
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 1) << "never written again";
}

TEST_F(UndoRedoTest, RemovingAndUndoingTheRemoval) {
  select({ids[1], ids[2], ids[3]});
  remove_from_library(*editor);
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{ids[0], ids[4]}));
  ASSERT_FALSE(host->statuses.empty());
  // A copy, so the note stays intact while its own action runs and changes the editor.
  const StatusNote note = host->last_status();
  EXPECT_EQ(note.text, "Photos taken out of the library: 3. The files are still on your computer.");
  EXPECT_FALSE(note.keep);
  EXPECT_EQ(note.action_label, "Undo");
  EXPECT_FALSE(top().pending);

  ASSERT_TRUE(note.action);
  note.action(*editor);  // the message's Undo button
  EXPECT_EQ(listed(), ids);
  EXPECT_EQ(editor->undo_notice, "Undone: Photos taken out of the library: 3");
  ASSERT_EQ(lib().redo.size(), 1u);
  undo_redo(*editor, UndoDirection::Redo);
  EXPECT_EQ(listed().size(), 2u);

  select({ids[0]});
  remove_from_library(*editor);
  EXPECT_EQ(host->last_status().text, "Photo taken out of the library. The files are still on your computer.");
}

TEST_F(UndoRedoTest, AnAnsweredQuestionRemovesThePhotosItAskedAbout) {
  select({ids[0], ids[1]});
  // The ids are taken before the selection moves, and remove_photos must work from them and not
  // from the selection of the moment.
  const std::vector<std::int64_t> asked = target_ids(lib());
  // While the question is open the selection moves and one of the photos
  // leaves the library some other way.
  select({ids[3], ids[4]});
  // Two rows end up marked as removed, one by this statement and one by remove_photos. The undo
  // step names only ids[0], so undoing it would not bring back ids[1], which left some other way.
  lib::testing::exec(db(), "UPDATE photos SET removed = 1 WHERE id = " + std::to_string(ids[1]));
  remove_photos(*editor, asked);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM photos WHERE removed = 1"), 2);
  EXPECT_EQ(scalar("SELECT removed FROM photos WHERE id = " + std::to_string(ids[0])), "1");
  EXPECT_EQ(scalar("SELECT removed FROM photos WHERE id = " + std::to_string(ids[3])), "0");
  ASSERT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(std::get<lib::UndoStep::Removal>(top().kind).ids, std::vector<std::int64_t>{ids[0]});
  EXPECT_EQ(host->last_status().text, "Photo taken out of the library. The files are still on your computer.");

  const std::size_t statuses = host->statuses.size();
  remove_photos(*editor, {ids[0], ids[1], 999});
  EXPECT_EQ(lib().undo.size(), 1u) << "none of them is in the library any more";
  EXPECT_EQ(host->statuses.size(), statuses);
}

TEST_F(UndoRedoTest, RemovingTheShownPhotoReturnsToTheLibrary) {
  // Opening made ids[0] current, so it is the photo shown and removed. Four photos remain, yet the
  // editor shows none of them and leaves Edit.
  switch_workspace(*editor, Workspace::Edit);
  ASSERT_TRUE(editor->shown);
  remove_from_library(*editor);
  EXPECT_FALSE(editor->shown);
  EXPECT_EQ(editor->workspace, Workspace::Library);
}

TEST_F(UndoRedoTest, AFailedRemovalMarksNothingAndSaysSo) {
  // The refused photo is in the middle of the three, so a removal written row by row could already
  // have marked ids[1] when it fails.
  refuse_saves_of(ids[2]);
  select({ids[1], ids[2], ids[3]});
  remove_from_library(*editor);
  EXPECT_EQ(rows("SELECT count(*) FROM photos WHERE removed = 1"), 0) << "rolled back whole";
  EXPECT_TRUE(lib().undo.empty());
  ASSERT_FALSE(host->statuses.empty());
  EXPECT_EQ(host->last_status().text.rfind("The photos could not be taken out of the library: ", 0), 0u);
  EXPECT_TRUE(host->last_status().keep);
}

TEST_F(UndoRedoTest, PhotosTheCatalogCouldNotWriteLeaveTheMovedStep) {
  select({ids[0], ids[1], ids[2]});
  set_rating(*editor, 3);
  // Refused only after the rating was saved, so it is the undo that fails, and for one photo of
  // three.
  refuse_saves_of(ids[1]);
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(meta(ids[0]).rating, 0);
  EXPECT_EQ(meta(ids[1]).rating, 3) << "the catalog kept it";
  ASSERT_EQ(lib().redo.size(), 1u);
  // The step that moved to redo keeps only the photos that were really restored: ids[1] still has
  // 3 stars and is dropped from it.
  const auto& moved = std::get<lib::UndoStep::Edits>(lib().redo.back().kind).changes;
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].id, ids[0]);
  EXPECT_EQ(moved[1].id, ids[2]);
  EXPECT_EQ(host->last_status().text.rfind("Undo could not restore every photo: ", 0), 0u);
  EXPECT_TRUE(host->last_status().keep);
  EXPECT_EQ(editor->undo_notice, "Undone: Stars: 3");

  // Nothing written: the step stays where it was.
  select({ids[1]});
  // Both stacks are emptied so that the sizes below count only the new step, which takes ids[1]
  // from 3 to 5 stars.
  lib().undo.clear();
  lib().redo.clear();
  allow_saves();
  set_rating(*editor, 5);
  refuse_saves_of(ids[1]);
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(lib().undo.size(), 1u);
  EXPECT_TRUE(lib().redo.empty());
}

TEST_F(UndoRedoTest, AFailedRemovalUndoKeepsTheStep) {
  select({ids[4]});
  remove_from_library(*editor);
  // The removal itself updates the photo's row, so the trigger can be set only after it. Undoing
  // has to update the same row and is refused, which leaves four photos listed.
  refuse_saves_of(ids[4]);
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(lib().undo.size(), 1u);
  EXPECT_TRUE(lib().redo.empty());
  EXPECT_EQ(listed().size(), 4u);
  EXPECT_TRUE(host->last_status().keep);
}

}  // namespace
}  // namespace photo_app::editor
