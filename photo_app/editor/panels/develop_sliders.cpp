/*
 * Holds the develop panel's sliders as constant tables and turns a table entry plus a settings
 * record into the row to display. A lookup starts from a section or an element id, reaches a spec,
 * reads the spec's field through the settings getter, and ends in slider_row, which picks the
 * names in the current language. The colour mixer and the grading luminance sliders bypass the
 * spec tables: their rows are built from a list kind, band or range number, but end in the same
 * slider_row. Several tables are indexed directly by an enum's numeric value, so their order is
 * part of the contract. Nothing here is modified at run time; spans, pointers and references to
 * table entries stay valid for the whole program.
 */
#include "photo_app/editor/panels/develop_sliders.h"

#include <algorithm>
#include <array>

#include "photo_app/settings/setters.h"
#include "shell/placeholders.h"

namespace photo_app::editor::panels {

using settings::WhiteBalance;
using T = DevelopText;

namespace {

// The values are min, max, default, step, decimals and track, in SliderRange's order. This one
// rests at 0 in the middle and moves 100 whole units either way, with a plain track. The mixer and
// grading luminance rows use it too, so a change here reaches beyond the spec tables.
constexpr SliderRange kCentred{-100, 100, 0, 1, 0, std::nullopt};
// For amounts that start at nothing and can only be added.
constexpr SliderRange kUp{0, 100, 0, 1, 0, std::nullopt};
// Same span as kUp but with a default of 50, for settings whose neutral position is halfway along.
constexpr SliderRange kUpFromHalf{0, 100, 50, 1, 0, std::nullopt};

// Each row gives the element id, then the plain name, industry name and tooltip, then the settings
// field and the range. to_array deduces the length, so a row can be added without updating a
// count. Exposure keeps the common -100 to 100 scale; its tooltip gives 20 units per stop, so the
// ends are five stops either way.
constexpr std::array kLight = std::to_array<DevelopSliderSpec>({
    {"exposure", {T::Brightness, T::Exposure, T::TipExposure}, "exposure", kCentred},
    {"contrast", {T::Contrast, T::Contrast, T::TipContrast}, "contrast", kCentred},
    {"highlights", {T::Highlights, T::Highlights, T::TipHighlights}, "highlights", kCentred},
    {"shadows", {T::Shadows, T::Shadows, T::TipShadows}, "shadows", kCentred},
    {"whites", {T::BrightestTones, T::Whites, T::TipWhites}, "whites", kCentred},
    {"blacks", {T::DarkestTones, T::Blacks, T::TipBlacks}, "blacks", kCentred},
});

// Temperature and tint spell out their range because they need a coloured track, which kCentred
// leaves empty; the numbers are otherwise the same.
constexpr std::array kColour = std::to_array<DevelopSliderSpec>({
    {"temperature", {T::Warmth, T::Temperature, T::TipTemperature}, "temperature",
     {-100, 100, 0, 1, 0, TrackStyle::Temperature}},
    {"tint", {T::Tint, T::Tint, T::TipTint}, "tint", {-100, 100, 0, 1, 0, TrackStyle::Tint}},
    {"vibrance", {T::GentleBoost, T::Vibrance, T::TipVibrance}, "vibrance", kCentred},
    {"saturation", {T::Saturation, T::Saturation, T::TipSaturation}, "saturation", kCentred},
});

// The "p-" prefix keeps these ids apart from "highlights" and "shadows" in kLight. find_slider
// searches all sections by id alone, so an id must be unique across every table, not just within
// its own.
constexpr std::array kCurve = std::to_array<DevelopSliderSpec>({
    {"p-high", {T::Highlights, T::HighlightsCurve, T::TipCurveHighlights}, "curve.highlights", kCentred},
    {"p-lights", {T::LightTones, T::Lights, T::TipCurveLights}, "curve.lights", kCentred},
    {"p-darks", {T::DarkTones, T::Darks, T::TipCurveDarks}, "curve.darks", kCentred},
    {"p-shadows", {T::Shadows, T::ShadowsCurve, T::TipCurveShadows}, "curve.shadows", kCentred},
});

// Holds only the two sliders that act on the grading as a whole. The luminance slider of each
// range comes from grading_luminance_row.
constexpr std::array kGrading = std::to_array<DevelopSliderSpec>({
    {"blending", {T::Overlap, T::Blending, T::TipBlending}, "grading.blending", kUpFromHalf},
    {"balance", {T::Balance, T::Balance, T::TipBalance}, "grading.balance", kCentred},
});

// Ids and fields are separate namespaces: "color-noise" reads "detail.color_noise", and texture,
// clarity and dehaze sit in this section although their fields have no "detail." group. Radius is
// the fractional one: 0.5 to 3 in steps of 0.1, shown with one decimal so that each step is
// visible.
constexpr std::array kDetail = std::to_array<DevelopSliderSpec>({
    {"sharpen", {T::Sharpen, T::SharpeningAmount, T::TipSharpen}, "detail.sharpen", {0, 150, 0, 1, 0, std::nullopt}},
    {"noise", {T::ReduceNoise, T::LuminanceNoise, T::TipNoise}, "detail.noise", kUp},
    {"radius", {T::SharpenSize, T::Radius, T::TipRadius}, "detail.radius", {0.5, 3, 1, 0.1, 1, std::nullopt}},
    {"masking", {T::EdgesOnly, T::Masking, T::TipMasking}, "detail.masking", kUp},
    {"color-noise", {T::ColourSpeckles, T::ColorNoise, T::TipColourNoise}, "detail.color_noise", kUp},
    {"texture", {T::FineDetail, T::Texture, T::TipTexture}, "texture", kCentred},
    {"clarity", {T::LocalContrast, T::Clarity, T::TipClarity}, "clarity", kCentred},
    {"dehaze", {T::ClearHaze, T::Dehaze, T::TipDehaze}, "dehaze", kCentred},
});

// The vignette's shape and the grain's character follow the two main amounts. Their defaults are
// not zero: 50 for midpoint, feather and roughness, 25 for grain size.
constexpr std::array kEffects = std::to_array<DevelopSliderSpec>({
    {"vignette", {T::Vignette, T::PostCropVignetting, T::TipVignette}, "effects.vignette", kCentred},
    {"grain", {T::Grain, T::Grain, T::TipGrain}, "effects.grain", kUp},
    {"vig-mid", {T::Reach, T::Midpoint, T::TipReach}, "effects.midpoint", kUpFromHalf},
    {"vig-round", {T::Roundness, T::Roundness, T::TipRoundness}, "effects.roundness", kCentred},
    {"vig-feather", {T::Softness, T::Feather, T::TipFeather}, "effects.feather", kUpFromHalf},
    {"grain-size", {T::GrainSize, T::Size, T::TipGrainSize}, "effects.grain_size", {0, 100, 25, 1, 0, std::nullopt}},
    {"grain-rough", {T::Roughness, T::Roughness, T::TipRoughness}, "effects.roughness", kUpFromHalf},
});

// "lens-vig-mid" shows the same names and tooltip as "vig-mid" in kEffects; only the id and the
// field tell the two apart, so they must not be merged.
constexpr std::array kLens = std::to_array<DevelopSliderSpec>({
    {"purple", {T::PurpleEdges, T::DefringePurple, T::TipPurple}, "lens.purple", {0, 20, 0, 1, 0, std::nullopt}},
    {"green", {T::GreenEdges, T::DefringeGreen, T::TipGreen}, "lens.green", {0, 20, 0, 1, 0, std::nullopt}},
    {"distortion", {T::BentLines, T::Distortion, T::TipDistortion}, "lens.distortion", kCentred},
    {"lens-vig", {T::DarkCorners, T::LensVignetting, T::TipLensVignette}, "lens.vignette", kCentred},
    {"lens-vig-mid", {T::Reach, T::Midpoint, T::TipReach}, "lens.vignette_midpoint", kUpFromHalf},
});

// Scale is a percentage-like range of 50 to 150 that rests at 100 rather than 0. Rotate moves in
// tenths, so its 90 units of travel hold 900 steps, and it needs one decimal to show them.
constexpr std::array kTransform = std::to_array<DevelopSliderSpec>({
    {"vertical", {T::Lean, T::VerticalPerspective, T::TipVertical}, "transform.vertical", kCentred},
    {"horizontal", {T::Turn, T::HorizontalPerspective, T::TipHorizontal}, "transform.horizontal", kCentred},
    {"t-rotate", {T::Rotate, T::Rotate, T::TipRotate}, "transform.rotate", {-45, 45, 0, 0.1, 1, std::nullopt}},
    {"aspect", {T::Stretch, T::Aspect, T::TipAspect}, "transform.aspect", kCentred},
    {"scale", {T::Zoom, T::Scale, T::TipScale}, "transform.scale", {50, 150, 100, 1, 0, std::nullopt}},
    {"offset-x", {T::MoveSideways, T::XOffset, T::TipOffset}, "transform.x", kCentred},
    {"offset-y", {T::MoveUpDown, T::YOffset, T::TipOffset}, "transform.y", kCentred},
});

// The six primaries share one tooltip; their labels carry the colour and whether the slider
// changes hue or saturation.
constexpr std::array kCalibration = std::to_array<DevelopSliderSpec>({
    {"cal-shadow", {T::ShadowTint, T::ShadowsTint, T::TipShadowTint}, "calibration.shadow_tint", kCentred},
    {"cal-red-h", {T::RedShade, T::RedPrimaryHue, T::TipPrimaries}, "calibration.red_hue", kCentred},
    {"cal-red-s", {T::RedStrength, T::RedPrimarySaturation, T::TipPrimaries}, "calibration.red_saturation", kCentred},
    {"cal-green-h", {T::GreenShade, T::GreenPrimaryHue, T::TipPrimaries}, "calibration.green_hue", kCentred},
    {"cal-green-s", {T::GreenStrength, T::GreenPrimarySaturation, T::TipPrimaries}, "calibration.green_saturation",
     kCentred},
    {"cal-blue-h", {T::BlueShade, T::BluePrimaryHue, T::TipPrimaries}, "calibration.blue_hue", kCentred},
    {"cal-blue-s", {T::BlueStrength, T::BluePrimarySaturation, T::TipPrimaries}, "calibration.blue_saturation",
     kCentred},
});

// In Advanced order; Simple mode shows the ones marked.
struct SectionEntry {
  // The position of an entry must equal the numeric value of its section, because section_spec
  // uses that value as the index.
  SectionSpec spec;
  // Read only when Simple mode is asked for; Advanced mode takes the entry whatever this says.
  bool simple;
};
// Follows the declaration order of DevelopSection, from Light at 0 to Calibration at 9. Moving a
// section in the panel therefore means moving it in the enum as well, or section_spec would return
// another section's id and title.
constexpr std::array kSections = std::to_array<SectionEntry>({
    {{DevelopSection::Light, "sec-light", T::Light}, true},
    {{DevelopSection::Colour, "sec-colour", T::Colour}, true},
    {{DevelopSection::Curve, "sec-curve", T::ToneCurveTitle}, false},
    {{DevelopSection::Mixer, "sec-mixer", T::ColourMixerTitle}, false},
    {{DevelopSection::Grading, "sec-grading", T::ColourGradingTitle}, false},
    {{DevelopSection::Detail, "sec-detail", T::Detail}, true},
    {{DevelopSection::Effects, "sec-effects", T::Effects}, true},
    {{DevelopSection::Lens, "sec-lens", T::Lens}, false},
    {{DevelopSection::Transform, "sec-transform", T::Perspective}, false},
    {{DevelopSection::Calibration, "sec-calibration", T::CameraColours}, false},
});

// Indexed by the numeric value of WhiteBalance in light_source_name, so the names must stay in
// that enum's order. It has one entry more than the menu's presets: "Your own" can be named in the
// caption but not picked from the list.
constexpr std::array<DevelopText, 9> kWhiteBalanceNames{T::AsTaken,    T::Automatic,  T::Daylight,
                                                        T::Cloudy,     T::ShadeLight, T::LightBulbs,
                                                        T::FluorescentTubes, T::Flash, T::YourOwn};
// Pairs each choice with the untranslated name used in item ids, so ids stay the same when the
// language changes. These names differ from the labels: "Tungsten" is shown as "Light bulbs" in
// English.
constexpr std::array<std::pair<std::string_view, WhiteBalance>, 8> kLightSourcePresets{{
    {"AsShot", WhiteBalance::AsShot},
    {"Auto", WhiteBalance::Auto},
    {"Daylight", WhiteBalance::Daylight},
    {"Cloudy", WhiteBalance::Cloudy},
    {"Shade", WhiteBalance::Shade},
    {"Tungsten", WhiteBalance::Tungsten},
    {"Fluorescent", WhiteBalance::Fluorescent},
    {"Flash", WhiteBalance::Flash},
}};

// The position is the band number used by the mixer functions, so band 3 is Greens at 120 degrees.
// The hues are not evenly spaced: the steps are 30 degrees from red to yellow and 60 from yellow
// to blue, so a band's hue cannot be computed from its number.
constexpr std::array<MixerBand, settings::BandCount> kBands{{{T::Reds, 0},
                                                              {T::Oranges, 30},
                                                              {T::Yellows, 60},
                                                              {T::Greens, 120},
                                                              {T::Aquas, 180},
                                                              {T::Blues, 240},
                                                              {T::Purples, 270},
                                                              {T::Magentas, 300}}};

struct MixerSpec {
  // The part of the element id before the hyphen and the band number.
  std::string_view id_name;
  SliderNames names;
};
// Indexed by the numeric value of MixerList, so the rows must keep that enum's order. The names
// describe the kind of change, not the band, which is why all four can share the "only this
// colour" tooltip.
constexpr std::array<MixerSpec, 4> kMixer{{{"hue", {T::ShadeOfColour, T::Hue, T::TipThisColour}},
                                           {"sat", {T::Strength, T::Saturation, T::TipThisColour}},
                                           {"lum", {T::Brightness, T::Luminance, T::TipThisColour}},
                                           {"bw", {T::GreyLevel, T::BlackWhiteMix, T::TipThisColour}}}};

// Position matches the channel numbers that curve_channel_shown returns, so it must agree with the
// cases in channel_points.
constexpr std::array<DevelopText, 4> kChannels{T::AllChannels, T::Red, T::Green, T::Blue};
// Position matches the range numbers that grading_range_shown returns, so it must agree with the
// cases in grading_wheel.
constexpr std::array<DevelopText, 4> kRanges{T::Shadows, T::Middle, T::Highlights, T::Everything};

// Copies the text in the current language into an owned string. A row built from it keeps that
// language, so rows have to be built again after a language switch.
std::string text(DevelopText id) { return std::string(develop_text(id)); }

}  // namespace

// The common last step for every kind of slider. The value is passed through as given, without
// clamping to the range or rounding to the step. With English text and `pro_names` off, the
// exposure slider gets the label "Brightness" and the other name "Exposure"; with it on, the two
// swap.
SliderRow slider_row(std::string id, const SliderNames& names, const SliderRange& range, double value,
                     bool pro_names) {
  SliderRow row;
  row.id = std::move(id);
  // Both names are fetched before choosing, because the comparison below works on the translated
  // texts, not on the ids. Two different ids with the same wording in some language count as one
  // name there.
  std::string plain = text(names.plain), industry = text(names.industry);
  row.label = pro_names ? industry : plain;
  // The label above took a copy, so both strings are still whole for the comparison, and the one
  // not shown can then be moved. For contrast both names are the same text, and other_name stays
  // empty.
  if (plain != industry) row.other_name = pro_names ? std::move(plain) : std::move(industry);
  row.tooltip = text(names.tooltip);
  row.range = range;
  row.value = value;
  return row;
}

// Looks the getter up by the spec's field name at each call, then widens the stored number to
// double for the row.
SliderRow develop_slider_row(const DevelopSliderSpec& spec, const settings::Settings& s, bool pro_names) {
  const settings::SettingsGetter get = settings::develop_getter(spec.field);
  // The getter is tested before use, so a field name without a getter yields a row at 0 instead of
  // a call through an empty getter. The fallback is plain 0, not the range's default.
  return slider_row(std::string(spec.id), spec.names, spec.range, get ? static_cast<double>(get(s)) : 0.0,
                    pro_names);
}

// Returns copies in table order, so the caller may keep or reorder them. Simple mode yields Light,
// Colour, Detail and Effects.
std::vector<SectionSpec> develop_sections(bool advanced) {
  std::vector<SectionSpec> out;
  for (const SectionEntry& entry : kSections)
    if (advanced || entry.simple) out.push_back(entry.spec);
  return out;
}

// Indexes the table without a check, so the argument must be a declared DevelopSection. The
// reference points into constant storage and does not expire.
const SectionSpec& section_spec(DevelopSection section) { return kSections[static_cast<std::size_t>(section)].spec; }

// The arrays differ in length, so they are returned as a span over constant storage; nothing is
// copied and the span may be kept.
std::span<const DevelopSliderSpec> section_sliders(DevelopSection section) {
  switch (section) {
    case DevelopSection::Light: return kLight;
    case DevelopSection::Colour: return kColour;
    case DevelopSection::Curve: return kCurve;
    case DevelopSection::Grading: return kGrading;
    case DevelopSection::Detail: return kDetail;
    case DevelopSection::Effects: return kEffects;
    case DevelopSection::Lens: return kLens;
    case DevelopSection::Transform: return kTransform;
    case DevelopSection::Calibration: return kCalibration;
    // The mixer's sliders depend on the band and on black and white, so mixer_slider_row builds
    // them instead. Having the case spelled out lets a compiler that checks enum switches point at
    // a newly added section.
    case DevelopSection::Mixer: break;
  }
  // An empty span, so callers that loop over the result, such as find_slider, pass over the mixer
  // without a special case.
  return {};
}

// A linear search through all sections, whatever the experience level; the first match wins. Ids
// made at run time, such as "hue-3" or "grade-lum-0", are in no table and give nullptr, so check
// the result before using it. The pointer refers to constant storage and need not be freed.
const DevelopSliderSpec* find_slider(std::string_view id) {
  for (const SectionEntry& entry : kSections)
    for (const DevelopSliderSpec& spec : section_sliders(entry.spec.section))
      if (spec.id == id) return &spec;
  return nullptr;
}

// Settings may carry a number outside the known choices; those are named "As taken" instead of
// reading past the table. Value 8 is the last valid index and gives "Your own".
DevelopText light_source_name(WhiteBalance choice) {
  const auto i = static_cast<std::size_t>(choice);
  return i < kWhiteBalanceNames.size() ? kWhiteBalanceNames[i] : T::AsTaken;
}

std::span<const std::pair<std::string_view, WhiteBalance>> light_source_presets() { return kLightSourcePresets; }

// The pattern comes from the text table because punctuation differs by language: Daylight gives
// "Light: Daylight" in English, while French puts a space before the colon. The keys "light" and
// "mode" must match the placeholders written in every translation of LightCaption.
std::string light_source_caption(WhiteBalance choice) {
  return shell::fill_placeholders(develop_text(T::LightCaption),
                                  {{"light", develop_text(T::Light)}, {"mode", develop_text(light_source_name(choice))}});
}

// Falls back to the combined curve rather than to the nearest channel: 3 stays blue, 4 becomes 0.
// Grading ranges are treated differently and stop at the upper end.
std::uint8_t curve_channel_shown(std::uint8_t channel) { return channel <= 3 ? channel : 0; }

// Returns a reference into the settings record, so the record must outlive it; don't pass a
// temporary. Normalising first means an unknown channel shows the same curve that
// curve_channel_shown reports.
const std::vector<settings::Point>& channel_points(const settings::Settings& s, std::uint8_t channel) {
  switch (curve_channel_shown(channel)) {
    case 1: return s.curve.red;
    case 2: return s.curve.green;
    case 3: return s.curve.blue;
    default: return s.curve.rgb;
  }
}

std::span<const DevelopText, 4> curve_channel_names() { return kChannels; }

std::span<const MixerBand, settings::BandCount> mixer_bands() { return kBands; }

// The order is the order of the sliders. Black and white replaces the three colour lists instead
// of adding a fourth slider.
std::vector<MixerList> mixer_kinds(bool black_white) {
  if (black_white) return {MixerList::BlackWhite};
  return {MixerList::Hue, MixerList::Saturation, MixerList::Luminance};
}

// Like mixer_slider_row, indexes kMixer without a check, so the kind must be a declared MixerList
// value.
std::string_view mixer_id_name(MixerList kind) { return kMixer[static_cast<std::size_t>(kind)].id_name; }

float mixer_value(const settings::Settings& s, MixerList kind, int band) {
  // Keeps the index inside the arrays: -1 reads the first band and anything from BandCount up
  // reads the last. The clamp runs on the signed number, before the cast would turn a negative
  // band into a huge index.
  const auto b = static_cast<std::size_t>(std::clamp(band, 0, settings::BandCount - 1));
  switch (kind) {
    case MixerList::Hue: return s.hsl.hue[b];
    case MixerList::Saturation: return s.hsl.saturation[b];
    case MixerList::Luminance: return s.hsl.luminance[b];
    // The grey levels are a separate list outside the hsl group, so this case leaves the switch
    // for the return below, which also gives the function a result on every path.
    case MixerList::BlackWhite: break;
  }
  return s.bw_mix[b];
}

// There is no spec for these sliders, so the id is put together from the kind and the band:
// Luminance with band 2 gives "lum-2". Every kind uses the centred range, black and white
// included.
SliderRow mixer_slider_row(MixerList kind, int band, const settings::Settings& s, bool pro_names) {
  const MixerSpec& spec = kMixer[static_cast<std::size_t>(kind)];
  return slider_row(std::string(spec.id_name) + "-" + std::to_string(band), spec.names, kCentred,
                    mixer_value(s, kind, band), pro_names);
}

// Clamps to the last range, so 7 becomes 3, "Everything". The template argument is given because
// the literal 3 is an int and std::min could not deduce one type from the two arguments.
std::uint8_t grading_range_shown(std::uint8_t range) { return std::min<std::uint8_t>(range, 3); }

std::span<const DevelopText, 4> grading_range_names() { return kRanges; }

// The wheel belongs to the grading record passed in, so the reference is good only as long as that
// record. The default case is range 3, which is also where higher numbers end up.
const settings::Wheel& grading_wheel(const settings::Grading& g, std::uint8_t range) {
  switch (grading_range_shown(range)) {
    case 0: return g.shadows;
    case 1: return g.midtones;
    case 2: return g.highlights;
    default: return g.global;
  }
}

SliderRow grading_luminance_row(std::uint8_t range, const settings::Settings& s, bool pro_names) {
  // Normalised once, before both uses, so the id and the value always speak of the same range: 9
  // gives "grade-lum-3" with the luminance of the global wheel.
  const std::uint8_t r = grading_range_shown(range);
  // to_string works on the number as an int, so the id ends in a digit and not in a raw character.
  return slider_row("grade-lum-" + std::to_string(r), {T::Brightness, T::Luminance, T::TipRangeLuminance}, kCentred,
                    grading_wheel(s.grading, r).luminance, pro_names);
}

}  // namespace photo_app::editor::panels
