/*
 * Checks the mask, crop and spot commands by running them on an editor with a real library and
 * reading back what was stored. A test first stores its masks or spots through an ordinary edit,
 * then runs a command and compares the stored settings, the top undo step and the selection in the
 * shown photo. Masks are addressed by id but spots by position, which is why deleting a spot
 * shifts the ones after it. The clock is moved by hand, since the time between two changes decides
 * whether they share an undo step.
 */
#include "photo_app/editor/commands/mask_commands.h"

#include "photo_app/editor/commands/crop_spot_commands.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/undo_redo.h"

namespace photo_app::editor::commands {
namespace {

using namespace std::chrono_literals;
namespace lib = photo_app::library;
using settings::Mask;
using settings::Settings;

// The name follows the id, so a copy that keeps its source's name can be told from one named after
// its new id.
Mask mask_with(std::uint32_t id, settings::Area area = settings::Area::Radial{}) {
  Mask mask;
  mask.id = id;
  mask.name = "Mask " + std::to_string(id);
  mask.area = std::move(area);
  return mask;
}

TEST(NewMaskIds, OneAboveEveryIdInUse) {
  EXPECT_EQ(new_mask_id({}, {}), 1u);
  const std::vector<Mask> working{mask_with(1), mask_with(2)};
  const std::vector<Mask> stored{mask_with(1), mask_with(7)};
  EXPECT_EQ(new_mask_id(working, {}), 3u);
  EXPECT_EQ(new_mask_id(working, stored), 8u) << "a stored id is never repeated";
  // One above UINT32_MAX would wrap to 0. With 1, 2 and the largest id taken, the answer is 3, the
  // lowest id that neither list uses.
  const std::vector<Mask> top{mask_with(UINT32_MAX), mask_with(1)};
  const std::vector<Mask> two{mask_with(2)};
  EXPECT_EQ(new_mask_id(top, two), 3u) << "no wrap to 0 past the largest id";
}

class MaskSpotTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ids = open_photos(2);
  }
  // Stores the masks and spots for the first photo and shows it in Edit.
  void start_with(std::vector<Mask> masks, std::vector<settings::Spot> spots = {}) {
    // The photo must be shown first, because the edit request below is made for the shown photo.
    // That edit leaves an undo step of its own, so tests that count steps take their starting
    // count after this call.
    show_in_edit(ids[0]);
    apply_edit(*editor, EditRequest::for_shown("Start", std::nullopt, [&](std::int64_t, lib::PhotoMeta& m) {
                 m.settings.masks = masks;
                 m.settings.spots = spots;
               }));
    // Sets the command under test apart in time from the starting edit.
    clock.advance(1s);
  }
  Settings stored() { return meta(ids[0]).settings; }
  std::vector<std::int64_t> ids;
};

TEST_F(MaskSpotTest, AnExposureDragOfAMaskIsOneStepInStops) {
  start_with({mask_with(1)});
  const std::size_t before = lib().undo.size();
  // Twenty values, each 100 ms after the last, span 1.9 seconds and still make one step: a long
  // drag stays whole as long as its changes follow closely.
  for (int value = 2; value <= 40; value += 2) {
    local_slider(*editor, 1, "l-exposure", value);
    clock.advance(100ms);
  }
  ASSERT_EQ(lib().undo.size(), before + 1);
  EXPECT_EQ(top().label, "Mask");
  EXPECT_EQ(top().merge_key, "mask-l-exposure");
  EXPECT_EQ(stored().masks[0].adjust.exposure, 2.0f) << "40 on the slider is two stops";
  local_slider(*editor, 1, "l-contrast", 30);
  EXPECT_EQ(lib().undo.size(), before + 2) << "another slider, another step";
  EXPECT_EQ(stored().masks[0].adjust.contrast, 30);
  // An unknown slider key is ignored and records no step.
  local_slider(*editor, 1, "l-nothing", 30);
  EXPECT_EQ(lib().undo.size(), before + 2);
}

