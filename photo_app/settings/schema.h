/*
 * Describes the settings records to the generic JSON reader and writer as compile-time tables.
 * Each Schema specialization pairs member pointers with their JSON names, and the enum fields get
 * readers and writers driven by name lists. Nested records are reached through the field that
 * holds them, so a mask's adjustments or a grading wheel have their own table. The top level is a
 * plain array outside the Schema templates. The names form the stored format: renaming one here
 * changes what is written and which old entries are recognised.
 */
#pragma once
// The member tables of the edit record and its nested records: one table per
// record gives the JSON names, their order, and how each value is read and
// written (internal to the settings library).

#include <array>
#include <string_view>

#include "photo_app/masks/area_json.h"
#include "photo_app/masks/json_record.h"
#include "photo_app/settings/settings.h"

namespace photo_app::masks::json_fields {

using settings::Calibration;
using settings::Crop;
using settings::Detail;
using settings::Effects;
using settings::Grading;
using settings::Hsl;
using settings::Lens;
using settings::Local;
using settings::Mask;
using settings::Orientation;
using settings::Settings;
using settings::Spot;
using settings::SpotMode;
using settings::ToneCurve;
using settings::Transform;
using settings::Wheel;
using settings::WhiteBalance;

using settings::kSpotModes;
using settings::kWhiteBalances;

// Explicit specializations must stand in a namespace enclosing the primary template, which is why
// this part sits in masks::json_fields and pulls the settings types in with using. They must also
// be declared before a use that would instantiate the template, so these four come ahead of the
// tables with enum fields.
template <>
struct FieldReader<WhiteBalance> : NameReader<WhiteBalance, kWhiteBalances> {};
template <>
struct FieldReader<SpotMode> : NameReader<SpotMode, kSpotModes> {};

// Uses the same name list as the reader above, so a name that is written can be read back. Keep
// the two on one list.
template <>
struct FieldWriter<WhiteBalance> : NameWriter<WhiteBalance, kWhiteBalances> {};
template <>
struct FieldWriter<SpotMode> : NameWriter<SpotMode, kSpotModes> {};

// One table mixes four sliders, the split positions and four point lists. The ranges are not
// stated here: sanitize_settings spaces the splits and sorts the points by x.
template <>
struct Schema<ToneCurve> {
  static constexpr std::string_view name = "ToneCurve";
  // The element type and count of the array are deduced, which works only if all entries have one
  // type. field<> therefore gives the same type for a float, a split array and a point list, and a
  // new entry needs no count changed.
  static constexpr std::array fields = {field<&ToneCurve::highlights>("highlights"),
                                        field<&ToneCurve::lights>("lights"),
                                        field<&ToneCurve::darks>("darks"),
                                        field<&ToneCurve::shadows>("shadows"),
                                        field<&ToneCurve::splits>("splits"),
                                        field<&ToneCurve::rgb>("rgb"),
                                        field<&ToneCurve::red>("red"),
                                        field<&ToneCurve::green>("green"),
                                        field<&ToneCurve::blue>("blue")};
};
// Each of the three members is a set of bands, which sanitize_settings limits to -100 to 100 value
// by value. The black and white mix has the same type but is a top-level member of its own.
template <>
struct Schema<Hsl> {
  static constexpr std::string_view name = "Hsl";
  static constexpr std::array fields = {field<&Hsl::hue>("hue"), field<&Hsl::saturation>("saturation"),
                                        field<&Hsl::luminance>("luminance")};
};
// Shared by the four wheels of Grading. The names match those of Hsl, but there they stand for
// whole sets of bands and here for single numbers.
template <>
struct Schema<Wheel> {
  static constexpr std::string_view name = "Wheel";
  static constexpr std::array fields = {field<&Wheel::hue>("hue"), field<&Wheel::saturation>("saturation"),
                                        field<&Wheel::luminance>("luminance")};
};
// The first four entries are nested Wheel records, read through the table above; the last two are
// plain numbers. Only those two can be set by name through setters.cpp, as "grading.blending" and
// "grading.balance".
template <>
struct Schema<Grading> {
  static constexpr std::string_view name = "Grading";
  static constexpr std::array fields = {
      field<&Grading::shadows>("shadows"),       field<&Grading::midtones>("midtones"),
      field<&Grading::highlights>("highlights"), field<&Grading::global>("global"),
      field<&Grading::blending>("blending"),     field<&Grading::balance>("balance")};
};
// setters.cpp repeats these names with a "calibration." prefix. The two lists are not linked by
// the compiler, so a rename has to be made in both.
template <>
struct Schema<Calibration> {
  static constexpr std::string_view name = "Calibration";
  static constexpr std::array fields = {
      field<&Calibration::shadow_tint>("shadow_tint"),           field<&Calibration::red_hue>("red_hue"),
      field<&Calibration::red_saturation>("red_saturation"),     field<&Calibration::green_hue>("green_hue"),
      field<&Calibration::green_saturation>("green_saturation"), field<&Calibration::blue_hue>("blue_hue"),
      field<&Calibration::blue_saturation>("blue_saturation")};
};
// The defaults for values that are not finite differ within this record: radius falls back to 1,
// the other four to 0.
template <>
struct Schema<Detail> {
  static constexpr std::string_view name = "Detail";
  static constexpr std::array fields = {field<&Detail::sharpen>("sharpen"), field<&Detail::radius>("radius"),
                                        field<&Detail::masking>("masking"), field<&Detail::noise>("noise"),
                                        field<&Detail::color_noise>("color_noise")};
};
// remove_fringes is the one entry here that sanitize_settings does not touch and setters.cpp does
// not offer, as it is not a slider.
template <>
struct Schema<Lens> {
  static constexpr std::string_view name = "Lens";
  static constexpr std::array fields = {field<&Lens::remove_fringes>("remove_fringes"),
                                        field<&Lens::purple>("purple"),
                                        field<&Lens::green>("green"),
                                        field<&Lens::distortion>("distortion"),
                                        field<&Lens::vignette>("vignette"),
                                        field<&Lens::vignette_midpoint>("vignette_midpoint")};
};
// scale is centred on 100 with a range of 50 to 150, unlike its neighbours, which are centred on
// 0. Its fallback is therefore 100.
template <>
struct Schema<Transform> {
  static constexpr std::string_view name = "Transform";
  static constexpr std::array fields = {field<&Transform::vertical>("vertical"),
                                        field<&Transform::horizontal>("horizontal"),
                                        field<&Transform::rotate>("rotate"),
                                        field<&Transform::aspect>("aspect"),
                                        field<&Transform::scale>("scale"),
                                        field<&Transform::x>("x"),
                                        field<&Transform::y>("y")};
};
// The edges are fractions of the picture, 0 to 1, and angle runs from -45 to 45. Reading checks no
// relation between the edges; sanitize_settings resets them together when the frame is thinner
// than 0.01.
template <>
struct Schema<Crop> {
  static constexpr std::string_view name = "Crop";
  static constexpr std::array fields = {field<&Crop::left>("left"), field<&Crop::top>("top"),
                                        field<&Crop::right>("right"), field<&Crop::bottom>("bottom"),
                                        field<&Crop::angle>("angle")};
};
// Copied together with the crop: groups.cpp lists "crop" and "orientation" under one group.
template <>
struct Schema<Orientation> {
  static constexpr std::string_view name = "Orientation";
  static constexpr std::array fields = {field<&Orientation::turns>("turns"), field<&Orientation::flip>("flip")};
};
// vignette and roundness run from -100 to 100, the others from 0 to 100.
template <>
struct Schema<Effects> {
  static constexpr std::string_view name = "Effects";
  static constexpr std::array fields = {
      field<&Effects::vignette>("vignette"),   field<&Effects::midpoint>("midpoint"),
      field<&Effects::roundness>("roundness"), field<&Effects::feather>("feather"),
      field<&Effects::grain>("grain"),         field<&Effects::grain_size>("grain_size"),
      field<&Effects::roughness>("roughness")};
};
// The adjustments inside one mask. They resemble the top-level sliders but form a separate set:
// sharpness exists only here, and vibrance only at the top level. exposure is limited to -4 to 4,
// not -5 to 5.
template <>
struct Schema<Local> {
  static constexpr std::string_view name = "Local";
  static constexpr std::array fields = {field<&Local::exposure>("exposure"),       field<&Local::contrast>("contrast"),
                                        field<&Local::highlights>("highlights"),   field<&Local::shadows>("shadows"),
                                        field<&Local::whites>("whites"),           field<&Local::blacks>("blacks"),
                                        field<&Local::temperature>("temperature"), field<&Local::tint>("tint"),
                                        field<&Local::saturation>("saturation"),   field<&Local::texture>("texture"),
                                        field<&Local::clarity>("clarity"),         field<&Local::dehaze>("dehaze"),
                                        field<&Local::sharpness>("sharpness")};
};
// Lists store at most four times what sanitizing keeps (the first 32 masks
// and 256 spots) and only check the rest: the kept entries are the same,
// while a damaged text cannot make them grow without bound.
template <>
struct Schema<Mask> {
  static constexpr std::string_view name = "Mask";
  // With 32 masks kept this is 128. It has to stay at or above kMaxMasks, or reading would lose
  // masks that sanitize_settings would have kept.
  static constexpr std::size_t read_limit = 4 * settings::kMaxMasks;
  static constexpr std::array fields = {field<&Mask::id>("id"),           field<&Mask::name>("name"),
                                        field<&Mask::area>("area"),       field<&Mask::invert>("invert"),
                                        field<&Mask::visible>("visible"), field<&Mask::amount>("amount"),
                                        field<&Mask::adjust>("adjust")};
};
// x and y place the spot and source_x and source_y its source; sanitize_settings holds all four to
// 0 to 1. mode goes through the SpotMode reader and writer declared above.
template <>
struct Schema<Spot> {
  static constexpr std::string_view name = "Spot";
  // With 256 spots kept this is 1024. As for masks, sanitizing keeps entries from the front of the
  // list, so those beyond the limit could not have survived.
  static constexpr std::size_t read_limit = 4 * settings::kMaxSpots;
  static constexpr std::array fields = {field<&Spot::x>("x"),
                                        field<&Spot::y>("y"),
                                        field<&Spot::radius>("radius"),
                                        field<&Spot::source_x>("source_x"),
                                        field<&Spot::source_y>("source_y"),
                                        field<&Spot::mode>("mode"),
                                        field<&Spot::feather>("feather"),
                                        field<&Spot::opacity>("opacity")};
};

}  // namespace photo_app::masks::json_fields

