/*
 * Maps settings groups to their written names and JSON member keys, and copies chosen groups from
 * one record to another. Two constant tables hold the facts: one is indexed by the enum value, the
 * other lists the enum values for callers that walk them all. A copy goes through JSON objects:
 * both records are turned into objects, the keys of the chosen groups are set on the target's
 * object, and the result is read back into a record.
 */
#include "photo_app/settings/groups.h"

#include <array>

#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
namespace {

struct GroupInfo {
  std::string_view name;
  std::span<const std::string_view> keys;
};

constexpr std::string_view kWhiteBalanceKeys[] = {"white_balance", "temperature", "tint"};
constexpr std::string_view kToneKeys[] = {"exposure", "contrast", "highlights", "shadows", "whites", "blacks"};
constexpr std::string_view kPresenceKeys[] = {"texture", "clarity", "dehaze", "vibrance", "saturation"};
constexpr std::string_view kCurveKeys[] = {"curve"};
constexpr std::string_view kMixerKeys[] = {"black_white", "hsl", "bw_mix"};
constexpr std::string_view kGradingKeys[] = {"grading"};
constexpr std::string_view kDetailKeys[] = {"detail"};
constexpr std::string_view kLensKeys[] = {"lens"};
constexpr std::string_view kTransformKeys[] = {"transform"};
constexpr std::string_view kEffectsKeys[] = {"effects"};
constexpr std::string_view kCalibrationKeys[] = {"calibration"};
constexpr std::string_view kCropKeys[] = {"crop", "orientation"};
constexpr std::string_view kMasksKeys[] = {"masks"};
constexpr std::string_view kSpotsKeys[] = {"spots"};

// Indexed by the numeric value of SettingsGroup, so the rows must stay in enum order: Mixer is 4
// and finds the fifth row. A swapped pair would still compile but would copy the wrong members.
constexpr std::array<GroupInfo, kGroupCount> kGroups = {{
    {"white_balance", kWhiteBalanceKeys},
    {"tone", kToneKeys},
    {"presence", kPresenceKeys},
    {"curve", kCurveKeys},
    {"mixer", kMixerKeys},
    {"grading", kGradingKeys},
    {"detail", kDetailKeys},
    {"lens", kLensKeys},
    {"transform", kTransformKeys},
    {"effects", kEffectsKeys},
    {"calibration", kCalibrationKeys},
    {"crop", kCropKeys},
    {"masks", kMasksKeys},
    {"spots", kSpotsKeys},
}};

constexpr std::array<SettingsGroup, kGroupCount> kAll = {
    SettingsGroup::WhiteBalance, SettingsGroup::Tone,    SettingsGroup::Presence,    SettingsGroup::Curve,
    SettingsGroup::Mixer,        SettingsGroup::Grading, SettingsGroup::Detail,      SettingsGroup::Lens,
    SettingsGroup::Transform,    SettingsGroup::Effects, SettingsGroup::Calibration, SettingsGroup::Crop,
    SettingsGroup::Masks,        SettingsGroup::Spots};

}  // namespace

std::span<const SettingsGroup> all_groups() { return kAll; }

// There is no bounds check: the argument must be one of the enumerators, 0 to 13.
std::string_view group_name(SettingsGroup group) { return kGroups[static_cast<std::size_t>(group)].name; }

std::optional<SettingsGroup> group_from_name(std::string_view name) {
  // The row index doubles as the enum value: "tone" matches at i = 1, which is
  // SettingsGroup::Tone.
  for (std::size_t i = 0; i < kGroups.size(); ++i)
    if (kGroups[i].name == name) return static_cast<SettingsGroup>(i);
  return std::nullopt;
}

std::span<const std::string_view> group_keys(SettingsGroup group) {
  return kGroups[static_cast<std::size_t>(group)].keys;
}

void copy_group_members(const json::Object& from, json::Object& to, std::span<const SettingsGroup> groups) {
  for (SettingsGroup group : groups)
    for (std::string_view key : group_keys(group))
      if (const json::Value* value = from.find(key)) to.set(key, *value);
}

Settings copy_groups(const Settings& source, const Settings& target, std::span<const SettingsGroup> groups) {
  // Starting from the target's object keeps its members outside the listed groups. With an empty
  // list nothing is copied over it.
  json::Object b = settings_object(target);
  copy_group_members(settings_object(source), b, groups);
  return settings_from_value(std::move(b));
}

// An empty list still writes an array, with no elements. Failures are not checked call by call;
// the writer's status at the end is the result.
base::Status serialize_groups(std::span<const SettingsGroup> groups, json::Writer& writer) {
  writer.begin_array();
  for (SettingsGroup group : groups) writer.string(group_name(group));
  writer.end_array();
  return writer.status();
}

}  // namespace photo_app::settings
