// The develop panel's tables: sections per experience level, slider names by
// the industry-names preference, values in each slider's units, resets that
// leave the photo unedited, the light-source menu and the mixer and grading
// rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "photo_app/editor/panels/develop_sliders.h"
#include "photo_app/settings/setters.h"

namespace photo_app::editor::panels {
namespace {

using settings::Settings;
using settings::WhiteBalance;

// Checks the tables behind the develop panel without opening a window. A slider's spec comes from
// find_slider or section_sliders; develop_slider_row combines it with a Settings to give what the
// slider shows, and settings::develop_setter, looked up by field name, writes a slider value back.
// Reading and writing are tested against each other, so units and side effects must agree in both
// directions. The mixer, grading and curve tests check which part of Settings an index leads to.
// No state is shared between tests, so their order does not matter.
std::vector<std::string> section_ids(bool advanced) {
  std::vector<std::string> ids;
  for (const SectionSpec& s : develop_sections(advanced)) ids.emplace_back(s.id);
  return ids;
}

// The vectors compare in order, so moving a section fails just as dropping one does.
TEST(DevelopSections, FourInSimpleModeTenInAdvanced) {
  EXPECT_EQ(section_ids(false), (std::vector<std::string>{"sec-light", "sec-colour", "sec-detail", "sec-effects"}));
  EXPECT_EQ(section_ids(true),
            (std::vector<std::string>{"sec-light", "sec-colour", "sec-curve", "sec-mixer", "sec-grading", "sec-detail",
                                      "sec-effects", "sec-lens", "sec-transform", "sec-calibration"}));
  EXPECT_EQ(develop_text(section_spec(DevelopSection::Transform).title), "Perspective");
  EXPECT_EQ(develop_text(section_spec(DevelopSection::Calibration).title), "Camera colours");
}

TEST(SliderRows, NamesFollowTheIndustryNamesPreference) {
  const Settings s = settings::default_settings();
  const SliderRow plain = develop_slider_row(*find_slider("exposure"), s, false);
  EXPECT_EQ(plain.label, "Brightness");
  EXPECT_EQ(plain.other_name, "Exposure");
  // Compares the first 38 characters and stops inside a word, so the rest of the tooltip can be
  // reworded freely.
  EXPECT_EQ(plain.tooltip.substr(0, 38), "Makes the whole photo lighter or darke");
  const SliderRow pro = develop_slider_row(*find_slider("exposure"), s, true);
  EXPECT_EQ(pro.label, "Exposure");
  EXPECT_EQ(pro.other_name, "Brightness");
  // These names are the same under both preferences, so there is no second name to offer and
  // other_name must be empty, not a copy of the label.
  for (const char* id : {"contrast", "highlights", "shadows"}) {
    EXPECT_FALSE(develop_slider_row(*find_slider(id), s, false).other_name) << id;
    EXPECT_FALSE(develop_slider_row(*find_slider(id), s, true).other_name) << id;
  }
  EXPECT_EQ(develop_slider_row(*find_slider("dehaze"), s, false).label, "Clear haze");
  EXPECT_EQ(develop_slider_row(*find_slider("vignette"), s, true).label, "Post-crop vignetting");
}

TEST(SliderRows, EveryTableSliderWritesAndShowsItsOwnField) {
  std::set<std::string_view> ids;
  for (const SectionSpec& section : develop_sections(true)) {
    for (const DevelopSliderSpec& spec : section_sliders(section.section)) {
      EXPECT_TRUE(ids.insert(spec.id).second) << "twice: " << spec.id;
      // The assertion ends the test at a field without a setter, because the null result would be
      // called a few lines further down.
      const auto set = settings::develop_setter(spec.field);
      ASSERT_NE(set, nullptr) << spec.field;
      // The reset value is the field's default, so a reset leaves it unedited
      // (the white-balance sliders also make the light source the user's own).
      const bool coloured = spec.id == "temperature" || spec.id == "tint";
      Settings s = settings::default_settings();
      set(s, static_cast<float>(spec.range.default_value));
      // Undoes the one side effect that is expected, so settings_eq still catches a setter that
      // touches some other field.
      if (coloured) s.white_balance = WhiteBalance::AsShot;
      EXPECT_TRUE(settings::settings_eq(s, settings::default_settings())) << spec.id;
      // A value inside the range shows again as it was set.
      const double inside = spec.range.min + 3 * spec.range.step;
      set(s, static_cast<float>(inside));
      // Three steps above the minimum differs from the default and tests the units both ways:
      // exposure gives -100 + 3 = -97, stored as -4.85 stops and shown as -97 again. The tolerance
      // covers values such as 0.8 that a float cannot hold exactly.
      EXPECT_NEAR(develop_slider_row(spec, s, false).value, inside, 1e-5) << spec.id;
      EXPECT_EQ(spec.range.track.has_value(), coloured) << spec.id;
    }
  }
  // The terms add up to 50. A repeated id would not enlarge the set, so the total is reached with
  // 50 different ids.
  EXPECT_EQ(ids.size(), 6u + 4 + 4 + 2 + 8 + 7 + 5 + 7 + 7);
}

TEST(SliderRows, RangesOfTheSpecialSliders) {
  struct Case {
    const char* id;
    double min, max, reset, step;
    unsigned decimals;
  };
  const Case cases[] = {
      {"radius", 0.5, 3, 1, 0.1, 1},        {"t-rotate", -45, 45, 0, 0.1, 1}, {"scale", 50, 150, 100, 1, 0},
      {"sharpen", 0, 150, 0, 1, 0},         {"purple", 0, 20, 0, 1, 0},       {"lens-vig-mid", 0, 100, 50, 1, 0},
      {"vig-mid", 0, 100, 50, 1, 0},        {"vig-feather", 0, 100, 50, 1, 0}, {"grain-rough", 0, 100, 50, 1, 0},
      {"grain-size", 0, 100, 25, 1, 0},     {"blending", 0, 100, 50, 1, 0},   {"exposure", -100, 100, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const SliderRange& r = find_slider(c.id)->range;
    // The doubles are compared exactly: a step of 0.1 must be the double 0.1, not a float widened
    // to double.
    EXPECT_EQ(r.min, c.min) << c.id;
    EXPECT_EQ(r.max, c.max) << c.id;
    EXPECT_EQ(r.default_value, c.reset) << c.id;
    EXPECT_EQ(r.step, c.step) << c.id;
    EXPECT_EQ(r.decimals, c.decimals) << c.id;
  }
}

TEST(SliderRows, ExposureInTwentiethsOfAStop) {
  Settings s = settings::default_settings();
  s.exposure = 1.25f;
  // One stop is 20 slider units: 1.25 × 20 = 25 when shown, and 60 / 20 = 3.0 stops when written.
  EXPECT_EQ(develop_slider_row(*find_slider("exposure"), s, false).value, 25);
  settings::develop_setter("exposure")(s, 60);
  EXPECT_EQ(s.exposure, 3.0f);
}

TEST(SliderRows, WhiteBalanceSlidersShowTheChoicesValues) {
  Settings s = settings::default_settings();
  s.temperature = -40;
  s.tint = 9;
  // Changes the light source in s and returns the temperature and tint shown for it; the stored
  // -40 and 9 stay as they are.
  auto shown = [&](WhiteBalance choice) {
    s.white_balance = choice;
    return std::pair{develop_slider_row(*find_slider("temperature"), s, false).value,
                     develop_slider_row(*find_slider("tint"), s, false).value};
  };
  // A preset shows its own pair and as-shot shows zeros, whatever is stored. Auto and Custom show
  // the stored fields.
  EXPECT_EQ(shown(WhiteBalance::Cloudy), (std::pair{12.0, 3.0}));
  EXPECT_EQ(shown(WhiteBalance::AsShot), (std::pair{0.0, 0.0}));
  EXPECT_EQ(shown(WhiteBalance::Auto), (std::pair{-40.0, 9.0}));
  EXPECT_EQ(shown(WhiteBalance::Custom), (std::pair{-40.0, 9.0}));

  // Leaving Cloudy by the Tint slider keeps the temperature the user saw;
  // by the Temperature slider the stored tint stays.
  Settings by_tint = s;
  // s was left on Custom by the last call of shown, so both copies have to be put on Cloudy first.
  by_tint.white_balance = WhiteBalance::Cloudy;
  settings::develop_setter("tint")(by_tint, 10);
  EXPECT_EQ(by_tint.temperature, 12);
  EXPECT_EQ(by_tint.tint, 10);
  EXPECT_EQ(by_tint.white_balance, WhiteBalance::Custom);
  Settings by_temperature = s;
  by_temperature.white_balance = WhiteBalance::Cloudy;
  settings::develop_setter("temperature")(by_temperature, 20);
  EXPECT_EQ(by_temperature.temperature, 20);
  // The two sliders differ here: the tint becomes the stored 9, not the 3 that Cloudy was showing,
  // whereas the Tint slider above replaced the stored -40 with Cloudy's 12.
  EXPECT_EQ(by_temperature.tint, 9);
  EXPECT_EQ(light_source_caption(by_temperature.white_balance), "Light: Your own");
}

TEST(LightSource, TheMenuOffersEightPresetsNeverYourOwn) {
  std::vector<std::string_view> names;
  std::vector<std::string_view> ids;
  for (const auto& [id, preset] : light_source_presets()) {
    ids.push_back(id);
    names.push_back(develop_text(light_source_name(preset)));
  }
  // The ids' names are the presets' own, in every language.
  EXPECT_EQ(ids, (std::vector<std::string_view>{"AsShot", "Auto", "Daylight", "Cloudy", "Shade", "Tungsten",
                                                "Fluorescent", "Flash"}));
  EXPECT_EQ(names, (std::vector<std::string_view>{"As taken", "Automatic", "Daylight", "Cloudy", "Shade",
                                                  "Light bulbs", "Fluorescent tubes", "Flash"}));
  EXPECT_EQ(light_source_caption(WhiteBalance::Tungsten), "Light: Light bulbs");
  // This language has a space before the colon, so a caption has to be filled into the template
  // and not joined from parts with a fixed ": ".
  EXPECT_EQ(develop_text(DevelopText::LightCaption, 2), "{light} : {mode}");
}

TEST(MixerRows, OneGreyLevelInBlackAndWhiteElseThreeColourSliders) {
  EXPECT_EQ(mixer_kinds(true), (std::vector<MixerList>{MixerList::BlackWhite}));
  EXPECT_EQ(mixer_kinds(false), (std::vector<MixerList>{MixerList::Hue, MixerList::Saturation, MixerList::Luminance}));
  Settings s = settings::default_settings();
  // The two arrays get different values for the same band, so a row that reads the wrong one shows
  // 12 instead of -40 or the reverse.
  s.hsl.saturation[settings::Aquas] = -40;
  s.bw_mix[settings::Aquas] = 12;
  const SliderRow sat = mixer_slider_row(MixerList::Saturation, settings::Aquas, s, false);
  // The id is the kind's prefix and the band's index; Aquas is band 4.
  EXPECT_EQ(sat.id, "sat-4");
  EXPECT_EQ(sat.label, "Strength");
  EXPECT_EQ(sat.value, -40);
  EXPECT_EQ(mixer_slider_row(MixerList::Hue, 0, s, false).id, "hue-0");
  std::vector<std::string> pro;
  for (MixerList kind : {MixerList::Hue, MixerList::Saturation, MixerList::Luminance, MixerList::BlackWhite})
    pro.push_back(mixer_slider_row(kind, 4, s, true).label);
  EXPECT_EQ(pro, (std::vector<std::string>{"Hue", "Saturation", "Luminance", "Black and white mix"}));
  EXPECT_EQ(mixer_slider_row(MixerList::BlackWhite, 4, s, false).value, 12);
  EXPECT_EQ(develop_text(mixer_bands()[4].name), "Aquas");
  EXPECT_EQ(mixer_bands()[6].hue_degrees, 270);
}

TEST(GradingRows, TheRangePicksTheWheelAndTheLuminanceSlider) {
  Settings s = settings::default_settings();
  // Different values in two wheels show which one a row reads: range 3 is the global wheel, 1 the
  // midtones and 2 the highlights.
  s.grading.global.luminance = 30;
  s.grading.midtones.luminance = -5;
  const SliderRow everything = grading_luminance_row(3, s, false);
  EXPECT_EQ(everything.id, "grade-lum-3");
  EXPECT_EQ(everything.value, 30);
  EXPECT_EQ(grading_luminance_row(9, s, false).id, "grade-lum-3");  // above 3 counts as 3
  EXPECT_EQ(grading_luminance_row(1, s, true).value, -5);
  EXPECT_EQ(grading_luminance_row(1, s, true).label, "Luminance");
  // Comparing addresses proves that the wheel inside the settings is returned, not an equal copy.
  EXPECT_EQ(&grading_wheel(s.grading, 2), &s.grading.highlights);
}

TEST(CurveChannels, ChannelsPickTheirPointLists) {
  Settings s = settings::default_settings();
  s.curve.red = {{0, 0.1f}, {1, 1}};
  EXPECT_EQ(&channel_points(s, 1), &s.curve.red);
  EXPECT_EQ(&channel_points(s, 0), &s.curve.rgb);
  // A channel out of range falls back to the combined curve at index 0, unlike a grading range,
  // which is held at its last value, 3.
  EXPECT_EQ(&channel_points(s, 7), &s.curve.rgb);
  EXPECT_EQ(&channel_points(s, 3), &s.curve.blue);
}

TEST(DevelopTexts, EveryTextInEveryLanguage) {
  // The inner loop stops at TipPrimaries, so a text is checked here as long as its enumerator does
  // not come after that one. Languages are numbered 0 to 6.
  for (int language = 0; language < 7; ++language)
    for (int id = 0; id <= static_cast<int>(DevelopText::TipPrimaries); ++id)
      EXPECT_FALSE(develop_text(static_cast<DevelopText>(id), language).empty()) << id << " " << language;
}

}  // namespace
}  // namespace photo_app::editor::panels
