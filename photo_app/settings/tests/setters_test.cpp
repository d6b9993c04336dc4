/*
 * Checks the functions that connect a slider to the settings, looked up by field name: the setters
 * write a slider's number into a record and the getters turn the record back into the number to
 * show. The tests pin down the conversion between slider and stored units, the way temperature and
 * tint act on the white-balance choice, and the null result for names that have no such function.
 */
#include "photo_app/settings/setters.h"

#include <gtest/gtest.h>

namespace photo_app::settings {
namespace {

TEST(Setters, ExposureIsScaled) {
  Settings s;
  // The exposure slider counts in twentieths of the stored unit: 50 / 20 = 2.5, and below -100 /
  // 20 = -5.
  develop_setter("exposure")(s, 50.0f);
  EXPECT_EQ(s.exposure, 2.5f);
  Local l;
  local_setter("exposure")(l, -100.0f);
  EXPECT_EQ(l.exposure, -5.0f);
}

TEST(Setters, TintMakesTheChoicesTemperatureExplicit) {
  struct Case {
    WhiteBalance before;
    float temperature_before, temperature_after;
  };
  // A choice other than Auto or Custom has its own temperature, which must be written out before
  // the choice turns Custom, or moving tint would shift the temperature too. AsShot therefore
  // drops the stored 30 for 0 and Daylight gives 4, while Auto and Custom keep what was stored.
  const Case cases[] = {
      {WhiteBalance::AsShot, 30, 0},       {WhiteBalance::Auto, 17, 17}, {WhiteBalance::Daylight, 0, 4},
      {WhiteBalance::Cloudy, 0, 12},       {WhiteBalance::Shade, 0, 22}, {WhiteBalance::Tungsten, 0, -45},
      {WhiteBalance::Fluorescent, 0, -30}, {WhiteBalance::Flash, 0, 8},  {WhiteBalance::Custom, -7, -7},
  };
  for (const auto& c : cases) {
    Settings s;
    s.white_balance = c.before;
    s.temperature = c.temperature_before;
    develop_setter("tint")(s, 10.0f);
    EXPECT_EQ(s.temperature, c.temperature_after) << static_cast<int>(c.before);
    EXPECT_EQ(s.tint, 10.0f);
    EXPECT_EQ(s.white_balance, WhiteBalance::Custom);
  }
}

TEST(Setters, TemperatureAlwaysMakesTheChoiceCustom) {
  Settings s;
  s.white_balance = WhiteBalance::Daylight;
  develop_setter("temperature")(s, -12.0f);
  EXPECT_EQ(s.temperature, -12.0f);
  EXPECT_EQ(s.white_balance, WhiteBalance::Custom);
}

TEST(Setters, PlainSettersStoreTheValueInTheirField) {
  struct Case {
    const char* field;
    // Each case fills just one of these two: a member pointer reaches only direct members of
    // Settings, so nested fields are read through a function.
    float Settings::*top = nullptr;
    float (*nested)(const Settings&) = nullptr;
  };
  const Case cases[] = {
      {"contrast", &Settings::contrast},
      {"dehaze", &Settings::dehaze},
      {"curve.darks", nullptr, [](const Settings& s) { return s.curve.darks; }},
      {"grading.balance", nullptr, [](const Settings& s) { return s.grading.balance; }},
      {"calibration.green_saturation", nullptr, [](const Settings& s) { return s.calibration.green_saturation; }},
      {"detail.color_noise", nullptr, [](const Settings& s) { return s.detail.color_noise; }},
      {"lens.vignette_midpoint", nullptr, [](const Settings& s) { return s.lens.vignette_midpoint; }},
      {"transform.y", nullptr, [](const Settings& s) { return s.transform.y; }},
      {"effects.roughness", nullptr, [](const Settings& s) { return s.effects.roughness; }},
  };
  for (const auto& c : cases) {
    Settings s;
    auto setter = develop_setter(c.field);
    ASSERT_NE(setter, nullptr) << c.field;
    setter(s, 33.0f);
    EXPECT_EQ(c.top ? s.*c.top : c.nested(s), 33.0f) << c.field;
  }
  // Neither name stands for a single slider number, so the lookup answers null instead of a
  // setter.
  EXPECT_EQ(develop_setter("masks"), nullptr);
  EXPECT_EQ(develop_setter("lens.remove_fringes"), nullptr);

  Local l;
  local_setter("sharpness")(l, -40.0f);
  EXPECT_EQ(l.sharpness, -40.0f);
  EXPECT_EQ(local_setter("amount"), nullptr);
}

// What a slider shows is what its setter stored, in the slider's own units;
// the white-balance sliders show the values of the choice.
TEST(Getters, ShowWhatTheSettersStored) {
  for (const char* field : {"contrast", "exposure", "curve.lights", "grading.blending", "calibration.red_hue",
                            "detail.radius", "lens.vignette", "transform.scale", "effects.grain_size"}) {
    Settings s = default_settings();
    // For exposure this stores 1.5 / 20 = 0.075, which the getter has to scale back to 1.5.
    develop_setter(field)(s, 1.5f);
    ASSERT_NE(develop_getter(field), nullptr) << field;
    EXPECT_EQ(develop_getter(field)(s), 1.5f) << field;
  }
  EXPECT_EQ(develop_getter("lens.remove_fringes"), nullptr);

  struct Case {
    WhiteBalance choice;
    float temperature, tint;
  };
  const Case cases[] = {
      {WhiteBalance::AsShot, 0, 0},       {WhiteBalance::Auto, 31, -7},     {WhiteBalance::Daylight, 4, 0},
      {WhiteBalance::Cloudy, 12, 3},      {WhiteBalance::Shade, 22, 6},     {WhiteBalance::Tungsten, -45, 2},
      {WhiteBalance::Fluorescent, -30, 18}, {WhiteBalance::Flash, 8, 0},    {WhiteBalance::Custom, 31, -7},
  };
  for (const auto& c : cases) {
    Settings s = default_settings();
    s.white_balance = c.choice;
    // The stored pair 31 and -7 may show only for Auto and Custom; the other choices must show
    // their own numbers in spite of it.
    s.temperature = 31;
    s.tint = -7;
    EXPECT_EQ(develop_getter("temperature")(s), c.temperature) << static_cast<int>(c.choice);
    EXPECT_EQ(develop_getter("tint")(s), c.tint) << static_cast<int>(c.choice);
  }
}

}  // namespace
}  // namespace photo_app::settings
