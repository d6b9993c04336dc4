// adjust and crop_straighten, and the window step every changing tool shares:
// one undo step of its own, what it stores, its answers and its approval.

#include <gtest/gtest.h>

#include <string>

#include "photo_app/ai/adjust_tool.h"
#include "photo_app/ai/tests/ai_fixture.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/save.h"
#include "photo_app/settings/settings.h"

namespace photo_app::ai::testing {
namespace {

using settings::WhiteBalance;

// Adds to the AI fixture short ways to adjust one photo, read back its settings and make its saves
// fail.
class EditToolTest : public AiTest {
 protected:
  // fields is a piece of JSON placed after the ids: "exposure": 1 for photo 5 gives {"ids": [5],
  // "exposure": 1}. It must not be empty, or the comma before it makes the text invalid.
  std::string adjust_one(TripPhoto photo, const std::string& fields) {
    return change("adjust", "{\"ids\": [" + std::to_string(id(photo)) + "], " + fields + "}");
  }
  settings::Settings settings_of(TripPhoto photo) { return meta(id(photo)).settings; }
  // Makes the catalog refuse every save of this photo.
  void refuse_saves(TripPhoto photo) {
    // A TEMP trigger exists just for the connection that made it, so db() has to be the one the
    // saves go through. ABORT undoes the refused update and other photos still save. A failed
    // assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(db().exec("CREATE TEMP TRIGGER refuse_" + std::to_string(id(photo)) +
                          " BEFORE UPDATE ON photos WHEN OLD.id = " + std::to_string(id(photo)) +
                          " BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .ok());
  }
};

TEST_F(EditToolTest, AmountsAreAddedAndValuesSetThenBroughtIntoRange) {
  struct Case {
    TripPhoto photo;
    const char* fields;
    // A pointer to member lets one loop check a different setting in each case.
    float settings::Settings::*field;
    float expected;
  };
  // The order matters, as each case starts from what the one before left. kBrighter starts at
  // exposure 1: adding 1 gives 2, adding 6 gives 8, which is held at 5, and the set then replaces
  // that with -3. The saturation amount of -200 is accepted and its result is held at -100.
  const Case cases[] = {
      {kBrighter, R"("exposure": 1)", &settings::Settings::exposure, 2},
      {kBrighter, R"("exposure": 6)", &settings::Settings::exposure, 5},
      {kBrighter, R"("mode": "set", "exposure": -3)", &settings::Settings::exposure, -3},
      {kSunset, R"("mode": "set", "contrast": 100)", &settings::Settings::contrast, 100},
      {kSunset, R"("saturation": -200)", &settings::Settings::saturation, -100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(adjust_one(c.photo, c.fields), "Changed 1 photo(s).") << c.fields;
    EXPECT_EQ(settings_of(c.photo).*(c.field), c.expected) << c.fields;
  }
  EXPECT_EQ(adjust_one(kSunset, R"("mode": "set", "sharpen": -20, "grain": -40, "vignette": -40)"),
            "Changed 1 photo(s).");
  // Sharpening and grain have 0 as their lowest value, so the negative values end there, while the
  // vignette keeps its sign.
  EXPECT_EQ(settings_of(kSunset).detail.sharpen, 0);
  EXPECT_EQ(settings_of(kSunset).effects.grain, 0);
  EXPECT_EQ(settings_of(kSunset).effects.vignette, -40);
  EXPECT_EQ(adjust_one(kSunset, R"("sharpen": 300, "noise_reduction": 30, "black_white": true)"),
            "Changed 1 photo(s).");
  // Starting from the 0 left above, adding 300 is held at the top value of 150.
  EXPECT_EQ(settings_of(kSunset).detail.sharpen, 150);
  EXPECT_EQ(settings_of(kSunset).detail.noise, 30);
  EXPECT_TRUE(settings_of(kSunset).black_white);
}

// A set value is checked against the setting's own span and an added amount against twice that
// span: 5 and 10 for exposure, 150 and 300 for sharpening. An amount of 10 is just enough to go
// from -5 to 5.
TEST_F(EditToolTest, RefusedValuesAndModes) {
  const std::string ids = "\"ids\": " + ids_json({kSunset}) + ", ";
  // 1e39 is larger than a float can hold and still gets the ordinary range message. The mode is
  // matched with its letter case, and an empty mode is refused instead of meaning add. A mode
  // alone, or a null value, names no setting.
  const std::pair<const char*, const char*> cases[] = {
      {R"("mode": "set", "exposure": 6)", "exposure must be a number from -5 to 5."},
      {R"("exposure": 1e39)", "exposure must be a number from -10 to 10."},
      {R"("exposure": 10.5)", "exposure must be a number from -10 to 10."},
      {R"("sharpen": 301)", "sharpen must be a number from -300 to 300."},
      {R"("mode": "set", "sharpen": 150.5)", "sharpen must be a number from -150 to 150."},
      {R"("mode": "set", "tint": -100.01)", "tint must be a number from -100 to 100."},
      {R"("mode": "Set", "exposure": 1)", "mode is add or set."},
      {R"("mode": "", "exposure": 1)", "mode is add or set."},
      {R"("mode": "set")", "Name at least one setting to change."},
      {R"("black_white": null)", "Name at least one setting to change."},
  };
  for (const auto& [fields, text] : cases)
    EXPECT_EQ(error("adjust", "{" + ids + fields + "}"), (ToolError{ToolErrorCode::invalid_arguments, text}))
        << fields;
  // The targets are resolved before the values are looked at.
  EXPECT_EQ(error("adjust", R"({"ids": [999999], "exposure": 99})"),
            (ToolError{ToolErrorCode::not_found, "No photo has id 999999. Call search_photos."}));
  // An id written as 1.0 is refused although its value is whole.
  EXPECT_EQ(error("adjust", R"({"exposure": 1, "ids": [1.0]})").code, ToolErrorCode::invalid_arguments);
  // Black and white alone is enough to count as a named setting.
  EXPECT_EQ(adjust_one(kSunset, R"("black_white": true)"), "Changed 1 photo(s).");
}

TEST_F(EditToolTest, WarmthStartsFromTheWhiteBalancePreset) {
  EXPECT_EQ(adjust_one(kDaylight, R"("temperature": 10)"), "Changed 1 photo(s).");
  settings::Settings s = settings_of(kDaylight);
  EXPECT_EQ(s.white_balance, WhiteBalance::Custom);
  // The preset's own warmth is 4, so adding 10 gives 14. Starting from 0 would have given 10 and
  // shifted the picture's colours.
  EXPECT_EQ(s.temperature, 14);
  EXPECT_EQ(s.tint, 0);
  // Custom keeps the pair it has; both given start from the preset once.
  EXPECT_EQ(adjust_one(kDaylight, R"("tint": 5)"), "Changed 1 photo(s).");
  EXPECT_EQ(settings_of(kDaylight).temperature, 14);
  EXPECT_EQ(settings_of(kDaylight).tint, 5);

  settings::Settings tungsten = settings::default_settings();
  tungsten.white_balance = WhiteBalance::Tungsten;
  EXPECT_EQ(white_balance_start(tungsten), (std::pair<float, float>{-45, 2}));
  // This part calls the change directly, without the tool or the catalog. From the Tungsten pair
  // (-45, 2), adding 5 to each gives (-40, 7). If the second value started from plain zero once
  // the balance had become custom, the tint would be 5.
  AdjustChange both;
  both.values[6] = 5;   // temperature
  both.values[7] = 5;   // tint
  apply_adjust_change(both, tungsten);
  EXPECT_EQ(tungsten.temperature, -40);
  EXPECT_EQ(tungsten.tint, 7);
  EXPECT_EQ(tungsten.white_balance, WhiteBalance::Custom);

  // Zero warmth still turns a preset into its own custom pair: a change.
  EXPECT_EQ(adjust_one(kSunset, R"("mode": "set", "temperature": 0)"), "Changed 1 photo(s).")
      << "as shot becomes custom (0, 0)";
  // The preset is saved straight to the catalog, because a warmth change made through the tool
  // leaves the balance custom.
  library::PhotoMeta shade = meta(id(kSunset));
  shade.settings.white_balance = WhiteBalance::Shade;
  ASSERT_TRUE(library::save_photo_meta(lib().catalog, id(kSunset), shade).ok());
  EXPECT_EQ(adjust_one(kSunset, R"("temperature": 0)"), "Changed 1 photo(s).");
  EXPECT_EQ(settings_of(kSunset).white_balance, WhiteBalance::Custom);
  // Adding 0 keeps the Shade pair (22, 6) and changes just the kind of balance, which is enough to
  // count as a change.
  EXPECT_EQ(settings_of(kSunset).temperature, 22);
  EXPECT_EQ(settings_of(kSunset).tint, 6);
  // The balance is custom by now, so the same call finds nothing to do.
  EXPECT_EQ(adjust_one(kSunset, R"("temperature": 0)"), "Nothing needed changing.");
}

// Follows the undo and redo lists through three calls and the undos between and after them.
// kSunset and kEvening start at exposure 0 and kBrighter at 1.
TEST_F(EditToolTest, OneUndoStepOfItsOwnForEveryPhotoOfTheCall) {
  const std::string three = ids_json({kSunset, kEvening, kBrighter});
  // The answer counts the photos of the call, including kBrighter, which already has the value.
  // The step's list below holds just the two that differ.
  EXPECT_EQ(change("adjust", "{\"ids\": " + three + ", \"mode\": \"set\", \"exposure\": 1}"), "Changed 3 photo(s).");
  // This must stop the test on failure, since the top step is read next.
  ASSERT_EQ(lib().undo.size(), 1u);
  const auto& edits = std::get<library::UndoStep::Edits>(top().kind);
  EXPECT_EQ(edits.changes.size(), 2u) << "the photo already at 1 stop needed no change";
  EXPECT_EQ(top().label, "Light and colour changes (AI)");
  // With no merge key, the step has nothing to be joined to a later one by.
  EXPECT_FALSE(top().merge_key);
  EXPECT_FALSE(top().pending) << "history rows only for a change made in Edit";
  EXPECT_TRUE(host->sidecar_calls.empty());
  EXPECT_TRUE(host->statuses.empty());

  // A second call right after is a step of its own, and clears what could be redone.
  editor::undo_redo(*editor, editor::UndoDirection::Undo);
  ASSERT_EQ(lib().redo.size(), 1u);
  // The same tool now runs with Edit as the workspace, which is what makes the step pending
  // further down.
  editor->workspace = editor::Workspace::Edit;
  EXPECT_EQ(change("adjust", "{\"ids\": " + three + ", \"exposure\": 0.5}"), "Changed 3 photo(s).");
  EXPECT_EQ(change("adjust", "{\"ids\": " + three + ", \"exposure\": 0.5}"), "Changed 3 photo(s).");
  // The undone step is gone from both lists, and two equal calls in a row stay two steps.
  EXPECT_EQ(lib().undo.size(), 2u);
  EXPECT_TRUE(lib().redo.empty());
  EXPECT_TRUE(top().pending);
  // Undo had put the photos back to 0 and 1, so two additions of 0.5 end at 1 and 2.
  EXPECT_EQ(settings_of(kSunset).exposure, 1);
  EXPECT_EQ(settings_of(kBrighter).exposure, 2);

  // Undo takes every photo of the call back at once.
  editor::undo_redo(*editor, editor::UndoDirection::Undo);
  // One undo takes back one call: 1 goes to 0.5 and 2 goes to 1.5. The second undo returns to the
  // starting values.
  EXPECT_EQ(settings_of(kSunset).exposure, 0.5);
  EXPECT_EQ(settings_of(kEvening).exposure, 0.5);
  EXPECT_EQ(settings_of(kBrighter).exposure, 1.5);
  editor::undo_redo(*editor, editor::UndoDirection::Undo);
  EXPECT_EQ(settings_of(kSunset).exposure, 0);
  EXPECT_EQ(settings_of(kEvening).exposure, 0);
  EXPECT_EQ(settings_of(kBrighter).exposure, 1);
}

// Covers calls with no effect and a photo named twice, where the answer, the stored step and the
// photo itself count differently.
TEST_F(EditToolTest, NothingToChangeLeavesNoStep) {
  EXPECT_EQ(change("adjust", "{\"ids\": " + ids_json({kSunset, kEvening}) + ", \"exposure\": 0, \"contrast\": 0}"),
            "Nothing needed changing.");
  EXPECT_TRUE(lib().undo.empty());
  // A repeated id is read twice before anything is written: the amount goes on once.
  EXPECT_EQ(change("adjust", "{\"ids\": " + ids_json({kBrighter, kBrighter}) + ", \"exposure\": 1}"),
            "Changed 2 photo(s).");
  // The exposure goes from 1 to 2, not to 3, although the answer above speaks of two photos.
  EXPECT_EQ(settings_of(kBrighter).exposure, 2);
  // The step keeps an entry for each mention. Both were read before the write, so undoing them
  // brings back 1 whichever is restored last.
  EXPECT_EQ(std::get<library::UndoStep::Edits>(top().kind).changes.size(), 2u);
  editor::undo_redo(*editor, editor::UndoDirection::Undo);
  EXPECT_EQ(settings_of(kBrighter).exposure, 1);
}

// With no ids in the arguments, the call works on the selected photos, and that choice is fixed
// before the user is asked.
TEST_F(EditToolTest, TheSelectionIsTakenWhenTheCallComes) {
  select({id(kHarbour), id(kCity)});
  PendingChange pending_change = pending("adjust", R"({"mode": "set", "clarity": 20})");
  // The question shows the plain label, while the undo step carries "(AI)" after it. It also names
  // the library the change belongs to.
  EXPECT_EQ(pending_change.preview, (ApprovalPreview{{"Photos: 2"}, {}, "Light and colour changes", "Trip", true}));
  // The selection moves on while the question is open. The change must still reach the two photos
  // counted in the preview.
  select({id(kSunset)});
  EXPECT_EQ(answer_text(allow(std::move(pending_change))), "Changed 2 photo(s).");
  EXPECT_EQ(settings_of(kHarbour).clarity, 20);
  EXPECT_EQ(settings_of(kCity).clarity, 20);
  EXPECT_EQ(settings_of(kSunset).clarity, 0);

  // One photo is selected now, and a single target gets no count line.
  EXPECT_EQ(pending("adjust", R"({"exposure": 1})").preview.summary, std::vector<std::string>{});
}

TEST_F(EditToolTest, TheShownPhotoTakesTheChangeAtOnce) {
  select({id(kSunset)});
  // The shown photo is set up by hand, and its id must match the adjusted photo for the change to
  // reach it.
  editor->shown = editor::ShownPhoto{};
  editor->shown->photo_id = id(kSunset);
  EXPECT_EQ(adjust_one(kSunset, R"("mode": "set", "dehaze": 30)"), "Changed 1 photo(s).");
  // Besides the catalog record, the copy of the settings used for display must change, and the
  // render mark asks for a new picture.
  EXPECT_EQ(editor->shown->settings.dehaze, 30);
  EXPECT_TRUE(editor->shown->render_again);
}

TEST_F(EditToolTest, AnotherLibraryOpenedMeanwhileIsLeftAlone) {
  // The change is prepared while Trip is open and allowed after the switch to Other, so it is the
  // step itself that has to notice the difference.
  PendingChange pending_change = pending("adjust", "{\"ids\": " + ids_json({kSunset}) + ", \"exposure\": 1}");
  add_photos(package("Other"), 1);
  open(package("Other"));
  EXPECT_EQ(allow(std::move(pending_change)),
            (ToolResult{ToolError{ToolErrorCode::failed,
                                  "The library named in the question is no longer open; nothing was changed."}}));
  // The open library is now Other, so this shows that no step landed there.
  EXPECT_TRUE(lib().undo.empty());
  // Trip has to be opened again to show that its photo kept its exposure.
  open(package("Trip"));
  EXPECT_EQ(settings_of(kSunset).exposure, 0);
}

TEST_F(EditToolTest, PhotosTheCatalogRefusesAreNeitherCountedNorUndone) {
  // The refused photo is the middle one of three, which shows that a failed save does not stop the
  // photos after it.
  refuse_saves(kEvening);
  EXPECT_EQ(change("adjust", "{\"ids\": " + ids_json({kSunset, kEvening, kHarbour}) + ", \"exposure\": 1}"),
            "Changed 2 photo(s). 1 could not be saved.");
  ASSERT_EQ(lib().undo.size(), 1u);
  const auto& edits = std::get<library::UndoStep::Edits>(top().kind);
  // An entry for the refused photo would let undo write to a photo that was not changed. The two
  // saved photos stay in the order of the call.
  ASSERT_EQ(edits.changes.size(), 2u);
  EXPECT_EQ(edits.changes[0].id, id(kSunset));
  EXPECT_EQ(edits.changes[1].id, id(kHarbour));
  EXPECT_EQ(settings_of(kEvening).exposure, 0);
  EXPECT_TRUE(host->statuses.empty());

  EXPECT_EQ(change("adjust", "{\"ids\": " + ids_json({kEvening}) + ", \"exposure\": 1}"),
            "The changes could not be saved; nothing was changed.");
  // When no save succeeds, no step is added, so the single one from the first call remains.
  EXPECT_EQ(lib().undo.size(), 1u);
}

TEST_F(EditToolTest, CropEdgesAndAngle) {
  const std::string sunset = std::to_string(id(kSunset));
  // The edges are fractions of the picture from 0 to 1. Top and bottom are left out, so they keep
  // 0 and 1.
  EXPECT_EQ(change("crop_straighten", "{\"id\": " + sunset + ", \"left\": 0.1, \"right\": 0.9, \"angle\": 45}"),
            "Changed 1 photo(s).");
  settings::Settings s = settings_of(kSunset);
  // 0.1 and 0.9 have no exact float form, so these two are compared with a tolerance, while 0, 1
  // and 45 are exact.
  EXPECT_FLOAT_EQ(s.crop.left, 0.1f);
  EXPECT_FLOAT_EQ(s.crop.right, 0.9f);
  EXPECT_EQ(s.crop.top, 0);
  EXPECT_EQ(s.crop.bottom, 1);
  EXPECT_EQ(s.crop.angle, 45);
  EXPECT_EQ(top().label, "Crop (AI)");
  // This change is looked at but not allowed, so the angle stays 45.
  EXPECT_EQ(pending("crop_straighten", "{\"id\": " + sunset + ", \"angle\": -45}").preview.label, "Crop");

  // Naming no edge or angle is accepted here as a call without effect, while adjust refuses a call
  // that names no setting.
  EXPECT_EQ(change("crop_straighten", "{\"id\": " + sunset + "}"), "Nothing needed changing.");
  EXPECT_EQ(error("crop_straighten", "{\"id\": " + sunset + ", \"right\": 1.0001}").message,
            "right must be a number from 0 to 1.");
  EXPECT_EQ(error("crop_straighten", "{\"id\": " + sunset + ", \"angle\": -45.5}").message,
            "angle must be a number from -45 to 45.");
  // The left edge of 7 is out of range too, but the photo is looked up first, so the unknown id
  // decides the answer.
  EXPECT_EQ(error("crop_straighten", R"({"id": 999999, "left": 7})").code, ToolErrorCode::not_found);
  // Without an id the arguments cannot be read at all. There is no falling back to the selection
  // as in adjust.
  EXPECT_EQ(error("crop_straighten", R"({"left": 0.5})").message, "Invalid arguments: missing field `id`");
}

}  // namespace
}  // namespace photo_app::ai::testing
