/*
 * Drives the edit functions against a catalog opened by the test fixture and checks three places
 * after a call: the stored rows, the library's entries with their undo and redo stacks, and what
 * the test host recorded. An edit saves the changed photos, refreshes the list and pushes one step
 * or merges into the last one; steps from the Edit workspace stay pending until something writes
 * them to the history table. Time moves by advancing the test clock, so the limits of the merge
 * window can be hit exactly. The later tests run auto tone on real image files and need the event
 * loop to turn before background results arrive.
 */
#include "photo_app/editor/edit.h"

#include <fstream>

#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/history_panel.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/history.h"
#include "photo_app/library/save.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using testing::EditorTest;
namespace lib = photo_app::library;

// The tests index ids and the library's entries with the same position, so both must list the
// photos in one order; the sort by name is set before the library opens for that reason. Calls
// without a selection of their own act on ids[0].
class EditTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host->prefs.sort = shell::settings::SortOrder::Name;
    ids = add_photos(package(), 6);
    open(package());
  }
  // Works for steps that hold edits; std::get throws if the step is a removal.
  std::size_t changes_in(const lib::UndoStep& step) { return std::get<lib::UndoStep::Edits>(step.kind).changes.size(); }
  // The label stays "Exposure" whatever the key is, so a test can vary the merge key alone. The
  // request acts on the shown photo, so one has to be shown before it is applied.
  EditRequest exposure(float value, const char* key = "exposure") {
    return EditRequest::for_shown("Exposure", std::string(key),
                                  [value](std::int64_t, lib::PhotoMeta& m) { m.settings.exposure = value; });
  }
  // Current photo and selection move together, and the old shown record is dropped first, so no
  // live values of the previous photo carry over.
  void show(int position) {
    lib().current = ids[position];
    lib().selected = {ids[position]};
    editor->shown.reset();
    show_current_for_edit(*editor);
  }
  // Counts rows in the table itself, so a step that is still pending does not show up here.
  std::int64_t history_rows(std::int64_t photo) {
    return rows("SELECT count(*) FROM history WHERE photo = " + std::to_string(photo));
  }
  // The trigger makes SQLite fail an UPDATE of this one row, while other photos can still be
  // saved. The id is part of the trigger's name so that several photos can be refused in one test.
  void refuse_saves_of(std::int64_t id) {
    lib::testing::exec(db(), "CREATE TRIGGER refuse_" + std::to_string(id) + " BEFORE UPDATE ON photos WHEN OLD.id = " +
                                 std::to_string(id) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  std::vector<std::int64_t> ids;
};

// Photo 1 gets its 4 stars by SQL, behind the editor's back. The step then holds two changes, for
// photos 0 and 2, but all three entries are read again, which corrects the stale 0 of photo 1.
TEST_F(EditTest, RatingSkipsUnchangedPhotosAndRefreshesEveryTarget) {
  lib::testing::exec(db(), "UPDATE photos SET rating = 4 WHERE id = " + std::to_string(ids[1]));
  lib().entries[1].rating = 0;  // a stale entry, refreshed with the others
  select({ids[0], ids[1], ids[2]});
  // Three entries are refreshed but the revision goes up by one, so views that watch it reload
  // once per edit.
  const auto revision = lib().entries_revision;
  set_rating(*editor, 4);
  ASSERT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(top().label, "Stars: 4");
  EXPECT_EQ(changes_in(top()), 2u);
  EXPECT_FALSE(top().pending) << "pushed in the Library workspace";
  for (int p : {0, 1, 2}) EXPECT_EQ(lib().entries[p].rating, 4) << p;
  EXPECT_EQ(lib().entries_revision, revision + 1);
  EXPECT_EQ(host->skills, std::vector<std::string>{"rate"});

  // A rating above 5 is cut to 5 before the label is made, so label and stored value agree.
  set_rating(*editor, 9);
  EXPECT_EQ(top().label, "Stars: 5");
  EXPECT_EQ(meta(ids[0]).rating, 5);
}

TEST_F(EditTest, TargetsAreTheSelectionElseTheCurrentPhoto) {
  lib().selected.clear();
  lib().current = ids[3];
  set_label(*editor, lib::Label::Red);
  EXPECT_EQ(meta(ids[3]).label, lib::Label::Red);
  EXPECT_EQ(meta(ids[0]).label, lib::Label::None);
  EXPECT_EQ(top().label, "Colour label");

  // The selection is already empty, so without a current photo no target is left. The one step
  // counted below is still the red label.
  lib().current.reset();
  set_label(*editor, lib::Label::Blue);
  EXPECT_EQ(lib().undo.size(), 1u) << "no targets: nothing happens";
}

TEST_F(EditTest, NothingChangedMeansNoStepAndRedoStays) {
  // Rating and undoing leaves exactly one redo step. A real edit would clear it, so its survival
  // shows that the calls below stopped before touching the stacks.
  set_rating(*editor, 3);
  undo_redo(*editor, UndoDirection::Undo);
  ASSERT_EQ(lib().redo.size(), 1u);
  set_rating(*editor, 0);  // already 0 after the undo
  EXPECT_EQ(lib().redo.size(), 1u);
  EXPECT_TRUE(lib().undo.empty());
  reset_photos(*editor);  // default settings already
  EXPECT_TRUE(lib().undo.empty());
  EXPECT_TRUE(host->sidecar_calls.empty());
}

TEST_F(EditTest, FlagsTitlesAndCaptions) {
  // The result tells whether anything was changed: true for the first pick, false for the same
  // flag again.
  EXPECT_TRUE(set_flag(*editor, "Picked", lib::Flag::Pick));
  EXPECT_FALSE(set_flag(*editor, "Picked", lib::Flag::Pick));
  EXPECT_EQ(lib().entries[0].flag, lib::Flag::Pick);

  set_title_or_caption(*editor, TextField::Title, "  Harbour at dawn ");
  EXPECT_EQ(meta(ids[0]).title, "  Harbour at dawn ") << "stored as typed";
  EXPECT_EQ(top().label, "Title");
  const auto steps = lib().undo.size();
  set_title_or_caption(*editor, TextField::Title, "  Harbour at dawn ");
  EXPECT_EQ(lib().undo.size(), steps) << "the same text does nothing";

  // Text goes to the photo the input fields were filled for, even when another one is selected.
  // Here ids[4] gets the caption and the selected ids[0] stays without one.
  editor->meta_inputs_photo = ids[4];
  set_title_or_caption(*editor, TextField::Caption, "Low tide");
  EXPECT_EQ(meta(ids[4]).caption, "Low tide");
  EXPECT_EQ(meta(ids[0]).caption, "");
  EXPECT_EQ(top().label, "Caption");
}

TEST_F(EditTest, KeywordsAreAppendedOnceIgnoringAsciiCase) {
  // Saved straight to the catalog, so this preparation leaves no undo step and no noted skill.
  lib::PhotoMeta m = meta(ids[0]);
  m.keywords = {"sky"};
  ASSERT_TRUE(lib::save_photo_meta(lib().catalog, ids[0], m).ok());
  // Comma and semicolon both separate. "sky" is already there and "SEA" repeats "Sea", so one
  // keyword is new and keeps the spelling typed first. The photo reads back as Sea, sky although
  // sky was there before, so don't expect the order of adding.
  set_keywords(*editor, "Sea, sky; SEA");
  EXPECT_EQ(meta(ids[0]).keywords, (std::vector<std::string>{"Sea", "sky"}));
  ASSERT_EQ(lib().keywords.size(), 2u) << "the sidebar's keyword list is read again";
  EXPECT_EQ(host->skills, std::vector<std::string>{"keywords"});

  const auto steps = lib().undo.size();
  // Separators and blanks alone give no keyword, and "SKY" matches the stored "sky"; neither call
  // may push a step or note the skill again.
  set_keywords(*editor, " ;, ");
  set_keywords(*editor, "SKY");
  EXPECT_EQ(lib().undo.size(), steps);
  EXPECT_EQ(host->skills.size(), 1u);
}

TEST_F(EditTest, RotationGoesTheOtherWayOnAMirroredPhoto) {
  // Turns count modulo 4: 1, 2, 3, then 0 again. Each turn is its own step although the clock
  // stands still between them.
  for (int i = 0; i < 4; ++i) rotate_photos(*editor, 1);
  EXPECT_EQ(meta(ids[0]).settings.orientation.turns, 0);
  EXPECT_EQ(lib().undo.size(), 4u);
  EXPECT_EQ(top().label, "Turn right");
  flip_photos(*editor);
  EXPECT_EQ(top().label, "Mirror");
  // On the mirrored photo a right turn subtracts: 0 - 1 wraps to 3. The left turn after it adds: 3
  // + 1 wraps to 0. The labels name the direction asked for, not the way the stored number moves.
  rotate_photos(*editor, 1);
  EXPECT_EQ(meta(ids[0]).settings.orientation.turns, 3);
  rotate_photos(*editor, -1);
  EXPECT_EQ(top().label, "Turn left");
  EXPECT_EQ(meta(ids[0]).settings.orientation.turns, 0);
}

TEST_F(EditTest, ResetKeepsTextsAndMarksAndDropsTheAppliedLook) {
  // The photo needs texts, marks and settings that differ from the defaults, or the reset would
  // have nothing to change and would push no step.
  lib::PhotoMeta m = meta(ids[0]);
  m.title = "Kept";
  m.rating = 3;
  m.settings.exposure = 1.5f;
  m.settings.crop.angle = 4.0f;
  ASSERT_TRUE(lib::save_photo_meta(lib().catalog, ids[0], m).ok());
  // Set beforehand so that the check after the reset proves it was cleared.
  editor->applied_look = AppliedLook{};
  reset_photos(*editor);
  EXPECT_FALSE(editor->applied_look);
  const lib::PhotoMeta after = meta(ids[0]);
  EXPECT_TRUE(settings::settings_eq(after.settings, settings::default_settings()));
  EXPECT_EQ(after.title, "Kept");
  EXPECT_EQ(after.rating, 3);
  EXPECT_EQ(top().label, "Back to the original");
}

// The edits come at 0, 300, 899 and 1499 ms. The third is 899 ms after the first but 599 ms after
// the last merge, so it still merges; the fourth is exactly 600 ms later and starts a new step.
TEST_F(EditTest, QuickRepeatsOfOneControlMergeIntoOneStep) {
  switch_workspace(*editor, Workspace::Edit);
  apply_edit(*editor, exposure(0.5f));
  clock.advance(300ms);
  EditOutcome second = apply_edit(*editor, exposure(1.0f));
  EXPECT_TRUE(second.merged);
  ASSERT_EQ(lib().undo.size(), 1u);
  clock.advance(599ms);
  EXPECT_TRUE(apply_edit(*editor, exposure(1.5f)).merged) << "each merge restarts the window";
  clock.advance(600ms);
  EXPECT_TRUE(apply_edit(*editor, exposure(2.0f)).pushed) << "600 ms or more is a new step";
  ASSERT_EQ(lib().undo.size(), 2u);
  EXPECT_EQ(history_rows(ids[0]), 1) << "the first step was written before the second was pushed";
  EXPECT_NE(scalar("SELECT settings FROM history").find("\"exposure\":1.5"), std::string::npos)
      << "with the settings at the end of the merged step";

  // Within the window from here on, so time is not what separates these steps: first the key
  // differs, then the photo.
  clock.advance(100ms);
  EXPECT_TRUE(apply_edit(*editor, exposure(2.5f, "contrast")).pushed) << "another key";
  clock.advance(100ms);
  show(1);
  EXPECT_TRUE(apply_edit(*editor, exposure(2.5f, "contrast")).pushed) << "another photo";

  // Undo of the first merged step restores the state from before its first change.
  lib().undo.erase(lib().undo.begin() + 1, lib().undo.end());
  // Dropping the later steps did not take back what they saved: the catalog still holds 2.5 for
  // this photo. Undo writes back the recorded state, 0.0, and does not work from the current value
  // or from the 1.5 at the end of the merge.
  show(0);
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(meta(ids[0]).settings.exposure, 0.0f);
}

TEST_F(EditTest, AMergeKeepsTheFirstLabelAndClearsRedo) {
  switch_workspace(*editor, Workspace::Edit);
  // Leaves one redo step behind, which the exposure edits below have to clear.
  rotate_photos(*editor, 1);
  undo_redo(*editor, UndoDirection::Undo);
  ASSERT_EQ(lib().redo.size(), 1u);
  apply_edit(*editor, exposure(0.5f));
  clock.advance(100ms);
  // Same key, other label: the key decides about merging, and the step keeps "Exposure" from its
  // first edit.
  EditRequest later = exposure(0.7f);
  later.label = "Brighter";
  EXPECT_TRUE(apply_edit(*editor, later).merged);
  EXPECT_EQ(top().label, "Exposure");
  EXPECT_TRUE(lib().redo.empty());
}

TEST_F(EditTest, RequestsForSeveralPhotosNeverMerge) {
  select({ids[0], ids[1]});
  // Adds to the exposure instead of setting it, so the second request changes the photos again.
  // With a fixed value it would find nothing to change and push no step.
  EditRequest request =
      EditRequest::for_targets("Exposure", [](std::int64_t, lib::PhotoMeta& m) { m.settings.exposure += 0.5f; });
  request.merge_key = "exposure";
  apply_edit(*editor, request);
  clock.advance(100ms);
  apply_edit(*editor, request);
  EXPECT_EQ(lib().undo.size(), 2u);
}

TEST_F(EditTest, AStepWrittenToHistoryIsNeverMergedInto) {
  switch_workspace(*editor, Workspace::Edit);
  apply_edit(*editor, exposure(0.5f));
  clock.advance(100ms);
  // Writes the pending step at once. The next edit comes 100 ms after the first with the same key,
  // well inside the window, and must still start a new step, because the written row would no
  // longer match a step that grew.
  commit_history(*editor);  // an end of the editing context
  EXPECT_TRUE(apply_edit(*editor, exposure(0.8f)).pushed);
  clock.advance(1s);
  commit_history(*editor);
  EXPECT_EQ(history_rows(ids[0]), 2);
}

TEST_F(EditTest, HistoryRowsOnlyForEditStepsThatChangedSettings) {
  switch_workspace(*editor, Workspace::Edit);
  // Three rating steps are made in the Edit workspace, and leaving it settles what is pending. A
  // rating is not part of the settings, so no row is written for them.
  for (int i = 0; i < 3; ++i) {
    set_rating(*editor, static_cast<std::uint8_t>(i + 1));
    clock.advance(100ms);
  }
  switch_workspace(*editor, Workspace::Library);
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 0) << "ratings write no history";

  rotate_photos(*editor, 1);  // Library: undoable, never in history
  switch_workspace(*editor, Workspace::Edit);
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 0);

  select({ids[0], ids[1], ids[2], ids[3], ids[4]});
  // One step over five photos gives five rows, one for each photo, all with the step's label.
  rotate_photos(*editor, 1);
  set_rating(*editor, 2);  // the next step writes the rotation's rows
  EXPECT_EQ(rows("SELECT count(*) FROM history WHERE label = 'Turn right'"), 5);
}

