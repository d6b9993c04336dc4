#pragma once
// Setting groups: fixed sets of top-level members of the record that copy,
// paste, sync and looks move together. The fourteen groups cover each of the
// 28 members exactly once; unread entries belong to none.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "json/writer.h"
#include "photo_app/settings/settings.h"

namespace photo_app::settings {

enum class SettingsGroup : uint8_t {
  WhiteBalance = 0,
  Tone = 1,
  Presence = 2,
  Curve = 3,
  Mixer = 4,
  Grading = 5,
  Detail = 6,
  Lens = 7,
  Transform = 8,
  Effects = 9,
  Calibration = 10,
  Crop = 11,
  Masks = 12,
  Spots = 13,
};

inline constexpr std::size_t kGroupCount = 14;

// All fourteen, in declaration order.
std::span<const SettingsGroup> all_groups();

// The written name ("white_balance", "tone", ... "spots").
std::string_view group_name(SettingsGroup group);

// The group a written name stands for; nothing for any other text.
std::optional<SettingsGroup> group_from_name(std::string_view name);

// The top-level member keys a group covers, in copying order.
std::span<const std::string_view> group_keys(SettingsGroup group);

// The target with every member of the listed groups taken from the source,
// brought into range. Order and repetition in the list make no difference.
Settings copy_groups(const Settings& source, const Settings& target, std::span<const SettingsGroup> groups);

// The same on value trees: sets the members of the listed groups of `to` from
// `from` (a member `from` lacks is skipped).
void copy_group_members(const json::Object& from, json::Object& to, std::span<const SettingsGroup> groups);

// Appends the JSON array of the groups' names at the writer's position.
base::Status serialize_groups(std::span<const SettingsGroup> groups, json::Writer& writer);

}  // namespace photo_app::settings