namespace photo_app::settings {

// The top level: an object only, whose unknown members are kept.
inline constexpr std::array kTopFields = {
    masks::json_fields::field<&Settings::black_white>("black_white"),
    masks::json_fields::field<&Settings::white_balance>("white_balance"),
    masks::json_fields::field<&Settings::temperature>("temperature"),
    masks::json_fields::field<&Settings::tint>("tint"),
    masks::json_fields::field<&Settings::exposure>("exposure"),
    masks::json_fields::field<&Settings::contrast>("contrast"),
    masks::json_fields::field<&Settings::highlights>("highlights"),
    masks::json_fields::field<&Settings::shadows>("shadows"),
    masks::json_fields::field<&Settings::whites>("whites"),
    masks::json_fields::field<&Settings::blacks>("blacks"),
    masks::json_fields::field<&Settings::texture>("texture"),
    masks::json_fields::field<&Settings::clarity>("clarity"),
    masks::json_fields::field<&Settings::dehaze>("dehaze"),
    masks::json_fields::field<&Settings::vibrance>("vibrance"),
    masks::json_fields::field<&Settings::saturation>("saturation"),
    masks::json_fields::field<&Settings::curve>("curve"),
    masks::json_fields::field<&Settings::hsl>("hsl"),
    masks::json_fields::field<&Settings::bw_mix>("bw_mix"),
    masks::json_fields::field<&Settings::grading>("grading"),
    masks::json_fields::field<&Settings::calibration>("calibration"),
    masks::json_fields::field<&Settings::detail>("detail"),
    masks::json_fields::field<&Settings::lens>("lens"),
    masks::json_fields::field<&Settings::transform>("transform"),
    masks::json_fields::field<&Settings::crop>("crop"),
    masks::json_fields::field<&Settings::orientation>("orientation"),
    masks::json_fields::field<&Settings::effects>("effects"),
    masks::json_fields::field<&Settings::masks>("masks"),
    masks::json_fields::field<&Settings::spots>("spots"),
};
// Fails the build when a member is added or removed, as a reminder that other places follow this
// list. The key lists in groups.cpp must again add up to 28: 3 + 6 + 5 + 3 + 2 in the larger
// groups and nine groups of one. A renamed member is not caught here.
static_assert(kTopFields.size() == 28);

}  // namespace photo_app::settings