TEST_F(EditTest, TheUndoStackHoldsTwoHundredStepsAndRemovalsAreNotTrimmed) {
  // Alternates between 2 and 1 so that each call changes the photo and pushes a step. That makes
  // 201 pushes, one more than the stack holds, and one step has to go.
  for (int i = 0; i < 201; ++i) set_rating(*editor, static_cast<std::uint8_t>(i % 2 ? 1 : 2));
  EXPECT_EQ(lib().undo.size(), lib::UNDO_LIMIT);
  select({ids[5]});
  // Pushed onto the stack directly, past the code that trims it, which is how it grows to 205.
  for (int i = 0; i < 5; ++i) {
    lib().undo.push_back(lib::UndoStep{lib::UndoStep::Removal{{ids[5]}}, "Removal", std::nullopt, clock.monotonic});
  }
  EXPECT_EQ(lib().undo.size(), 205u);
  select({ids[0]});
  // The push makes 206 and a single step is dropped, giving 205. Trimming down to the limit would
  // leave 200 and lose the removals' room.
  set_rating(*editor, 5);
  EXPECT_EQ(lib().undo.size(), 205u) << "one push, one trim";
}

TEST_F(EditTest, TheShownPhotoTakesTheStoredSettings) {
  show(2);
  // Cleared so that the flag found set at the end must come from the edit.
  editor->shown->render_again = false;
  editor->shown->settings.exposure = 3.0f;  // a drag's live value, not stored
  // The shown photo is one of two targets. The flip is applied to its stored settings, and the
  // result replaces the live ones, so the unsaved exposure of 3.0 falls back to 0.0.
  select({ids[2], ids[3]});
  flip_photos(*editor);
  EXPECT_TRUE(editor->shown->settings.orientation.flip);
  EXPECT_EQ(editor->shown->settings.exposure, 0.0f);
  EXPECT_TRUE(editor->shown->render_again);
}

