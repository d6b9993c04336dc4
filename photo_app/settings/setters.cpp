/*
 * Lets callers set and read single adjustments by their text name. Two constant tables pair a name
 * with function pointers, one for the whole record and one for the adjustments of a mask, and the
 * lookup functions search them and return a pointer or null. Most entries are generated from
 * member pointers; exposure, temperature and tint have hand-written functions, because the number
 * shown differs from the one stored. Values are stored as given, and limiting them is left to
 * sanitize_settings.
 */
#include "photo_app/settings/setters.h"

#include <array>
#include <utility>

namespace photo_app::settings {
namespace {

// The member is a template argument, so each instantiation is a plain function with a fixed
// target. Its address can go into a constexpr table, and the call needs no captured state.
template <auto Field>
void store(Settings& s, float v) {
  s.*Field = v;
}
// The same for a member one level down: Group selects the nested record, Field the number inside
// it.
template <auto Group, auto Field>
void store_in(Settings& s, float v) {
  (s.*Group).*Field = v;
}
template <auto Field>
void store_local(Local& l, float v) {
  l.*Field = v;
}
// Counterpart of store: the two must be given the same member in a table row, or a slider would
// show another field's number.
template <auto Field>
float read(const Settings& s) {
  return s.*Field;
}
template <auto Group, auto Field>
float read_in(const Settings& s) {
  return (s.*Group).*Field;
}

// Inverse of set_exposure: a stored 2.5 is shown as 50.
float shown_exposure(const Settings& s) { return s.exposure * 20.0f; }
// Shows what the chosen white balance stands for rather than the stored number. Under Tungsten it
// gives -45 whatever temperature holds.
float shown_temperature(const Settings& s) { return white_balance_temperature(s.white_balance, s.temperature); }
float shown_tint(const Settings& s) { return white_balance_tint(s.white_balance, s.tint); }

// One row per adjustment that can be set by name; setter and getter work in the same shown units,
// so a value read can be passed back.
struct NamedSetter {
  std::string_view field;
  SettingsSetter setter;
  SettingsGetter getter;
};

// Nested members carry their record's name and a dot, which keeps "highlights" and
// "curve.highlights" apart. Only single float sliders are listed: flags, point lists, curve
// splits, colour bands, wheels, crop, masks and spots have no entry. A new row needs the same
// member in both pointers, as the compiler accepts a mismatch.
constexpr std::array kDevelopSetters = std::to_array<NamedSetter>({
    {"exposure", &set_exposure, &shown_exposure},
    {"temperature", &set_temperature, &shown_temperature},
    {"tint", &set_tint, &shown_tint},
    {"contrast", &store<&Settings::contrast>, &read<&Settings::contrast>},
    {"highlights", &store<&Settings::highlights>, &read<&Settings::highlights>},
    {"shadows", &store<&Settings::shadows>, &read<&Settings::shadows>},
    {"whites", &store<&Settings::whites>, &read<&Settings::whites>},
    {"blacks", &store<&Settings::blacks>, &read<&Settings::blacks>},
    {"texture", &store<&Settings::texture>, &read<&Settings::texture>},
    {"clarity", &store<&Settings::clarity>, &read<&Settings::clarity>},
    {"dehaze", &store<&Settings::dehaze>, &read<&Settings::dehaze>},
    {"vibrance", &store<&Settings::vibrance>, &read<&Settings::vibrance>},
    {"saturation", &store<&Settings::saturation>, &read<&Settings::saturation>},
    {"curve.highlights", &store_in<&Settings::curve, &ToneCurve::highlights>,
     &read_in<&Settings::curve, &ToneCurve::highlights>},
    {"curve.lights", &store_in<&Settings::curve, &ToneCurve::lights>,
     &read_in<&Settings::curve, &ToneCurve::lights>},
    {"curve.darks", &store_in<&Settings::curve, &ToneCurve::darks>,
     &read_in<&Settings::curve, &ToneCurve::darks>},
    {"curve.shadows", &store_in<&Settings::curve, &ToneCurve::shadows>,
     &read_in<&Settings::curve, &ToneCurve::shadows>},
    {"grading.blending", &store_in<&Settings::grading, &Grading::blending>,
     &read_in<&Settings::grading, &Grading::blending>},
    {"grading.balance", &store_in<&Settings::grading, &Grading::balance>,
     &read_in<&Settings::grading, &Grading::balance>},
    {"calibration.shadow_tint", &store_in<&Settings::calibration, &Calibration::shadow_tint>,
     &read_in<&Settings::calibration, &Calibration::shadow_tint>},
    {"calibration.red_hue", &store_in<&Settings::calibration, &Calibration::red_hue>,
     &read_in<&Settings::calibration, &Calibration::red_hue>},
    {"calibration.red_saturation", &store_in<&Settings::calibration, &Calibration::red_saturation>,
     &read_in<&Settings::calibration, &Calibration::red_saturation>},
    {"calibration.green_hue", &store_in<&Settings::calibration, &Calibration::green_hue>,
     &read_in<&Settings::calibration, &Calibration::green_hue>},
    {"calibration.green_saturation", &store_in<&Settings::calibration, &Calibration::green_saturation>,
     &read_in<&Settings::calibration, &Calibration::green_saturation>},
    {"calibration.blue_hue", &store_in<&Settings::calibration, &Calibration::blue_hue>,
     &read_in<&Settings::calibration, &Calibration::blue_hue>},
    {"calibration.blue_saturation", &store_in<&Settings::calibration, &Calibration::blue_saturation>,
     &read_in<&Settings::calibration, &Calibration::blue_saturation>},
    {"detail.sharpen", &store_in<&Settings::detail, &Detail::sharpen>,
     &read_in<&Settings::detail, &Detail::sharpen>},
    {"detail.radius", &store_in<&Settings::detail, &Detail::radius>,
     &read_in<&Settings::detail, &Detail::radius>},
    {"detail.masking", &store_in<&Settings::detail, &Detail::masking>,
     &read_in<&Settings::detail, &Detail::masking>},
    {"detail.noise", &store_in<&Settings::detail, &Detail::noise>,
     &read_in<&Settings::detail, &Detail::noise>},
    {"detail.color_noise", &store_in<&Settings::detail, &Detail::color_noise>,
     &read_in<&Settings::detail, &Detail::color_noise>},
    {"lens.purple", &store_in<&Settings::lens, &Lens::purple>,
     &read_in<&Settings::lens, &Lens::purple>},
    {"lens.green", &store_in<&Settings::lens, &Lens::green>,
     &read_in<&Settings::lens, &Lens::green>},
    {"lens.distortion", &store_in<&Settings::lens, &Lens::distortion>,
     &read_in<&Settings::lens, &Lens::distortion>},
    {"lens.vignette", &store_in<&Settings::lens, &Lens::vignette>,
     &read_in<&Settings::lens, &Lens::vignette>},
    {"lens.vignette_midpoint", &store_in<&Settings::lens, &Lens::vignette_midpoint>,
     &read_in<&Settings::lens, &Lens::vignette_midpoint>},
    {"transform.vertical", &store_in<&Settings::transform, &Transform::vertical>,
     &read_in<&Settings::transform, &Transform::vertical>},
    {"transform.horizontal", &store_in<&Settings::transform, &Transform::horizontal>,
     &read_in<&Settings::transform, &Transform::horizontal>},
    {"transform.rotate", &store_in<&Settings::transform, &Transform::rotate>,
     &read_in<&Settings::transform, &Transform::rotate>},
    {"transform.aspect", &store_in<&Settings::transform, &Transform::aspect>,
     &read_in<&Settings::transform, &Transform::aspect>},
    {"transform.scale", &store_in<&Settings::transform, &Transform::scale>,
     &read_in<&Settings::transform, &Transform::scale>},
    {"transform.x", &store_in<&Settings::transform, &Transform::x>,
     &read_in<&Settings::transform, &Transform::x>},
    {"transform.y", &store_in<&Settings::transform, &Transform::y>,
     &read_in<&Settings::transform, &Transform::y>},
    {"effects.vignette", &store_in<&Settings::effects, &Effects::vignette>,
     &read_in<&Settings::effects, &Effects::vignette>},
    {"effects.midpoint", &store_in<&Settings::effects, &Effects::midpoint>,
     &read_in<&Settings::effects, &Effects::midpoint>},
    {"effects.roundness", &store_in<&Settings::effects, &Effects::roundness>,
     &read_in<&Settings::effects, &Effects::roundness>},
    {"effects.feather", &store_in<&Settings::effects, &Effects::feather>,
     &read_in<&Settings::effects, &Effects::feather>},
    {"effects.grain", &store_in<&Settings::effects, &Effects::grain>,
     &read_in<&Settings::effects, &Effects::grain>},
    {"effects.grain_size", &store_in<&Settings::effects, &Effects::grain_size>,
     &read_in<&Settings::effects, &Effects::grain_size>},
    {"effects.roughness", &store_in<&Settings::effects, &Effects::roughness>,
     &read_in<&Settings::effects, &Effects::roughness>},
});

// Has no getter, unlike the rows above, so a mask's values cannot be read by name here.
struct NamedLocalSetter {
  std::string_view field;
  LocalSetter setter;
};

// Only exposure needs scaling. temperature and tint are stored directly, since a mask has no white
// balance choice to switch.
constexpr std::array kLocalSetters = std::to_array<NamedLocalSetter>({
    {"exposure", &set_local_exposure},
    {"contrast", &store_local<&Local::contrast>},
    {"highlights", &store_local<&Local::highlights>},
    {"shadows", &store_local<&Local::shadows>},
    {"whites", &store_local<&Local::whites>},
    {"blacks", &store_local<&Local::blacks>},
    {"temperature", &store_local<&Local::temperature>},
    {"tint", &store_local<&Local::tint>},
    {"saturation", &store_local<&Local::saturation>},
    {"texture", &store_local<&Local::texture>},
    {"clarity", &store_local<&Local::clarity>},
    {"dehaze", &store_local<&Local::dehaze>},
    {"sharpness", &store_local<&Local::sharpness>},
});

}  // namespace

// Compares whole names, case included: "curve.lights" is found, "lights" is not. The caller has to
// test the result for null before calling it.
SettingsSetter develop_setter(std::string_view field) {
  for (const auto& entry : kDevelopSetters)
    if (entry.field == field) return entry.setter;
  return nullptr;
}

// Searches the same table as develop_setter, so a name has either both functions or neither.
SettingsGetter develop_getter(std::string_view field) {
  for (const auto& entry : kDevelopSetters)
    if (entry.field == field) return entry.getter;
  return nullptr;
}

// Names here belong to masks alone: "sharpness" is found, while "vibrance" gives null although
// develop_setter knows it.
LocalSetter local_setter(std::string_view field) {
  for (const auto& entry : kLocalSetters)
    if (entry.field == field) return entry.setter;
  return nullptr;
}

// The slider's -100 to 100 maps to the stored -5 to 5, the range sanitize_settings allows: 50 is
// stored as 2.5.
void set_exposure(Settings& settings, float value) { settings.exposure = value / 20.0f; }

// Same scale as the global exposure, but a mask's stored value is limited to -4 to 4, which is
// reached at 80 on the slider.
void set_local_exposure(Local& local, float value) { local.exposure = value / 20.0f; }

void set_temperature(Settings& settings, float value) {
  // Without the switch to Custom the new number would not show: under Daylight,
  // white_balance_temperature returns 4 whatever is stored.
  settings.white_balance = WhiteBalance::Custom;
  settings.temperature = value;
}

// Gives the temperature a choice stands for, on the slider's scale. The presets ignore current;
// Auto and Custom have no fixed number and return it.
float white_balance_temperature(WhiteBalance choice, float current) {
  switch (choice) {
    case WhiteBalance::AsShot:
      return 0.0f;
    case WhiteBalance::Daylight:
      return 4.0f;
    case WhiteBalance::Cloudy:
      return 12.0f;
    case WhiteBalance::Shade:
      return 22.0f;
    case WhiteBalance::Tungsten:
      return -45.0f;
    case WhiteBalance::Fluorescent:
      return -30.0f;
    case WhiteBalance::Flash:
      return 8.0f;
    // Listed instead of using a default label, so that a compiler can warn when a new enumerator
    // is not handled.
    case WhiteBalance::Auto:
    case WhiteBalance::Custom:
      break;
  }
  return current;
}

// Tint half of the same presets; both functions must be changed together when a preset changes.
// Fluorescent, for instance, is -30 in temperature and 18 in tint.
float white_balance_tint(WhiteBalance choice, float current) {
  switch (choice) {
    case WhiteBalance::AsShot:
    case WhiteBalance::Daylight:
    case WhiteBalance::Flash:
      return 0.0f;
    case WhiteBalance::Cloudy:
      return 3.0f;
    case WhiteBalance::Shade:
      return 6.0f;
    case WhiteBalance::Tungsten:
      return 2.0f;
    case WhiteBalance::Fluorescent:
      return 18.0f;
    case WhiteBalance::Auto:
    case WhiteBalance::Custom:
      break;
  }
  return current;
}

// Changing the tint of a preset must not move its temperature, so the preset's number is stored
// before the choice becomes Custom. From Cloudy, set_tint with 10 leaves temperature 12, tint 10
// and Custom.
void set_tint(Settings& settings, float value) {
  // Has to run before the next line: once the choice is Custom the lookup returns the stored
  // number, and the preset's temperature would be lost. Under Auto or Custom this stores the same
  // value again.
  settings.temperature = white_balance_temperature(settings.white_balance, settings.temperature);
  settings.white_balance = WhiteBalance::Custom;
  settings.tint = value;
}

}  // namespace photo_app::settings
