/*
 * Checks the arguments of an adjust call and turns them into one AdjustChange, which a pending
 * edit later applies to each target photo. Values travel as an array of optionals indexed like
 * kAdjustSettingList, so the range check, the white-balance case and the write to the settings
 * field agree on a setting by its index alone. An empty optional leaves that setting untouched.
 */
#include "photo_app/ai/adjust_tool.h"

#include "photo_app/ai/edit_step.h"
#include "photo_app/ai/texts.h"

namespace photo_app::ai {

using settings::Settings;
using settings::WhiteBalance;

// This order is shared by adjust_values, setting_field and the two indexes below; moving an entry
// here alone would check or change the wrong setting.
const std::array<AdjustSetting, kAdjustSettings> kAdjustSettingList = {{
    {"exposure", 5},    {"contrast", 100}, {"highlights", 100}, {"shadows", 100},        {"whites", 100},
    {"blacks", 100},    {"temperature", 100}, {"tint", 100},    {"vibrance", 100},       {"saturation", 100},
    {"texture", 100},   {"clarity", 100},  {"dehaze", 100},     {"sharpen", 150},        {"noise_reduction", 100},
    {"vignette", 100},  {"grain", 100},
}};

namespace {

// Zero-based positions in kAdjustSettingList; these two settings also involve the white-balance
// choice.
constexpr std::size_t kTemperature = 6;
constexpr std::size_t kTint = 7;

// The arguments in the order of kAdjustSettingList.
std::array<std::optional<float>, kAdjustSettings> adjust_values(const AdjustArgs& a) {
  return {a.exposure, a.contrast, a.highlights, a.shadows,   a.whites,  a.blacks,
          a.temperature, a.tint,  a.vibrance,   a.saturation, a.texture, a.clarity,
          a.dehaze,   a.sharpen,  a.noise_reduction, a.vignette, a.grain};
}

// The reference points into s, so a write through it changes the photo's settings directly.
float& setting_field(Settings& s, std::size_t index) {
  float* fields[kAdjustSettings] = {&s.exposure,  &s.contrast,  &s.highlights,     &s.shadows,
                                    &s.whites,    &s.blacks,    &s.temperature,    &s.tint,
                                    &s.vibrance,  &s.saturation, &s.texture,       &s.clarity,
                                    &s.dehaze,    &s.detail.sharpen, &s.detail.noise, &s.effects.vignette,
                                    &s.effects.grain};
  return *fields[index];
}

}  // namespace

std::pair<float, float> white_balance_start(const Settings& s) {
  switch (s.white_balance) {
    case WhiteBalance::AsShot: return {0, 0};
    case WhiteBalance::Daylight: return {4, 0};
    case WhiteBalance::Cloudy: return {12, 3};
    case WhiteBalance::Shade: return {22, 6};
    case WhiteBalance::Tungsten: return {-45, 2};
    case WhiteBalance::Fluorescent: return {-30, 18};
    case WhiteBalance::Flash: return {8, 0};
    case WhiteBalance::Auto:
    case WhiteBalance::Custom: break;
  }
  // Auto and Custom have no fixed pair, so the change starts from the stored values.
  return {s.temperature, s.tint};
}

void apply_adjust_change(const AdjustChange& change, Settings& s) {
  for (std::size_t i = 0; i < kAdjustSettings; ++i) {
    if (!change.values[i]) continue;
    if (i == kTemperature || i == kTint) {
      // Both values are seeded before one is changed, so the untouched one keeps the preset's
      // value. Adding 10 to temperature on Cloudy (12, 3) gives Custom with 22 and 3. If tint is
      // changed too, the choice is already Custom on the second pass and the new temperature
      // survives.
      const auto [temperature, tint] = white_balance_start(s);
      s.white_balance = WhiteBalance::Custom;
      s.temperature = temperature;
      s.tint = tint;
    }
    float& field = setting_field(s, i);
    field = change.mode == AdjustMode::set ? *change.values[i] : field + *change.values[i];
  }
  if (change.black_white) s.black_white = *change.black_white;
}

ToolCallOutcome adjust(editor::Editor& editor, const DispatchState& state, AdjustArgs args) {
  auto targets = resolve_target_ids(editor, args.ids);
  if (!targets) return targets.error();
  AdjustChange change;
  if (!args.mode || *args.mode == "add")
    change.mode = AdjustMode::add;
  else if (*args.mode == "set")
    change.mode = AdjustMode::set;
  else
    return invalid_arguments("mode is add or set.");
  // An added amount may have to cross the whole range: exposure from -5 to 5 takes 10, twice its
  // base.
  const float scale = change.mode == AdjustMode::add ? 2.0f : 1.0f;

  change.values = adjust_values(args);
  bool any = false;
  for (std::size_t i = 0; i < kAdjustSettings; ++i) {
    const AdjustSetting& setting = kAdjustSettingList[i];
    auto checked = check_range(change.values[i], setting.name, -setting.base * scale, setting.base * scale);
    if (!checked) return checked.error();
    any = any || change.values[i].has_value();
  }
  change.black_white = args.black_white;
  // A black_white of false counts as a change, since it switches the effect off; only an absent
  // one does not.
  if (!any && !change.black_white) return invalid_arguments("Name at least one setting to change.");

  // The step runs after this function has returned, so the lambda holds its own copy of the
  // change.
  return pending_edit(state, std::move(*targets), std::string(ai_text(AiText::AdjustStep)),
                      [change](std::int64_t, library::PhotoMeta& meta) { apply_adjust_change(change, meta.settings); });
}

}  // namespace photo_app::ai