TEST_F(EditTest, SidecarsFollowThePreferenceAndFailuresAreReported) {
  set_rating(*editor, 2);
  EXPECT_TRUE(host->sidecar_calls.empty());
  host->prefs.sidecars = true;
  // Makes the host report two files as not written; that number has to appear in the message.
  host->sidecar_failures = 2;
  select({ids[0], ids[1]});
  set_rating(*editor, 3);
  // Both photos go to the host in one call, in the order of the targets.
  ASSERT_EQ(host->sidecar_calls.size(), 1u);
  EXPECT_EQ(host->sidecar_calls[0], (std::vector<std::int64_t>{ids[0], ids[1]}));
  ASSERT_FALSE(host->statuses.empty());
  EXPECT_EQ(host->last_status().text,
            "XMP files that could not be written: 2. Check that the photo folders can be written to.");
  EXPECT_TRUE(host->last_status().keep);
}

TEST_F(EditTest, AFailedSaveIsShownAndLeftOutOfTheStep) {
  // The refused photo is the middle one of three, so the test also shows that the loop goes on
  // after a failure.
  refuse_saves_of(ids[1]);
  select({ids[0], ids[1], ids[2]});
  ::testing::internal::CaptureStderr();
  EditOutcome outcome =
      apply_edit(*editor, EditRequest::for_targets("Stars: 5", [](std::int64_t, lib::PhotoMeta& m) { m.rating = 5; }));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[ERROR photo_app::library] could not save a change: "), std::string::npos) << log;
  // The outcome counts separately: three photos would have changed, two were stored. The step
  // holds just the stored two, so undo never touches a photo that kept its old state.
  EXPECT_EQ(outcome.changed, 3u);
  EXPECT_EQ(outcome.saved, 2u);
  ASSERT_EQ(lib().undo.size(), 1u);
  const auto& changes = std::get<lib::UndoStep::Edits>(top().kind).changes;
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].id, ids[0]);
  EXPECT_EQ(changes[1].id, ids[2]);
  ASSERT_FALSE(host->statuses.empty());
  EXPECT_EQ(host->last_status().text.rfind("Some changes could not be saved: ", 0), 0u) << host->last_status().text;
  EXPECT_TRUE(host->last_status().keep);
  EXPECT_EQ(lib().entries[0].rating, 5);
  EXPECT_EQ(lib().entries[1].rating, 0) << "the list shows what the catalog kept";
  EXPECT_EQ(lib().entries[2].rating, 5) << "the photo after the refused one was saved too";

  // Nothing stored: no step at all, the redo stack stays.
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(meta(ids[0]).rating, 0);
  EXPECT_EQ(meta(ids[2]).rating, 0);
  // The refused photo is now the sole target, so nothing at all is stored. The redo step left by
  // the undo above has to survive that.
  select({ids[1]});
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(apply_edit(*editor, EditRequest::for_targets("Stars: 1", [](std::int64_t, lib::PhotoMeta& m) {
                 m.rating = 1;
               })).stored());
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(lib().undo.empty());
  EXPECT_EQ(lib().redo.size(), 1u);
}

