/*
 * Tests the develop commands, first the quick fixes as plain functions on a Settings value, then
 * the commands run through an editor over three photos. A command's result is read back from the
 * stored settings and from the label, merge key and number of undo steps. Whether two edits join
 * into one step depends on their keys and on the time between them, so tests move the clock by
 * hand. Sliders, curves and history rows need a photo shown in Edit, while quick fixes, keywords
 * and menu looks also work on a plain selection.
 */
#include "photo_app/editor/commands/develop_commands.h"

#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/settings/looks.h"

namespace photo_app::editor::commands {
namespace {

using namespace std::chrono_literals;
namespace lib = photo_app::library;
using settings::Settings;
using settings::WhiteBalance;

TEST(QuickFixes, ButtonsInTheirOrder) {
  std::vector<std::string_view> ids;
  for (const QuickFixButton& button : quick_fix_buttons()) ids.push_back(button.id);
  EXPECT_EQ(ids, (std::vector<std::string_view>{"qf-auto", "qf-brighter", "qf-darker", "qf-warmer", "qf-cooler",
                                                 "qf-contrast", "qf-bw"}));
  // Index 5 relies on the order checked just above, where it is "qf-contrast".
  EXPECT_EQ(command_text(quick_fix_buttons()[5].label), "More contrast");
}

TEST(QuickFixes, WarmerAndCoolerMoveTheWhiteBalanceByTen) {
  struct Case {
    WhiteBalance preset;
    float temperature, tint;
    QuickFix fix;
    float want_temperature, want_tint;
  };
  // A named light first becomes its own temperature and tint, and the step of 10 is added to
  // those. Daylight stands for 4 and 0, so the stored 50 and 9 are ignored and Warmer gives 14 and
  // 0. Auto and Custom start from the stored values instead, 20 to 30 with tint 7 kept. The result
  // stops at 100 either way: -95 - 10 becomes -100.
  const Case cases[] = {
      {WhiteBalance::AsShot, 0, 0, QuickFix::Warmer, 10, 0},
      {WhiteBalance::AsShot, 0, 0, QuickFix::Cooler, -10, 0},
      {WhiteBalance::Daylight, 50, 9, QuickFix::Warmer, 14, 0},
      {WhiteBalance::Daylight, 50, 9, QuickFix::Cooler, -6, 0},
      {WhiteBalance::Cloudy, 0, 0, QuickFix::Warmer, 22, 3},
      {WhiteBalance::Cloudy, 0, 0, QuickFix::Cooler, 2, 3},
      {WhiteBalance::Shade, 0, 0, QuickFix::Warmer, 32, 6},
      {WhiteBalance::Shade, 0, 0, QuickFix::Cooler, 12, 6},
      {WhiteBalance::Tungsten, 0, 0, QuickFix::Warmer, -35, 2},
      {WhiteBalance::Tungsten, 0, 0, QuickFix::Cooler, -55, 2},
      {WhiteBalance::Fluorescent, 0, 0, QuickFix::Warmer, -20, 18},
      {WhiteBalance::Fluorescent, 0, 0, QuickFix::Cooler, -40, 18},
      {WhiteBalance::Flash, 0, 0, QuickFix::Warmer, 18, 0},
      {WhiteBalance::Flash, 0, 0, QuickFix::Cooler, -2, 0},
      {WhiteBalance::Auto, 20, 7, QuickFix::Warmer, 30, 7},
      {WhiteBalance::Auto, -95, 7, QuickFix::Cooler, -100, 7},
      {WhiteBalance::Custom, 95, -4, QuickFix::Warmer, 100, -4},
      {WhiteBalance::Custom, 14, 0, QuickFix::Warmer, 24, 0},
  };
  for (const Case& c : cases) {
    Settings s = settings::default_settings();
    s.white_balance = c.preset;
    s.temperature = c.temperature;
    s.tint = c.tint;
    apply_quick_fix(s, c.fix);
    // The preset's number in the message tells which row failed.
    EXPECT_EQ(s.white_balance, WhiteBalance::Custom) << static_cast<int>(c.preset);
    EXPECT_EQ(s.temperature, c.want_temperature) << static_cast<int>(c.preset);
    EXPECT_EQ(s.tint, c.want_tint) << static_cast<int>(c.preset);
  }
}

TEST(QuickFixes, ExposureContrastAndBlackAndWhite) {
  struct Case {
    QuickFix fix;
    float exposure, contrast;
    float want_exposure, want_contrast;
  };
  // Exposure moves by 0.33 and stops at 5 either way: 4.9 + 0.33 = 5.23 becomes 5. Contrast rises
  // by 15 and stops at 100, so 90 becomes 100 and -20 becomes -5.
  const Case cases[] = {
      {QuickFix::Brighter, 0, 0, 0.33f, 0},  {QuickFix::Brighter, 4.9f, 0, 5, 0},
      {QuickFix::Darker, 0, 0, -0.33f, 0},   {QuickFix::Darker, -4.8f, 0, -5, 0},
      {QuickFix::MoreContrast, 0, 90, 0, 100}, {QuickFix::MoreContrast, 0, -20, 0, -5},
  };
  for (const Case& c : cases) {
    Settings s = settings::default_settings();
    s.exposure = c.exposure;
    s.contrast = c.contrast;
    apply_quick_fix(s, c.fix);
    EXPECT_FLOAT_EQ(s.exposure, c.want_exposure);
    EXPECT_FLOAT_EQ(s.contrast, c.want_contrast);
  }
  Settings s = settings::default_settings();
  // This fix is a toggle, so pressing it twice brings the colour back.
  apply_quick_fix(s, QuickFix::BlackWhite);
  EXPECT_TRUE(s.black_white);
  apply_quick_fix(s, QuickFix::BlackWhite);
  EXPECT_FALSE(s.black_white);
}

class DevelopCommandsTest : public testing::CommandTest {
 protected:
  // Opens the photos without showing one; a test of a shown-photo command calls show() first.
  void SetUp() override {
    CommandTest::SetUp();
    ids = open_photos(3);
  }
  Settings stored(std::int64_t id) { return meta(id).settings; }
  void show(std::int64_t id) { show_in_edit(id); }
  SliderSetter exposure_setter() {
    return [](Settings& s, float v) { s.exposure = v; };
  }
  std::vector<std::int64_t> ids;
};

TEST_F(DevelopCommandsTest, BrighterStopsAtFiveAndThenRecordsNothing) {
  // Writing to the database directly leaves no undo step, so the count at the end covers the quick
  // fixes alone.
  lib::testing::exec(db(), "UPDATE photos SET settings = '{\"exposure\":4.9}' WHERE id = " + std::to_string(ids[0]));
  select({ids[0]});
  quick_fix(*editor, QuickFix::Brighter, "Brighter");
  EXPECT_EQ(stored(ids[0]).exposure, 5.0f);
  EXPECT_EQ(top().label, "Brighter");
  // The value is already at its stop of 5, so nothing changes and no second step is recorded.
  quick_fix(*editor, QuickFix::Brighter, "Brighter");
  EXPECT_EQ(lib().undo.size(), 1u);
}

TEST_F(DevelopCommandsTest, WarmerTwiceFromDaylight) {
  lib::testing::exec(db(), "UPDATE photos SET settings = '{\"white_balance\":\"daylight\"}' WHERE id = " +
                               std::to_string(ids[0]));
  select({ids[0]});
  quick_fix(*editor, QuickFix::Warmer, "Warmer");
  EXPECT_EQ(stored(ids[0]).white_balance, WhiteBalance::Custom);
  EXPECT_EQ(stored(ids[0]).temperature, 14.0f);
  // The first press left the preset at Custom, so this one adds to the stored 14 and gives 24.
  // Starting from Daylight's 4 again would give 14 a second time.
  quick_fix(*editor, QuickFix::Warmer, "Warmer");
  EXPECT_EQ(stored(ids[0]).temperature, 24.0f);
  EXPECT_EQ(stored(ids[0]).tint, 0.0f);
  EXPECT_EQ(lib().undo.size(), 2u) << "target-photo fixes never merge";
}

TEST_F(DevelopCommandsTest, RemovingAKeywordIgnoresAsciiCase) {
  select({ids[0]});
  // Three entries become two keywords. The removal below uses a third spelling, so it must compare
  // without case as well.
  set_keywords(*editor, "beach, Sea, BEACH");
  EXPECT_EQ(meta(ids[0]).keywords.size(), 2u) << "beach and BEACH are one keyword";
  remove_keyword(*editor, "Beach");
  EXPECT_EQ(meta(ids[0]).keywords, std::vector<std::string>{"Sea"});
  EXPECT_EQ(top().label, "Keywords");
  ASSERT_EQ(lib().keywords.size(), 1u) << "the sidebar's counts are read again";
  EXPECT_EQ(lib().keywords[0].name, "Sea");
}

TEST_F(DevelopCommandsTest, ASliderDragOfThreeSecondsIsOneStep) {
  show(ids[0]);
  // Thirty edits 100 ms apart last three seconds in all, far longer than the 600 ms pause that
  // starts a new step in the mixer test. They stay one step because the time counts from the
  // latest edit, not from the first.
  for (int i = 1; i <= 30; ++i) {
    develop_slider(*editor, "exposure", "Exposure", 0.1f * static_cast<float>(i), exposure_setter());
    clock.advance(100ms);
  }
  ASSERT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(top().label, "Exposure");
  EXPECT_FLOAT_EQ(stored(ids[0]).exposure, 3.0f);
  // Skills are recorded for each call, even where the edits merge into one step.
  EXPECT_EQ(commands->skills.size(), 30u);
  EXPECT_EQ(commands->skills.front(), "brighten");
  develop_slider(*editor, "contrast", "Contrast", 10, [](Settings& s, float v) { s.contrast = v; });
  EXPECT_EQ(lib().undo.size(), 2u);
  EXPECT_EQ(commands->skills.size(), 30u) << "only exposure and shadows count as brightening";
}

TEST_F(DevelopCommandsTest, MixerBandsOfOneListShareTheirKey) {
  show(ids[0]);
  mixer_band(*editor, MixerList::Hue, 2, 10);
  clock.advance(300ms);
  mixer_band(*editor, MixerList::Saturation, 2, 20);
  EXPECT_EQ(lib().undo.size(), 2u) << "hue then saturation: two keys";
  clock.advance(300ms);
  // The top step is now the saturation one, so this hue edit opens a third step. An edit joins the
  // step on top, not an older one with the same key.
  mixer_band(*editor, MixerList::Hue, 2, 15);
  clock.advance(300ms);
  mixer_band(*editor, MixerList::Hue, 5, 30);
  EXPECT_EQ(lib().undo.size(), 3u) << "bands 2 and 5 of the hue list merge";
  EXPECT_EQ(top().label, "Colour mixer");
  clock.advance(600ms);
  mixer_band(*editor, MixerList::Hue, 6, -30);
  EXPECT_EQ(lib().undo.size(), 4u) << "0.6 s later a new step";
  const Settings s = stored(ids[0]);
  EXPECT_EQ(s.hsl.hue[2], 15);
  EXPECT_EQ(s.hsl.hue[5], 30);
  EXPECT_EQ(s.hsl.hue[6], -30);
  EXPECT_EQ(s.hsl.saturation[2], 20);
  mixer_band(*editor, MixerList::BlackWhite, 9, 1);  // no such band
  EXPECT_EQ(lib().undo.size(), 4u);
}

TEST_F(DevelopCommandsTest, CurveGradingTreatmentAndFringesTakeTheChosenChannelAndRange) {
  show(ids[0]);
  // Channel 2 is green, so the points must land there and leave the rgb curve empty.
  editor->shown->curve_channel = 2;
  tone_curve(*editor, {{0, 0}, {0.5f, 0.6f}, {1, 1}});
  EXPECT_EQ(stored(ids[0]).curve.green.size(), 3u);
  EXPECT_TRUE(stored(ids[0]).curve.rgb.empty());
  EXPECT_EQ(top().label, "Tone curve");
  EXPECT_EQ(top().merge_key, "curve");

  // Range 2 is the highlights. The wheel writes hue and saturation, and the luminance edit after
  // it must leave both as they were.
  editor->shown->grading_range = 2;
  grading_wheel(*editor, 200, 40);
  grading_luminance(*editor, -10);
  EXPECT_EQ(stored(ids[0]).grading.highlights.hue, 200);
  EXPECT_EQ(stored(ids[0]).grading.highlights.saturation, 40);
  EXPECT_EQ(stored(ids[0]).grading.highlights.luminance, -10);
  EXPECT_EQ(top().merge_key, "grading-lum");

  treatment(*editor, true);
  EXPECT_TRUE(stored(ids[0]).black_white);
  EXPECT_EQ(top().label, "Colour or black and white");
  // The curve and grading edits before this recorded no skill, so the list holds this one entry.
  EXPECT_EQ(commands->skills, std::vector<std::string>{"bw"});
  remove_fringes(*editor, true);
  EXPECT_TRUE(stored(ids[0]).lens.remove_fringes);
  EXPECT_EQ(top().label, "Remove colour fringes");
}

TEST_F(DevelopCommandsTest, AHistoryRowThenBackToTheOriginalQuicklyIsOneStep) {
  show(ids[0]);
  Settings kept = settings::default_settings();
  kept.exposure = 1.5f;
  history_entry(*editor, "Exposure", kept);
  EXPECT_EQ(stored(ids[0]).exposure, 1.5f);
  clock.advance(200ms);
  // Both commands replace the whole settings. At 200 ms apart they join into one step that keeps
  // the first label but ends with the second command's result.
  back_to_original(*editor);
  ASSERT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(top().label, "Back to: Exposure") << "the first label stays";
  EXPECT_TRUE(settings::settings_eq(stored(ids[0]), settings::default_settings()));
  clock.advance(1s);
  snapshot_row(*editor, "Version 2", kept);
  EXPECT_EQ(top().label, "Version: Version 2");
}

TEST_F(DevelopCommandsTest, LookStrengthIsMeasuredFromThePhotoBeforeTheLook) {
  show(ids[0]);
  auto look = settings::find_look(settings::builtin_looks()[3].id);
  ASSERT_TRUE(look);
  // Copied before the look goes on, because the strength slider works from this state and not from
  // the current one.
  const Settings before = editor->shown->settings;
  // The look as the Edit workspace applies it: one step and the pending look.
  apply_edit(*editor, EditRequest::for_shown("Look", std::nullopt, [&](std::int64_t, lib::PhotoMeta& m) {
               m.settings = settings::apply_look(*look, m.settings, 1.0f);
             }));
  editor->applied_look = AppliedLook{look->id, ids[0], before, look->groups, 1.0f};
  const Settings full = stored(ids[0]);

  clock.advance(1s);
  // The command takes a percentage, while the pending look stores a fraction: 50 becomes 0.5.
  look_strength(*editor, 50, "Look");
  EXPECT_EQ(editor->applied_look->strength, 0.5f);
  EXPECT_FALSE(settings::settings_eq(stored(ids[0]), full));
  clock.advance(100ms);
  // Going from 50 to 100 lands exactly on the full look because each strength is worked out afresh
  // from the kept settings. Building on the half-strength result would let the changes pile up.
  look_strength(*editor, 100, "Look");
  EXPECT_TRUE(settings::settings_eq(stored(ids[0]), full)) << "back at full strength exactly";
  EXPECT_EQ(top().label, "Look: Look");
  EXPECT_TRUE(editor->applied_look) << "the strength slider keeps the pending look";

  develop_slider(*editor, "exposure", "Exposure", 0.25f, exposure_setter());
  EXPECT_FALSE(editor->applied_look) << "another slider ends it";
  // Counted after the exposure edit, so a difference below could come from look_strength alone.
  const std::size_t steps = lib().undo.size();
  look_strength(*editor, 30, "Look");
  EXPECT_EQ(lib().undo.size(), steps) << "no pending look: nothing";
}

TEST_F(DevelopCommandsTest, LooksFromTheMenuAndTheSavedList) {
  Settings warm = settings::default_settings();
  warm.temperature = 40;
  warm.exposure = 2;
  // The look carries an exposure of 2, but its group list names white balance alone, so exposure
  // must stay 0 on the photos.
  editor->store.looks = {{"Warm", warm, {settings::SettingsGroup::WhiteBalance}}};
  select({ids[0], ids[1]});
  apply_look_to_selection(*editor, "user:+0", "Warm");
  EXPECT_EQ(stored(ids[1]).temperature, 40);
  EXPECT_EQ(stored(ids[1]).exposure, 0) << "only the saved look's groups";
  EXPECT_EQ(top().label, "Look: Warm");
  const std::size_t steps = lib().undo.size();
  // One look is saved, so 7 is past the end; the others have no number, a malformed one or an
  // unknown id. Each must leave the photos alone without failing.
  for (const char* id : {"user:7", "user:", "user:x1", "nothing"}) apply_look_to_selection(*editor, id, "X");
  EXPECT_EQ(lib().undo.size(), steps);

  const auto builtin = settings::builtin_looks()[1];
  apply_look_to_selection(*editor, builtin.id, "Built in");
  // The expected side applies the look once more to the photo's present settings, so the check
  // also needs a second application to change nothing.
  EXPECT_TRUE(settings::settings_eq(stored(ids[0]), settings::apply_look(builtin, meta(ids[0]).settings, 1.0f)));

  show(ids[2]);
  apply_saved_look(*editor, 0);
  EXPECT_EQ(stored(ids[2]).temperature, 40);
  EXPECT_EQ(top().merge_key, "user-look");
  apply_saved_look(*editor, 3);
  EXPECT_EQ(top().merge_key, "user-look");
}

TEST_F(DevelopCommandsTest, QuickButtons) {
  show(ids[0]);
  quick_button(*editor, QuickButton::Shadows);
  EXPECT_EQ(stored(ids[0]).shadows, 35);
  EXPECT_EQ(stored(ids[0]).highlights, -10);
  EXPECT_EQ(top().label, "Brighten shadows");
  EXPECT_EQ(top().merge_key, "quick");
  // An empty pending look is enough here, since the check below asks just whether one is still
  // there.
  editor->applied_look = AppliedLook{};
  quick_button(*editor, QuickButton::Sky);
  quick_button(*editor, QuickButton::Straighten);
  // These two buttons hand their work to the host, which in the tests notes the call and changes
  // no settings.
  EXPECT_EQ(commands->looks_applied, std::vector<std::string>{"bluer_sky"});
  EXPECT_EQ(commands->straightened, 1);
  EXPECT_TRUE(editor->applied_look) << "sky and straighten keep the pending look";
}

TEST_F(DevelopCommandsTest, ShownPhotoCommandsDoNothingWithoutOne) {
  // Selected but not shown in Edit, so the commands below have no photo to write to.
  select({ids[0]});
  develop_slider(*editor, "shadows", "Shadows", 20, [](Settings& s, float v) { s.shadows = v; });
  history_entry(*editor, "X", settings::default_settings());
  EXPECT_TRUE(lib().undo.empty());
  EXPECT_EQ(commands->skills, std::vector<std::string>{"brighten"}) << "the skill is still recorded";
}

}  // namespace
}  // namespace photo_app::editor::commands
