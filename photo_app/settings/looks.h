#pragma once
// Laying a look over a photo's settings at a strength: the look's groups are
// copied onto the settings, then every number moves from the photo's value
// toward the look's by the strength; other values switch at one half.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "photo_app/settings/groups.h"
#include "photo_app/settings/settings.h"

namespace photo_app::settings {

// A new record, brought into range; the inputs are not changed. The strength
// is a fraction, clamped to 0..1 (a NaN strength gives the look in full).
Settings apply_look(const Settings& look, std::span<const SettingsGroup> groups, const Settings& current,
                    float strength);

// a + t × (b − a) for two floating numbers (b when that is not finite);
// arrays of equal length element by element; objects over b's members;
// anything else is a when t < 0.5 and b otherwise.
json::Value blend_values(const json::Value& a, const json::Value& b, double t);

struct BuiltinLook {
  Settings settings;
  std::vector<SettingsGroup> groups;
  std::string id;
};

// The 21 built-in looks, in their fixed order (natural first, less_noise last).
std::vector<BuiltinLook> builtin_looks();

// The built-in look whose id equals `id` byte for byte.
std::optional<BuiltinLook> find_look(std::string_view id);

inline Settings apply_look(const BuiltinLook& look, const Settings& current, float strength) {
  return apply_look(look.settings, look.groups, current, strength);
}

}  // namespace photo_app::settings