TEST_F(EditTest, SnapshotsAreNumberedVersions) {
  take_snapshot(*editor);
  EXPECT_TRUE(host->statuses.empty()) << "nothing shown: nothing kept";
  show(0);
  // Set on the shown record and not saved, so a snapshot with 1.25 can't have come from the
  // catalog.
  editor->shown->settings.exposure = 1.25f;
  // The number in the name grows with the versions kept, and the status names the last one.
  for (int i = 0; i < 3; ++i) take_snapshot(*editor);
  auto snapshots = lib::load_snapshots(lib().catalog, ids[0]);
  ASSERT_TRUE(snapshots.ok());
  ASSERT_EQ(snapshots->size(), 3u);
  EXPECT_EQ((*snapshots)[0].name, "Version 1");
  EXPECT_EQ((*snapshots)[2].name, "Version 3");
  EXPECT_EQ((*snapshots)[2].settings.exposure, 1.25f) << "what the user sees";
  EXPECT_EQ((*snapshots)[0].at, clock.wall_seconds);
  EXPECT_EQ(host->last_status().text, "Kept: Version 3");
  EXPECT_FALSE(host->last_status().keep);
  EXPECT_EQ(editor->left_panel_tab, LeftPanelTab::Versions);
  EXPECT_TRUE(lib().undo.empty()) << "a snapshot is not an edit";
}

