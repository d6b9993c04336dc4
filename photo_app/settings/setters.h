#pragma once
// What each develop slider writes into the edit record. Almost every setter
// stores the value as it is; the exposure setters scale it and the
// white-balance setters keep the choice consistent with temperature and tint.
// Sanitizing applies the field's range afterwards.

#include <string_view>

#include "photo_app/settings/settings.h"

namespace photo_app::settings {

using SettingsSetter = void (*)(Settings&, float);
using SettingsGetter = float (*)(const Settings&);
using LocalSetter = void (*)(Local&, float);

// The setter of a develop-panel slider by its field, written as its JSON key
// or group.key ("contrast", "curve.lights", "effects.grain_size", "exposure",
// "temperature", "tint"); null for a field that has no slider.
SettingsSetter develop_setter(std::string_view field);

// The value the slider of that field shows: the stored value, except the
// exposure in twentieths of a stop and the temperature and tint of the
// white-balance choice (white_balance_temperature, white_balance_tint).
SettingsGetter develop_getter(std::string_view field);

// The setter of a mask-panel slider by its `Local` field ("exposure",
// "contrast", ... "sharpness"); null for any other name.
LocalSetter local_setter(std::string_view field);

// A slider running -100..100 gives -5..5 stops.
void set_exposure(Settings& settings, float value);
// The mask's exposure: value ÷ 20, limited to -4..4 by sanitizing.
void set_local_exposure(Local& local, float value);
// Makes the choice custom, whatever it was.
void set_temperature(Settings& settings, float value);
// Makes the current choice's temperature explicit first, then custom.
void set_tint(Settings& settings, float value);

// The temperature a white-balance choice stands for; as_shot gives 0, and
// auto and custom keep `current` (it already holds the measured value).
float white_balance_temperature(WhiteBalance choice, float current);
// The tint that goes with it: as_shot 0, the presets their own, and auto and
// custom keep `current`.
float white_balance_tint(WhiteBalance choice, float current);

}  // namespace photo_app::settings