TEST_F(MaskSpotTest, TheLocalSlidersAreTheThirteenOfTheMaskInOrder) {
  std::vector<std::string_view> keys;
  for (const LocalSlider& slider : local_sliders()) keys.push_back(slider.key);
  EXPECT_EQ(keys, (std::vector<std::string_view>{"l-exposure", "l-contrast", "l-highlights", "l-shadows", "l-whites",
                                                  "l-blacks", "l-temperature", "l-tint", "l-saturation", "l-texture",
                                                  "l-clarity", "l-dehaze", "l-sharpness"}));
  start_with({mask_with(1)});
  for (const LocalSlider& slider : local_sliders()) {
    // The field is a pointer to member, so one loop can read the stored value of each slider. The
    // stored value is the slider position over its scale; exposure turns 40 into 2.0, a scale of
    // 20.
    local_slider(*editor, 1, slider.key, 40);
    clock.advance(1s);
    EXPECT_EQ(stored().masks[0].adjust.*slider.field, 40 / slider.scale) << slider.key;
  }
}

TEST_F(MaskSpotTest, SoftnessOnlyForCirclesAmountForAll) {
  start_with({mask_with(1), mask_with(2, settings::Area::Linear{0, 0, 1, 1})});
  const std::size_t before = lib().undo.size();
  // The first argument after the editor is a mask id, not a position: id 2 is the linear mask at
  // index 1.
  mask_feather(*editor, 2, 80);
  EXPECT_EQ(lib().undo.size(), before) << "a gradient keeps its softness";
  mask_feather(*editor, 1, 80);
  EXPECT_EQ(stored().masks[0].area.get<settings::Area::Radial>()->feather, 80);
  mask_amount(*editor, 2, 40);
  EXPECT_EQ(stored().masks[1].amount, 40);
  toggle_mask_invert(*editor, 2);
  EXPECT_TRUE(stored().masks[1].invert);
  mask_amount(*editor, 9, 40);  // a mask gone since the panel was drawn
  // The invert step is still on top, so the amount for the missing id 9 recorded nothing.
  EXPECT_EQ(top().merge_key, "mask-invert");
}

TEST_F(MaskSpotTest, TwoQuickClicksOnAnEyeAreOneStepThatChangesNothing) {
  start_with({mask_with(1), mask_with(2)});
  const std::size_t before = lib().undo.size();
  toggle_mask_visible(*editor, 1);
  clock.advance(200ms);
  toggle_mask_visible(*editor, 1);
  ASSERT_EQ(lib().undo.size(), before + 1);
  // The merged step keeps the state before the first click and the state after the second. The
  // flag flips and flips back, so both sides agree, yet the step stays in the undo list.
  const auto& change = std::get<lib::UndoStep::Edits>(top().kind).changes.at(0);
  EXPECT_EQ(change.before.settings.masks[0].visible, change.after.settings.masks[0].visible);
}

TEST_F(MaskSpotTest, DuplicatingAMaskSelectsTheCopy) {
  start_with({mask_with(1)});
  duplicate_mask(*editor, 1);
  ASSERT_EQ(stored().masks.size(), 2u);
  EXPECT_EQ(stored().masks[1].id, 2u);
  EXPECT_EQ(stored().masks[1].name, "Mask 1");
  EXPECT_EQ(top().label, "Mask duplicated");
  EXPECT_EQ(editor->shown->selected_mask, 2u);
}

TEST_F(MaskSpotTest, ADuplicateNeverTakesAStoredId) {
  start_with({mask_with(1), mask_with(5)});
  // Only the working copy loses mask 5; the library still has it. Going by the working list alone
  // would give the new mask id 2. The three masks at the end show that the copy is added to the
  // stored list, so the lag drops nothing.
  editor->shown->settings.masks = {mask_with(1)};  // the working settings lag behind
  duplicate_mask(*editor, 1);
  ASSERT_EQ(stored().masks.size(), 3u);
  EXPECT_EQ(stored().masks[2].id, 6u);
}

TEST_F(MaskSpotTest, ThirtyTwoMasksTakeNoDuplicate) {
  std::vector<Mask> full;
  for (std::uint32_t id = 1; id <= 32; ++id) full.push_back(mask_with(id));
  start_with(full);
  const std::size_t before = lib().undo.size();
  // A copy would be the 33rd mask, so the stored list stays as it is and no undo step appears.
  duplicate_mask(*editor, 1);
  EXPECT_EQ(lib().undo.size(), before);
  EXPECT_EQ(editor->shown->selected_mask, 33u) << "the panel then shows no mask";
}