TEST_F(EditTest, AutoToneResultsAreOneStep) {
  host->prefs.sidecars = true;
  settings::Settings toned = settings::default_settings();
  toned.exposure = 0.75f;
  // The second result equals what photo 1 already has, so three results make a step with two
  // changes and one sidecar call.
  apply_auto_tone_results(*editor, {{ids[0], toned}, {ids[1], settings::default_settings()}, {ids[2], toned}}, "Auto");
  ASSERT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(top().label, "Auto");
  EXPECT_EQ(changes_in(top()), 2u) << "a photo whose settings already match stays out";
  EXPECT_EQ(meta(ids[2]).settings.exposure, 0.75f);
  EXPECT_EQ(host->sidecar_calls.size(), 1u);
  EXPECT_EQ(host->skills, std::vector<std::string>{"auto"});
  // The same result a second time changes nothing: no step and no further note of the skill.
  apply_auto_tone_results(*editor, {{ids[0], toned}}, "Auto");
  EXPECT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(host->skills.size(), 1u);
}

TEST_F(EditTest, AutoToneResultsKeepEditsMadeWhileThePhotosWereMeasured) {
  // Measured from the defaults; meanwhile the photo was cropped and warmed.
  settings::Settings measured = settings::default_settings();
  measured.exposure = 0.5f;
  measured.shadows = 20.0f;
  measured.vibrance = 12.0f;
  show(0);
  apply_edit(*editor, EditRequest::for_shown("Crop", std::nullopt, [](std::int64_t, lib::PhotoMeta& m) {
               m.settings.crop.left = 0.2f;
               m.settings.temperature = 30.0f;
               m.settings.vibrance = 40.0f;
             }));
  // The result is merged into the settings as they are now, not written over them. Exposure and
  // shadows are taken over, crop and temperature stay, and the measured vibrance of 12 gives way
  // to the 40 set meanwhile.
  apply_auto_tone_results(*editor, {{ids[0], measured}}, "Auto");
  const settings::Settings stored = meta(ids[0]).settings;
  EXPECT_EQ(stored.exposure, 0.5f);
  EXPECT_EQ(stored.shadows, 20.0f);
  EXPECT_EQ(stored.crop.left, 0.2f) << "the crop made meanwhile stays";
  EXPECT_EQ(stored.temperature, 30.0f);
  EXPECT_EQ(stored.vibrance, 40.0f) << "a vibrance of the photo's own stays";
  EXPECT_EQ(editor->shown->settings.exposure, 0.5f) << "the shown photo shows what was stored";
  EXPECT_EQ(editor->shown->settings.crop.left, 0.2f);
  EXPECT_TRUE(editor->shown->render_again);
}

