/*
 * Checks how edits travel between photos: copy and paste, matching a selection to the current
 * photo, taking them from the previous photo, and saving them as a look. Copying, matching and
 * saving a look take two steps: the action opens a sheet for choosing groups, and groups_sheet_ok
 * then does the work with the chosen groups. The tests call that second step themselves. Copied
 * edits and looks live in editor->store between the steps, while results are read back from the
 * catalog.
 */
#include "photo_app/editor/commands/settings_transfer.h"

#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/undo_redo.h"

namespace photo_app::editor::commands {
namespace {

using namespace std::chrono_literals;
namespace lib = photo_app::library;
using settings::SettingsGroup;

class SettingsTransferTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    commands->prefs.sort = shell::settings::SortOrder::Name;
    ids = open_photos(4);
  }
  // Writes past the editor, so no undo step or message arises and the counts in the tests stay
  // those of the commands. The JSON sits between single quotes in the SQL and must contain none
  // itself.
  void store_settings(std::int64_t id, const std::string& json) {
    lib::testing::exec(db(), "UPDATE photos SET settings = '" + json + "' WHERE id = " + std::to_string(id));
  }
  settings::Settings stored(std::int64_t id) { return meta(id).settings; }
  // Needs at least one open sheet, and std::get throws if the newest is of another kind, so tests
  // assert the sheet count first.
  const GroupsSheet& groups_sheet() { return std::get<GroupsSheet>(commands->sheets.back().sheet); }
  std::vector<std::int64_t> ids;
};

TEST_F(SettingsTransferTest, TheDefaultChoiceLeavesCropMasksAndSpots) {
  const auto groups = default_copy_groups();
  ASSERT_EQ(groups.size(), 11u);
  EXPECT_EQ(groups.front(), SettingsGroup::WhiteBalance);
  EXPECT_EQ(groups.back(), SettingsGroup::Calibration);
}

TEST_F(SettingsTransferTest, CopyThenPasteKeepsTheTargetsCropMasksAndSpots) {
  store_settings(ids[0], R"({"exposure":1.25,"temperature":20,"crop":{"left":0.3,"top":0,"right":1,"bottom":1,"angle":0}})");
  // The target differs from the source in what must stay: its crop starts at 0.1 against 0.3, and
  // it has one spot where the source lists none. A paste that took these groups along would change
  // both.
  store_settings(ids[1], R"({"crop":{"left":0.1,"top":0.1,"right":0.9,"bottom":0.9,"angle":2},"spots":[{"x":0.5,"y":0.5,"radius":0.02,"source_x":0.6,"source_y":0.5,"mode":"heal","feather":50,"opacity":100}]})");
  select({ids[0]});
  run_photo_action(*editor, ActionValue::plain(PhotoAction::CopySettings));
  ASSERT_EQ(commands->sheets.size(), 1u);
  EXPECT_EQ(commands->sheets[0].width, 480);
  EXPECT_EQ(groups_sheet().purpose, GroupsPurpose::Copy);
  EXPECT_EQ(groups_sheet().groups, default_copy_groups());
  EXPECT_FALSE(groups_sheet().name_heading);

  groups_sheet_ok(*editor, GroupsPurpose::Copy, default_copy_groups(), "");
  EXPECT_EQ(status(), "Edits copied.");
  ASSERT_TRUE(editor->store.copied);
  // A new StoreFile reads from the data folder, so this sees what was saved and not the editor's
  // copy in memory.
  store::StoreFile file{data_dir};
  EXPECT_TRUE(store::load_store(file).copied) << "photo.json saved at once";

  select({ids[1]});
  run_photo_action(*editor, ActionValue::plain(PhotoAction::PasteSettings));
  EXPECT_EQ(status(), "Edits pasted.");
  EXPECT_EQ(top().label, "Pasted edits");
  const auto pasted = stored(ids[1]);
  EXPECT_EQ(pasted.exposure, 1.25f);
  EXPECT_EQ(pasted.temperature, 20);
  EXPECT_EQ(pasted.crop.left, 0.1f) << "the crop stays the target's";
  EXPECT_EQ(pasted.spots.size(), 1u);

  // Counted before the second paste, because status() alone could not tell an old message from a
  // repeated one.
  const std::size_t messages = commands->statuses.size();
  run_photo_action(*editor, ActionValue::plain(PhotoAction::PasteSettings));
  EXPECT_EQ(lib().undo.size(), 1u) << "the values are there already: no step";
  EXPECT_EQ(commands->statuses.size(), messages) << "and no message";
}

TEST_F(SettingsTransferTest, PastingWithNothingCopiedSaysSoEvenWithoutALibrary) {
  select({ids[0]});
  paste_settings(*editor);
  EXPECT_EQ(status(), "Copy edits from a photo first.");
  EXPECT_TRUE(lib().undo.empty());
}

