// The Edit workspace's operations on a real catalog with a fake clock: looks
// tried and taken off, the light source with its measured automatic preset,
// and automatic levelling; each checked by the stored settings, the undo
// steps and the history rows.
#include <gtest/gtest.h>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/panels/apply_look.h"
#include "photo_app/editor/panels/auto_straighten.h"
#include "photo_app/editor/panels/develop_texts.h"
#include "photo_app/editor/panels/measure_render.h"
#include "photo_app/editor/panels/tests/panel_fixture.h"
#include "photo_app/editor/panels/tests/pictures.h"
#include "photo_app/editor/panels/white_balance.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/save.h"

namespace photo_app::editor::panels {
namespace {

using namespace std::chrono_literals;
using settings::Settings;
using settings::WhiteBalance;
using testing::PanelTest;

// The id must belong to a built-in look, because the result of the search is dereferenced
// directly.
settings::BuiltinLook look(std::string_view id) { return *settings::find_look(id); }
// Computes the expected settings apart from the editor, at full strength (1.0), the same strength
// a click is expected to leave in applied_look.
Settings looked(std::string_view id, const Settings& base) { return settings::apply_look(look(id), base, 1.0f); }

// Gives the first change of a step that holds edits. Another kind of step, or an empty list of
// changes, throws and so fails the test. The reference points into the step, so it must not
// outlive it.
const library::PhotoChange& only_change(const library::UndoStep& step) {
  return std::get<library::UndoStep::Edits>(step.kind).changes.at(0);
}

class LookTest : public PanelTest {};

TEST_F(LookTest, LooksInARowStartFromTheSameBase) {
  const Settings base = stored();
  apply_look_to_photo(*editor, look("less_noise"));
  // Long enough that the second look gets its own step; the next test waits 300 ms and gets a
  // joined one.
  later(700ms);
  apply_look_to_photo(*editor, look("film"));
  ASSERT_EQ(steps(), 2u);
  EXPECT_EQ(lib().undo[0].label, "Look: Less noise");
  EXPECT_EQ(lib().undo[1].label, "Look: Film");
  EXPECT_EQ(lib().undo[1].merge_key, "look");
  EXPECT_TRUE(settings::settings_eq(stored(), looked("film", base)));
  // Guards the check above: if both looks stacked up to the same settings as Film alone, that
  // check could not tell which base was used.
  EXPECT_FALSE(settings::settings_eq(stored(), looked("film", looked("less_noise", base))));
  ASSERT_TRUE(editor->applied_look);
  EXPECT_EQ(editor->applied_look->name, "film");
  EXPECT_TRUE(settings::settings_eq(editor->applied_look->before, base));
  EXPECT_EQ(editor->applied_look->strength, 1.0f);
  // The working settings follow the catalog.
  EXPECT_TRUE(settings::settings_eq(shown().settings, stored()));
  undo_redo(*editor, UndoDirection::Undo);
  // Undo goes back to what the first look stored, not to the base, although Film was computed from
  // the base.
  EXPECT_TRUE(settings::settings_eq(stored(), looked("less_noise", base)));
}

TEST_F(LookTest, AQuickSecondLookJoinsTheFirstStep) {
  const Settings base = stored();
  apply_look_to_photo(*editor, look("vivid"));
  later(300ms);
  apply_look_to_photo(*editor, look("film"));
  ASSERT_EQ(steps(), 1u);
  // A joined step keeps the label and the before settings of the first click and takes the after
  // settings of the last one.
  EXPECT_EQ(top().label, "Look: Vivid");
  EXPECT_TRUE(settings::settings_eq(only_change(top()).before.settings, base));
  EXPECT_TRUE(settings::settings_eq(only_change(top()).after.settings, looked("film", base)));
}

TEST_F(LookTest, ASecondClickTakesTheLookOff) {
  const Settings base = stored();
  apply_look_to_photo(*editor, look("bw_strong"));
  // The pause keeps the second click out of the first step. With a short one, as in the next test,
  // a single step would remain.
  later(1s);
  apply_look_to_photo(*editor, look("bw_strong"));
  ASSERT_EQ(steps(), 2u);
  EXPECT_EQ(top().label, "Look: Strong black and white");
  EXPECT_TRUE(settings::settings_eq(stored(), base));
  EXPECT_FALSE(editor->applied_look);
  // Both clicks were made in Edit: the first is in history already.
  EXPECT_EQ(history_rows("Look: Strong black and white"), 1);
  // Skills of the first click only: the look, and black and white.
  EXPECT_EQ(host->skills, (std::vector<std::string>{"look", "bw"}));
}

TEST_F(LookTest, TwoQuickClicksLeaveAStepThatWritesNoHistory) {
  apply_look_to_photo(*editor, look("vivid"));
  later(200ms);
  apply_look_to_photo(*editor, look("vivid"));
  ASSERT_EQ(steps(), 1u);
  // The second click joined the first and restored the base, so the step starts and ends at the
  // same settings. It stays in the undo list, but committing it writes no row.
  EXPECT_TRUE(settings::settings_eq(only_change(top()).before.settings, only_change(top()).after.settings));
  EXPECT_FALSE(editor->applied_look);
  commit_history(*editor);
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 0);
}

TEST_F(LookTest, ALookThatChangesNothingStillBecomesTheActiveLook) {
  const std::int64_t id = ids[1];
  const Settings already = looked("natural", settings::default_settings());
  // Saved straight to the catalog, past the editor, so that no undo step exists before the click.
  // Starting from the stored record changes only the settings.
  ASSERT_TRUE(library::save_photo_meta(lib().catalog, id, [&] {
                auto m = meta(id);
                m.settings = already;
                return m;
              }(), 0));
  select({id});
  show_current_for_edit(*editor);
  ASSERT_EQ(shown().photo_id, id);
  // An empty step serves as a marker: recording a new step would clear the redo list and take it
  // away.
  lib().redo.push_back(library::UndoStep{});
  apply_look_to_photo(*editor, look("natural"));
  EXPECT_EQ(steps(), 0u);
  EXPECT_EQ(lib().redo.size(), 1u);  // nothing recorded: redo stays
  ASSERT_TRUE(editor->applied_look);
  EXPECT_EQ(editor->applied_look->photo_id, id);
  EXPECT_EQ(host->skills, (std::vector<std::string>{"look"}));
}

TEST_F(LookTest, AnActiveLookOfAnotherPhotoIsNoBase) {
  apply_look_to_photo(*editor, look("vivid"));
  // The window moves on without dropping the look (as an AI tool might).
  const AppliedLook left = *editor->applied_look;
  select({ids[1]});
  show_current_for_edit(*editor);
  editor->applied_look = left;
  const Settings base = stored(ids[1]);
  later(1s);
  // The same look as on the first photo, on purpose. If the photo id were not compared, this would
  // count as a second click and take the look off instead of applying it.
  apply_look_to_photo(*editor, look("vivid"));
  EXPECT_TRUE(settings::settings_eq(stored(ids[1]), looked("vivid", base)));
  EXPECT_EQ(editor->applied_look->photo_id, ids[1]);
  EXPECT_EQ(steps(), 2u);
}

TEST_F(LookTest, BlackAndWhiteLooksByName) {
  for (std::string_view id : {"bw_strong", "bw_soft", "bw", "sepia", "selenium", "black_white"})
    EXPECT_TRUE(black_and_white_look(id)) << id;
  // "b" and "bluer_sky" begin like accepted ids, so matching on the first letter alone would be
  // caught here.
  for (std::string_view id : {"b", "natural", "film", "bluer_sky", ""}) EXPECT_FALSE(black_and_white_look(id)) << id;
}

class WhiteBalanceTest : public PanelTest {};

TEST_F(WhiteBalanceTest, APresetTwiceIsOneStep) {
  set_white_balance(*editor, WhiteBalance::Daylight);
  // The pause rules out joining: there is one step because the second call changes nothing.
  later(1s);
  set_white_balance(*editor, WhiteBalance::Daylight);
  ASSERT_EQ(steps(), 1u);
  EXPECT_EQ(top().label, "Light source");
  EXPECT_EQ(top().merge_key, "white-balance");
  const Settings s = stored();
  EXPECT_EQ(s.white_balance, WhiteBalance::Daylight);
  EXPECT_EQ(s.temperature, 4);
  EXPECT_EQ(s.tint, 0);
}

TEST_F(WhiteBalanceTest, QuickPresetsJoinSlowOnesDoNot) {
  const Settings before = stored();
  set_white_balance(*editor, WhiteBalance::Cloudy);
  later(400ms);
  set_white_balance(*editor, WhiteBalance::Shade);
  ASSERT_EQ(steps(), 1u);
  // The joined step still starts from the settings before Cloudy, so one undo would skip both
  // presets.
  EXPECT_TRUE(settings::settings_eq(only_change(top()).before.settings, before));
  EXPECT_EQ(stored().temperature, 22);
  EXPECT_EQ(stored().tint, 6);
  // With the 400 ms above, this brackets the limit for joining: 400 ms joins, 600 ms does not.
  later(600ms);
  set_white_balance(*editor, WhiteBalance::Tungsten);
  EXPECT_EQ(steps(), 2u);
  EXPECT_EQ(stored().temperature, -45);
  EXPECT_EQ(stored().tint, 2);
}

TEST_F(WhiteBalanceTest, AutomaticMeasuresThePhotoAsTaken) {
  // A bluish photo: the measured temperature is warmer.
  load_source(testing::flat(600, 400, {0.2f, 0.22f, 0.3f}));
  // Copied before the hand-set edit below, so the expected values come from the photo without that
  // edit.
  Settings as_taken = shown().settings;
  const auto render = measurement_render(shown(), as_taken);
  ASSERT_TRUE(render);
  const TemperatureTint expected = measure_white_balance(*render);
  EXPECT_GT(expected.temperature, 0);
  // A hand-set temperature does not change what is measured.
  apply_edit(*editor, EditRequest::for_shown("Warmth", std::string("temperature"), [](std::int64_t, library::PhotoMeta& m) {
               m.settings.white_balance = WhiteBalance::Custom;
               m.settings.temperature = 60;
               m.settings.tint = -30;
             }));
  // Keeps the hand-set edit apart in time from the preset that follows.
  later(1s);
  set_white_balance(*editor, WhiteBalance::Auto);
  const Settings s = stored();
  EXPECT_EQ(s.white_balance, WhiteBalance::Auto);
  EXPECT_EQ(s.temperature, expected.temperature);
  EXPECT_EQ(s.tint, expected.tint);
}

TEST_F(WhiteBalanceTest, AutomaticBeforeTheSourceIsLoadedAndCustomKeepTheValues) {
  apply_edit(*editor, EditRequest::for_shown("Warmth", std::string("temperature"), [](std::int64_t, library::PhotoMeta& m) {
               m.settings.white_balance = WhiteBalance::Custom;
               m.settings.temperature = 35;
               m.settings.tint = 7;
             }));
  later(1s);
  // No source has been loaded in this test, so there is nothing to measure: the preset changes to
  // Auto while 35 and 7 stay.
  set_white_balance(*editor, WhiteBalance::Auto);
  EXPECT_EQ(stored().white_balance, WhiteBalance::Auto);
  EXPECT_EQ(stored().temperature, 35);
  EXPECT_EQ(stored().tint, 7);
  later(1s);
  set_white_balance(*editor, WhiteBalance::AsShot);
  // Custom brings no values of its own. It keeps the zeros that AsShot has just stored; the
  // earlier 35 and 7 do not come back.
  set_white_balance(*editor, WhiteBalance::Custom);
  EXPECT_EQ(stored().white_balance, WhiteBalance::Custom);
  EXPECT_EQ(stored().temperature, 0);
  EXPECT_EQ(stored().tint, 0);
}

TEST_F(WhiteBalanceTest, TheActiveLookIsForgotten) {
  apply_look_to_photo(*editor, look("golden_hour"));
  ASSERT_TRUE(editor->applied_look);
  later(1s);
  set_white_balance(*editor, WhiteBalance::Flash);
  EXPECT_FALSE(editor->applied_look);
  // Without a shown photo nothing at all happens.
  apply_look_to_photo(*editor, look("golden_hour"));
  editor->shown.reset();
  set_white_balance(*editor, WhiteBalance::Shade);
  // The look surviving shows that the call stops before it clears anything when no photo is shown.
  EXPECT_TRUE(editor->applied_look);
}

class StraightenTest : public PanelTest {};

TEST_F(StraightenTest, LevelsATurnedHorizonAsOneStep) {
  load_source(testing::horizon(960, 640, 2.5f));
  auto_straighten(*editor);
  ASSERT_EQ(steps(), 1u);
  EXPECT_EQ(top().label, "Levelled");
  const float first = stored().crop.angle;
  EXPECT_NEAR(first, 2.5f, 0.5f);
  // The stored angle is rounded to tenths of a degree: 2.5 times 10 is the whole number 25. The
  // comparison allows for float error, as most tenths have no exact float value.
  EXPECT_FLOAT_EQ(first * 10, std::round(first * 10));
  EXPECT_TRUE(host->statuses.empty());
  // Measured again as it is shown now, it is level: little or no change.
  later(1s);
  auto_straighten(*editor);
  // The angle must stay near 2.5. If the second run added the original tilt to the stored angle,
  // it would end near 5.
  EXPECT_NEAR(stored().crop.angle, first, 0.5f);
}

TEST_F(StraightenTest, NothingToLevelSaysSoAndChangesNothing) {
  // An even grey picture has no edge to take a horizon from.
  load_source(testing::flat(600, 400, {0.5f, 0.5f, 0.5f}));
  auto_straighten(*editor);
  EXPECT_EQ(steps(), 0u);
  ASSERT_EQ(host->statuses.size(), 1u);
  EXPECT_EQ(host->last_status().text, develop_text(DevelopText::NoHorizon));
  EXPECT_FALSE(host->last_status().keep);
  EXPECT_EQ(stored().crop.angle, 0);
}

TEST_F(StraightenTest, WaitsForTheSource) {
  // With no source loaded the call stays silent. A message here would wrongly say that the photo
  // has no horizon when it has not been measured yet.
  auto_straighten(*editor);
  EXPECT_EQ(steps(), 0u);
  EXPECT_TRUE(host->statuses.empty());
}

}  // namespace
}  // namespace photo_app::editor::panels
