#pragma once
// The develop panel's controls as tables: its ten sections in their order
// per experience level, every slider of every section with its element id,
// names, tooltip, settings field and range, the light-source menu, the
// colour mixer's bands and the colour grading's ranges; and the row a slider
// shows for a settings record (label and second name by the "Show industry
// names" preference, value in the slider's own units).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/panels/develop_texts.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor::panels {

// The coloured tracks: blue to yellow, green to magenta.
enum class TrackStyle : std::uint8_t { Temperature = 0, Tint = 1 };

struct SliderRange {
  double min = -100, max = 100, default_value = 0, step = 1;
  unsigned decimals = 0;
  std::optional<TrackStyle> track;
};

// The plain name, the name other photo applications use, and the tooltip.
struct SliderNames {
  DevelopText plain, industry, tooltip;
};

// A slider of the develop panel's tables. `field` names the settings field
// as its JSON key or group.key; settings::develop_setter and develop_getter
// write and read it.
struct DevelopSliderSpec {
  std::string_view id;
  SliderNames names;
  std::string_view field;
  SliderRange range;
};

// What one slider row shows.
struct SliderRow {
  std::string id;
  std::string label;  // the name shown; also the label of the step a change makes
  std::string tooltip;
  std::optional<std::string> other_name;  // only when the two names differ
  SliderRange range;
  double value = 0;
};

// The shown name is the industry name when `pro_names` is on; the tooltip
// carries the other one when they differ.
SliderRow slider_row(std::string id, const SliderNames& names, const SliderRange& range, double value,
                     bool pro_names);
// A table slider with the value of its field in `settings`.
SliderRow develop_slider_row(const DevelopSliderSpec& spec, const settings::Settings& settings, bool pro_names);

// --- Sections ------------------------------------------------------------------

enum class DevelopSection : std::uint8_t {
  Light,
  Colour,
  Curve,
  Mixer,
  Grading,
  Detail,
  Effects,
  Lens,
  Transform,
  Calibration
};

struct SectionSpec {
  DevelopSection section;
  std::string_view id;  // "sec-light" …
  DevelopText title;
};

// The sections in panel order: four in Simple mode, ten in Advanced mode.
std::vector<SectionSpec> develop_sections(bool advanced);
const SectionSpec& section_spec(DevelopSection section);
// The sliders of a section's table, in order (the section's other controls
// are built on their own).
std::span<const DevelopSliderSpec> section_sliders(DevelopSection section);
// The table slider with that element id, if any.
const DevelopSliderSpec* find_slider(std::string_view id);

// --- Light source ----------------------------------------------------------------

// The name of a white-balance choice ("As taken" … "Your own").
DevelopText light_source_name(settings::WhiteBalance choice);
// The presets the light-source menu offers, as taken to flash (never
// custom), with the names their item ids carry ("wb-Daylight").
std::span<const std::pair<std::string_view, settings::WhiteBalance>> light_source_presets();
// "Light: {mode}" in the current language.
std::string light_source_caption(settings::WhiteBalance choice);

// --- Tone curve ------------------------------------------------------------------

// 0 all channels, 1 red, 2 green, 3 blue; any other value counts as 0.
std::uint8_t curve_channel_shown(std::uint8_t channel);
const std::vector<settings::Point>& channel_points(const settings::Settings& settings, std::uint8_t channel);
std::span<const DevelopText, 4> curve_channel_names();

// --- Colour mixer ----------------------------------------------------------------

struct MixerBand {
  DevelopText name;
  float hue_degrees;  // of the band's swatch
};
std::span<const MixerBand, settings::BandCount> mixer_bands();

using commands::MixerList;
// The sliders shown for a band: grey level in black and white, else hue,
// saturation and luminance.
std::vector<MixerList> mixer_kinds(bool black_white);
// The id name of a list ("hue", "sat", "lum", "bw").
std::string_view mixer_id_name(MixerList kind);
float mixer_value(const settings::Settings& settings, MixerList kind, int band);
// The slider "{kind}-{band}" with the band's value.
SliderRow mixer_slider_row(MixerList kind, int band, const settings::Settings& settings, bool pro_names);

// --- Colour grading --------------------------------------------------------------

// 0 shadows, 1 middle, 2 highlights, 3 everything; values above 3 count as 3.
std::uint8_t grading_range_shown(std::uint8_t range);
std::span<const DevelopText, 4> grading_range_names();
const settings::Wheel& grading_wheel(const settings::Grading& grading, std::uint8_t range);
// "grade-lum-{range}" with the range's luminance.
SliderRow grading_luminance_row(std::uint8_t range, const settings::Settings& settings, bool pro_names);

}  // namespace photo_app::editor::panels