TEST_F(MaskSpotTest, DeletingAMaskIsUndone) {
  start_with({mask_with(1), mask_with(2)});
  // The mask to be deleted is also the selected one, so the selection has to be cleared with it or
  // it would name a mask that no longer exists.
  editor->shown->selected_mask = 1;
  delete_mask(*editor, 1);
  EXPECT_EQ(stored().masks.size(), 1u);
  EXPECT_EQ(top().label, "Mask deleted");
  EXPECT_FALSE(editor->shown->selected_mask);
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(stored().masks.size(), 2u);
}

TEST_F(MaskSpotTest, MaskCommandsEndThePendingLook) {
  start_with({mask_with(1)});
  // An empty look is enough here, since what counts is that the optional holds a value before the
  // command and none after it.
  editor->applied_look = AppliedLook{};
  toggle_mask_invert(*editor, 1);
  EXPECT_FALSE(editor->applied_look);
}

TEST_F(MaskSpotTest, ResettingTheCropKeepsTurnsAndMirror) {
  show_in_edit(ids[0]);
  reset_crop(*editor);
  EXPECT_TRUE(lib().undo.empty()) << "an uncropped photo records nothing";
  apply_edit(*editor, EditRequest::for_shown("Start", std::nullopt, [](std::int64_t, lib::PhotoMeta& m) {
               m.settings.crop = settings::Crop{0.1f, 0.2f, 0.9f, 0.8f, 3.0f};
               m.settings.orientation = settings::Orientation{1, true};
             }));
  clock.advance(1s);
  // Only the crop returns to its default, all five values of it; the orientation set in the same
  // edit must survive.
  reset_crop(*editor);
  EXPECT_EQ(stored().crop, settings::Crop{});
  EXPECT_EQ(stored().orientation, (settings::Orientation{1, true}));
  EXPECT_EQ(top().label, "Crop");
  EXPECT_EQ(top().merge_key, "crop-reset");
}

TEST_F(MaskSpotTest, SpotsChangeByTheChosenIndex) {
  const settings::Spot heal{0.1f, 0.1f, 0.02f, 0.2f, 0.1f, settings::SpotMode::Heal, 50, 100};
  settings::Spot clone = heal;
  clone.mode = settings::SpotMode::Clone;
  settings::Spot eye = heal;
  eye.mode = settings::SpotMode::RedEye;
  start_with({}, {heal, clone, eye});
  spot_feather(*editor, 1, 20);
  spot_opacity(*editor, 1, 60);
  EXPECT_EQ(stored().spots[1].feather, 20);
  EXPECT_EQ(stored().spots[1].opacity, 60);
  EXPECT_EQ(top().label, "Spot fix changed");
  const std::size_t steps = lib().undo.size();
  // With three spots, index 5 is past the end, and no index means no spot is chosen. Both leave
  // the undo list alone.
  spot_feather(*editor, 5, 20);
  spot_feather(*editor, std::nullopt, 20);
  EXPECT_EQ(lib().undo.size(), steps);

  editor->shown->selected_spot = 1;
  // Removing index 1 moves the red-eye spot from index 2 to 1. A selection kept at 1 would then
  // silently point at that other spot, so it is cleared.
  delete_spot(*editor, 1);
  ASSERT_EQ(stored().spots.size(), 2u);
  EXPECT_EQ(stored().spots[0].mode, settings::SpotMode::Heal);
  EXPECT_EQ(stored().spots[1].mode, settings::SpotMode::RedEye) << "the third moved up";
  EXPECT_FALSE(editor->shown->selected_spot);
  EXPECT_EQ(top().label, "Spot fix deleted");

  remove_spots(*editor);
  EXPECT_TRUE(stored().spots.empty()) << "red-eye fixes too";
  EXPECT_EQ(top().label, "All spot fixes removed");
}

}  // namespace
}  // namespace photo_app::editor::commands