TEST_F(SettingsTransferTest, UndoAfterPasteRestoresEveryPhotoAtOnce) {
  // Fills the store directly, without the sheet. The exposure of 2 differs from the default 0, so
  // both the paste and its undo are visible.
  editor->store.copied = store::CopiedSettings{settings::default_settings(), default_copy_groups()};
  editor->store.copied->settings.exposure = 2;
  select({ids[0], ids[1], ids[2]});
  paste_settings(*editor);
  // Three photos change in one paste, but they share a single step, so one undo is enough for all
  // of them.
  ASSERT_EQ(lib().undo.size(), 1u);
  undo_redo(*editor, UndoDirection::Undo);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stored(ids[i]).exposure, 0) << i;
}

TEST_F(SettingsTransferTest, SyncGivesTheCurrentPhotosEditsToTheOthers) {
  // With one photo selected there is nobody to give edits to, so the command ends with a hint
  // before any sheet opens.
  select({ids[0]});
  sync_settings_action(*editor);
  EXPECT_EQ(status(), "Select two or more photos first; the one you are on gives its edits to the others.");
  EXPECT_TRUE(commands->sheets.empty());

  store_settings(ids[2], R"({"exposure":0.5})");
  select({ids[0], ids[1], ids[2]});  // the current photo is the last
  sync_settings_action(*editor);
  ASSERT_EQ(commands->sheets.size(), 1u);
  EXPECT_EQ(groups_sheet().purpose, GroupsPurpose::Match);
  groups_sheet_ok(*editor, GroupsPurpose::Match, {SettingsGroup::Tone}, "");
  // The 2 counts the photos that received edits, not the three selected: the current one is the
  // giver.
  EXPECT_EQ(status(), "Edits given to other photos: 2");
  EXPECT_EQ(top().label, "Matched edits");
  EXPECT_EQ(stored(ids[0]).exposure, 0.5f);
  EXPECT_EQ(stored(ids[1]).exposure, 0.5f);

  const std::size_t steps = lib().undo.size(), messages = commands->statuses.size();
  // Repeats the same match. With no value left to change, neither a step nor a message may be
  // added.
  groups_sheet_ok(*editor, GroupsPurpose::Match, {SettingsGroup::Tone}, "");
  EXPECT_EQ(lib().undo.size(), steps) << "both match already";
  EXPECT_EQ(commands->statuses.size(), messages);
}

TEST_F(SettingsTransferTest, PastePreviousTakesTheEntryBeforeTheCurrentOne) {
  store_settings(ids[0], R"({"exposure":0.75,"crop":{"left":0.4,"top":0,"right":1,"bottom":1,"angle":0}})");
  select({ids[0]});
  paste_previous(*editor);
  EXPECT_TRUE(lib().undo.empty()) << "the first photo of the list has none before it";
  // The list is sorted by name, so the entry before ids[1] is ids[0], whose exposure and crop were
  // stored above.
  select({ids[1]});
  run_photo_action(*editor, ActionValue::plain(PhotoAction::PastePrevious));
  EXPECT_EQ(stored(ids[1]).exposure, 0.75f);
  EXPECT_EQ(stored(ids[1]).crop.left, 0.0f) << "groups 0 to 10 only";
  EXPECT_EQ(top().label, "Edits of the previous photo");
  EXPECT_EQ(status(), "Edits pasted.");
}

TEST_F(SettingsTransferTest, SavingLooksKeepsTheNewest200) {
  select({ids[0]});
  // A selected photo is not enough here; the sheet opens only once a photo is shown in Edit.
  open_look_name_sheet(*editor);
  EXPECT_TRUE(commands->sheets.empty()) << "no shown photo";
  show_in_edit(ids[0]);
  run_photo_action(*editor, ActionValue::plain(PhotoAction::SaveLook));
  ASSERT_EQ(commands->sheets.size(), 1u);
  EXPECT_EQ(groups_sheet().purpose, GroupsPurpose::SaveLook);
  EXPECT_EQ(groups_sheet().name_heading, "Name of the look");

  // The store is filled to its limit of 200, "Look 0" to "Look 199". Saving "Bright" would make
  // 201, so "Look 0" drops off the front.
  for (int i = 0; i < 200; ++i) editor->store.looks.push_back({"Look " + std::to_string(i), {}, {}});
  // Changed only in the shown photo and not in the catalog, so a look built from the stored record
  // would miss the exposure of 1.
  editor->shown->settings.exposure = 1;
  groups_sheet_ok(*editor, GroupsPurpose::SaveLook, {SettingsGroup::Tone}, "Bright");
  ASSERT_EQ(editor->store.looks.size(), 200u);
  EXPECT_EQ(editor->store.looks.front().name, "Look 1") << "the oldest went";
  EXPECT_EQ(editor->store.looks.back().name, "Bright");
  EXPECT_EQ(editor->store.looks.back().settings.exposure, 1) << "the working settings";
  EXPECT_EQ(status(), "Look saved: Bright");
}

}  // namespace
}  // namespace photo_app::editor::commands
