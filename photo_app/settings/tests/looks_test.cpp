/*
 * Checks how a look is blended into a photo's settings and what the built-in looks contain.
 * apply_look takes members of the chosen groups towards the look by the given strength and leaves
 * the other groups to the photo: floats move linearly, while switches, enumerations and lists of
 * unequal length change over at one half. blend_values is tested separately with the same rules on
 * plain JSON values. The remaining tests fix the ids, order, groups and some recipe values of the
 * built-in list.
 */
#include "photo_app/settings/looks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
namespace {

using G = SettingsGroup;

// Taking the groups as a vector by value lets the tests pass a braced list.
Settings look_at(const Settings& look, std::vector<G> groups, const Settings& current, float strength) {
  return apply_look(look, groups, current, strength);
}

TEST(ApplyLook, StrengthMovesNumbersLinearly) {
  Settings look;
  look.temperature = 20.0f;
  look.white_balance = WhiteBalance::Daylight;
  const Settings current;
  // A quarter of the way from 0 to 20 is 5, while the preset, which has no values in between,
  // still comes from the photo.
  Settings r = look_at(look, {G::WhiteBalance}, current, 0.25f);
  EXPECT_EQ(r.temperature, 5.0f);
  EXPECT_EQ(r.white_balance, WhiteBalance::AsShot);
  // One half itself already counts as the look's side.
  r = look_at(look, {G::WhiteBalance}, current, 0.5f);
  EXPECT_EQ(r.temperature, 10.0f);
  EXPECT_EQ(r.white_balance, WhiteBalance::Daylight);
}

TEST(ApplyLook, StrengthIsClampedAndNaNGivesTheLook) {
  Settings look, current;
  look.contrast = 40.0f;
  look.black_white = true;
  current.contrast = 10.0f;
  current.exposure = 9.0f;  // out of range: the result is always in range
  Settings in_range = current;
  sanitize_settings(in_range);
  // At strength 0 the result is the photo after sanitizing, not an exact copy: exposure 9 comes
  // back as 5.
  EXPECT_TRUE(settings_eq(look_at(look, {G::Tone, G::Mixer}, current, 0.0f), in_range));
  EXPECT_TRUE(settings_eq(look_at(look, {G::Tone, G::Mixer}, current, -3.0f), in_range));
  const Settings full = look_at(look, {G::Tone, G::Mixer}, current, 1.0f);
  EXPECT_EQ(full.contrast, 40.0f);
  // A chosen group is taken whole, including members the look leaves at their defaults, so the
  // photo's exposure goes to 0.
  EXPECT_EQ(full.exposure, 0.0f);
  EXPECT_TRUE(full.black_white);
  EXPECT_TRUE(settings_eq(look_at(look, {G::Tone, G::Mixer}, current, 7.0f), full));
  // NaN cannot be put in order by a clamp, so its outcome is fixed here as full strength.
  EXPECT_TRUE(settings_eq(look_at(look, {G::Tone, G::Mixer}, current, std::numeric_limits<float>::quiet_NaN()), full));
}

TEST(ApplyLook, NegligibleLookValuesVanishAtFullStrength) {
  Settings look, current;
  current.contrast = 100.0f;
  look.contrast = 1e-30f;
  // Blending as a + (b - a) * t gives exactly 0, because 1e-30 - 100 rounds to -100. Copying the
  // look's value at full strength would leave 1e-30 and fail this exact comparison.
  EXPECT_EQ(look_at(look, {G::Tone}, current, 1.0f).contrast, 0.0f);
}

TEST(ApplyLook, SwitchesAtOneHalf) {
  Settings look;
  look.black_white = true;
  look.hsl.saturation[2] = 40.0f;
  Settings r = look_at(look, {G::Mixer}, Settings{}, 0.49f);
  EXPECT_FALSE(r.black_white);
  // 40 * 0.49 = 19.6, so the number has moved while the switch in the same group has not.
  EXPECT_FLOAT_EQ(r.hsl.saturation[2], 19.6f);
  EXPECT_TRUE(look_at(look, {G::Mixer}, Settings{}, 0.5f).black_white);

  // Point lists: different lengths switch whole, equal lengths blend.
  look = Settings{};
  look.curve.rgb = {{0.0f, 0.1f}, {0.5f, 0.6f}, {1.0f, 0.9f}};
  Settings current;
  current.curve.rgb = {{0.0f, 0.0f}, {1.0f, 1.0f}};
  // Three points against two cannot be paired, so below one half the photo's list stays untouched.
  EXPECT_EQ(look_at(look, {G::Curve}, current, 0.4f).curve.rgb, current.curve.rgb);
  EXPECT_EQ(look_at(look, {G::Curve}, current, 0.5f).curve.rgb, look.curve.rgb);
  current.curve.rgb = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
  const auto blended = look_at(look, {G::Curve}, current, 0.5f).curve.rgb;
  ASSERT_EQ(blended.size(), 3u);
  // Halfway between 0.5 and 0.6.
  EXPECT_FLOAT_EQ(blended[1].y, 0.55f);
}

TEST(ApplyLook, WithoutGroupsNothingChanges) {
  Settings look, current;
  look.contrast = 50.0f;
  current.shadows = 20.0f;
  // Even full strength has no effect when no group is chosen. The photo is in range here, so
  // sanitizing changes nothing either.
  for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_TRUE(settings_eq(look_at(look, {}, current, t), current));
}

TEST(ApplyLook, AreaOfAnotherKindBelowOneHalfIsSetAside) {
  Settings look, current;
  // The photo's mask 1 is linear and the look's is radial, so their areas share no common form to
  // blend; mask 2 has matching areas and shows the normal case beside it.
  current.masks.push_back(Mask{.id = 1, .area = Area::Linear{0.1f, 0.2f, 0.3f, 0.4f}});
  current.masks.push_back(Mask{.id = 2});
  look.masks.push_back(Mask{.id = 1, .area = Area::Radial{0.5f, 0.5f, 0.3f, 0.3f, 20.0f}});
  look.masks.push_back(Mask{.id = 2, .amount = 50.0f});
  const Settings high = look_at(look, {G::Masks}, current, 0.6f);
  ASSERT_EQ(high.masks.size(), 2u);
  EXPECT_TRUE(high.masks[0].area.is<Area::Radial>());
  const Settings low = look_at(look, {G::Masks}, current, 0.4f);
  // Below one half mask 1 leaves the list, so mask 2 is now at index 0.
  ASSERT_EQ(low.masks.size(), 1u);
  EXPECT_EQ(low.masks[0].id, 2u);
  // 100 + (50 - 100) * 0.4 = 80.
  EXPECT_FLOAT_EQ(low.masks[0].amount, 80.0f);
  // The mask that was set aside is not lost: it is kept among the unknown entries, in a "masks"
  // array under the key "unread".
  ASSERT_NE(low.unread.find("unread"), nullptr);
  EXPECT_EQ(low.unread.find("unread")->find("masks")->as_array().size(), 1u);
}

TEST(ApplyLook, UnreadEntriesOfThePhotoStay) {
  Settings look, current;
  look.contrast = 30.0f;
  current.unread.set("future", json::Value(1.5));
  for (float t : {0.0f, 0.4f, 1.0f}) {
    // The look has no unknown entries of its own, yet even at full strength the photo's entry must
    // not be dropped.
    const Settings r = look_at(look, {G::Tone}, current, t);
    ASSERT_EQ(r.unread.size(), 1u);
    EXPECT_EQ(*r.unread.find("future"), json::Value(1.5));
  }
}

TEST(BlendValues, Rules) {
  EXPECT_EQ(blend_values(json::Value(1.0), json::Value(3.0), 0.5), json::Value(2.0));
  // Infinity passes through the arithmetic without turning into NaN.
  EXPECT_EQ(blend_values(json::Value(1.0), json::Value(std::numeric_limits<double>::infinity()), 0.5),
            json::Value(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(blend_values(json::Value(1), json::Value(3), 0.4), json::Value(1));  // integers switch
  EXPECT_EQ(blend_values(json::Value(1), json::Value(3), 0.5), json::Value(3));
  // A double against an integer is a mixed pair and switches too; blended, it would give 1.4.
  EXPECT_EQ(blend_values(json::Value(1.0), json::Value(3), 0.2), json::Value(1.0));
  const json::Value a = json::make_object({{"x", 1.0}, {"only_a", true}});
  const json::Value b = json::make_object({{"only_b", "s"}, {"x", 2.0}});
  const json::Value r = blend_values(a, b, 0.5);
  // The second object decides the keys and their order: only_a is gone, only_b is taken as it is,
  // and only the shared x is blended.
  ASSERT_EQ(r.as_object().size(), 2u);
  EXPECT_EQ(r.as_object().at(0).key, "only_b");
  EXPECT_EQ(*r.find("x"), json::Value(1.5));
  EXPECT_EQ(blend_values(json::make_array({1.0, 2.0}), json::make_array({3.0}), 0.7), json::make_array({3.0}));
}

TEST(BuiltinLooks, ListOrderAndGroups) {
  const auto looks = builtin_looks();
  // This has to stop the test on a mismatch, since the loop below indexes 21 entries.
  ASSERT_EQ(looks.size(), 21u);
  EXPECT_EQ(looks.front().id, "natural");
  EXPECT_EQ(looks.back().id, "less_noise");
  // Group lists are compared in order, not as sets: teal_orange has Mixer before Grading,
  // cinematic the reverse.
  const std::pair<const char*, std::vector<G>> expected[] = {
      {"natural", {G::Tone, G::Presence, G::Mixer}},
      {"vivid", {G::Tone, G::Presence, G::Mixer}},
      {"soft", {G::Tone, G::Presence, G::Mixer}},
      {"golden_hour", {G::WhiteBalance, G::Tone, G::Presence, G::Grading, G::Mixer}},
      {"cool_morning", {G::WhiteBalance, G::Tone, G::Presence, G::Grading, G::Mixer}},
      {"landscape", {G::Tone, G::Presence, G::Mixer}},
      {"portrait", {G::Tone, G::Presence, G::Mixer}},
      {"faded_film", {G::Tone, G::Presence, G::Curve, G::Grading, G::Mixer}},
      {"film", {G::Tone, G::Presence, G::Curve, G::Grading, G::Effects, G::Mixer}},
      {"vintage", {G::WhiteBalance, G::Tone, G::Presence, G::Curve, G::Grading, G::Effects, G::Mixer}},
      {"cinematic", {G::Tone, G::Presence, G::Grading, G::Effects, G::Mixer}},
      {"teal_orange", {G::Tone, G::Presence, G::Mixer, G::Grading}},
      {"fresh", {G::WhiteBalance, G::Tone, G::Presence, G::Mixer}},
      {"black_white", {G::Tone, G::Mixer}},
      {"bw_strong", {G::Tone, G::Presence, G::Mixer}},
      {"bw_soft", {G::Tone, G::Presence, G::Mixer}},
      {"selenium", {G::Tone, G::Mixer, G::Grading}},
      {"sepia", {G::Tone, G::Mixer, G::Grading}},
      {"fix_backlight", {G::Tone, G::Presence}},
      {"bluer_sky", {G::Tone, G::Presence, G::Mixer}},
      {"less_noise", {G::Detail}},
  };
  for (std::size_t i = 0; i < 21; ++i) {
    EXPECT_EQ(looks[i].id, expected[i].first);
    EXPECT_EQ(looks[i].groups, expected[i].second) << looks[i].id;
  }
}

TEST(BuiltinLooks, RecipesReadWithTheirDefaults) {
  const auto film = find_look("film");
  ASSERT_TRUE(film.has_value());
  EXPECT_EQ(film->settings.curve.rgb.size(), 4u);
  EXPECT_TRUE(film->settings.curve.red.empty());
  // The splits equal the defaults of an empty record, so a recipe may give a point curve without
  // repeating them.
  EXPECT_EQ(film->settings.curve.splits, (std::array<float, 3>{25, 50, 75}));
  EXPECT_EQ(film->settings.effects.grain_size, 30.0f);
  EXPECT_EQ(film->settings.effects.roughness, 50.0f);
  const auto fresh = find_look("fresh");
  EXPECT_EQ(fresh->settings.exposure, 0.15f);
  EXPECT_EQ(find_look("less_noise")->settings.detail.radius, 1.0f);
  EXPECT_EQ(find_look("sepia")->settings.grading.global, (Wheel{35.0f, 30.0f, 0.0f}));
  // The reader collects unknown top-level members in unread, so an empty list shows that no recipe
  // has a misspelt key at that level.
  for (const auto& look : builtin_looks()) EXPECT_TRUE(look.settings.unread.empty()) << look.id;
}

TEST(BuiltinLooks, FindLookMatchesIdsExactly) {
  EXPECT_EQ(find_look("sepia")->groups, (std::vector{G::Tone, G::Mixer, G::Grading}));
  EXPECT_FALSE(find_look("Sepia").has_value());
  EXPECT_FALSE(find_look("").has_value());
  // Ids are not trimmed, and case counts.
  EXPECT_FALSE(find_look("sepia ").has_value());
}

TEST(BuiltinLooks, FixBacklightLeavesBlackAndWhiteAlone) {
  Settings photo;
  photo.black_white = true;
  const auto look = find_look("fix_backlight");
  // black_white belongs to the Mixer group, which this look does not include. The natural look
  // does include it and so switches the photo back to colour.
  EXPECT_TRUE(apply_look(*look, photo, 1.0f).black_white);
  EXPECT_FALSE(apply_look(*find_look("natural"), photo, 1.0f).black_white);
  // less_noise changes only the detail group.
  Settings edited;
  edited.contrast = 20.0f;
  const Settings r = apply_look(*find_look("less_noise"), edited, 1.0f);
  EXPECT_EQ(r.contrast, 20.0f);
  EXPECT_EQ(r.detail.noise, 40.0f);
}

}  // namespace
}  // namespace photo_app::settings