TEST_F(EditTest, EditedAtTakesTheWallClock) {
  // The exposure request acts on the shown photo, so one has to be shown first.
  show(0);
  clock.wall_seconds = 1800000000;
  apply_edit(*editor, exposure(0.5f));
  EXPECT_EQ(scalar("SELECT edited_at FROM photos WHERE id = " + std::to_string(ids[0])), "1800000000");
  EXPECT_TRUE(lib().entries[0].edited);
}

}  // namespace
}  // namespace photo_app::editor

namespace photo_app::editor {
namespace {

namespace lib = photo_app::library;

// A dark 24-bit BMP of a soft gradient: auto tone brightens it.
void write_dark_bmp(const std::filesystem::path& path, int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16, a
  // width of 64 needs 192 and takes just that.
  const int row = (width * 3 + 3) / 4 * 4;
  // The two headers take 14 + 40 = 54 bytes. At 64 by 48 the pixels take 192 * 48 = 9216 bytes and
  // the file 9270.
  const std::uint32_t data = static_cast<std::uint32_t>(row * height), size = 54 + data;
  std::string bytes(size, '\0');
  // BMP numbers are little-endian: 9270 is 0x2436 and is stored as 36 24 00 00.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  // A positive height means the bottom row comes first. The gradient runs from left to right
  // alone, so the row order makes no difference here.
  put32(22, static_cast<std::uint32_t>(height));
  bytes[26] = 1;
  bytes[28] = 24;
  put32(34, data);
  // At a width of 64 the three channels run from 10, 13, 16 on the left to 49, 52, 55 on the
  // right, so the whole picture stays in the dark end of 0 to 255.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) bytes[54 + y * row + x * 3 + c] = static_cast<char>(10 + (x * 40) / width + c * 3);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Two photos with real files behind them, a.bmp and b.bmp, because measuring needs pixels to read.
// The size given to the catalog matches the files.
class AutoToneTest : public testing::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host->prefs.sort = shell::settings::SortOrder::Name;
    ids = add_photos(package(), 2, [&](int i, lib::NewPhoto& p) {
      p.path = (dir.path() / "photos" / (std::string(1, char('a' + i)) + ".bmp")).string();
      p.width = 64;
      p.height = 48;
      write_dark_bmp(p.path, 64, 48);
    });
    open(package());
  }
  std::vector<std::int64_t> ids;
};

TEST_F(AutoToneTest, TheTargetsAreMeasuredInTheBackground) {
  select({ids[0], ids[1]});
  apply_auto_tone(*editor);
  EXPECT_TRUE(lib().undo.empty()) << "nothing changes before the work ends";
  // Results come in through the event loop, so it has to turn; the wait ends as soon as the step
  // is there. Both photos land in one step.
  ASSERT_TRUE(testing::run_events_until([&] { return !lib().undo.empty(); }));
  EXPECT_EQ(top().label, "Auto");
  EXPECT_EQ(std::get<lib::UndoStep::Edits>(top().kind).changes.size(), 2u);
  EXPECT_GT(meta(ids[0]).settings.exposure, 0.0f);
  EXPECT_EQ(host->skills, std::vector<std::string>{"auto"});
}

TEST_F(AutoToneTest, ResultsForALibraryClosedMeanwhileAreDropped) {
  // Keeps the work from finishing inside the call, so the library can be replaced before any
  // result is applied.
  host->background_inline = false;
  apply_auto_tone(*editor);
  editor->library_replaced();  // as if another library had been opened
  // The condition is never true, so events run for the full 300 ms and a late result gets its
  // chance to arrive and fail the test.
  testing::run_events_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(lib().undo.empty());
}

TEST_F(AutoToneTest, TheShownPreviewIsMeasuredAtOnceInTheEditWorkspace) {
  switch_workspace(*editor, Workspace::Edit);
  auto picture = std::make_shared<imaging::FloatImage>(32, 24);
  // Pixels are linear light: 20 / 255 is 0.078, which the sRGB curve turns into about 0.007.
  std::fill(picture->pixels.begin(), picture->pixels.end(), 0.007f);  // dark, as 8-bit 20 reads
  editor->shown->preview = PreviewImage{picture, 64, 48};
  apply_auto_tone(*editor);
  // No events were run since the call, so the step must have been made before it returned.
  ASSERT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(top().label, "Auto");
  EXPECT_TRUE(top().pending);
  EXPECT_GT(editor->shown->settings.exposure, 0.0f);
}

}  // namespace
}  // namespace photo_app::editor
