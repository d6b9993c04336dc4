/*
 * Checks the groups of settings that can be copied from one record to another. The first tests
 * hold the groups against the record's real members and their names. The copy tests fill a source
 * and a target, copy chosen groups and look at both what arrived and what stayed behind; the last
 * one fixes the written layout of a group list.
 */
#include "photo_app/settings/groups.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
namespace {

using G = SettingsGroup;

TEST(SettingsGroups, CoverEveryMemberOnce) {
  // A multiset keeps repeats: a key listed in two groups would count 2 here, where a plain set
  // would hide it.
  std::multiset<std::string> covered;
  for (G group : all_groups())
    for (std::string_view key : group_keys(group)) covered.insert(std::string(key));
  EXPECT_EQ(covered.size(), 28u);
  // The keys come from the written default record, so a member added there without a group fails
  // with its name.
  auto tree = settings_object(default_settings());
  for (const auto& member : tree) EXPECT_EQ(covered.count(member.key), 1u) << member.key;
}

TEST(SettingsGroups, NamesRoundTrip) {
  EXPECT_EQ(group_name(G::WhiteBalance), "white_balance");
  EXPECT_EQ(group_name(G::Spots), "spots");
  for (G group : all_groups()) EXPECT_EQ(group_from_name(group_name(group)), group);
  // Lookup wants the exact written name, so a capital letter finds nothing; "unread" is no group,
  // which keeps those entries out of copying.
  EXPECT_EQ(group_from_name("Tone"), std::nullopt);
  EXPECT_EQ(group_from_name("unread"), std::nullopt);
}

TEST(CopyGroups, TakesOnlyTheListedMembers) {
  Settings source;
  source.exposure = 1.5f;
  source.contrast = 10.0f;
  source.blacks = -5.0f;
  source.clarity = 30.0f;
  const Settings tone = copy_groups(source, default_settings(), std::vector{G::Tone});
  EXPECT_EQ(tone.exposure, 1.5f);
  EXPECT_EQ(tone.contrast, 10.0f);
  EXPECT_EQ(tone.blacks, -5.0f);
  // Clarity is 30 in the source but outside the tone group, so the target's 0 stays.
  EXPECT_EQ(tone.clarity, 0.0f);
  // Listing a group twice gives the same as listing it once.
  EXPECT_TRUE(settings_eq(copy_groups(source, default_settings(), std::vector{G::Tone, G::Tone}), tone));

  source = Settings{};
  source.crop = {0.1f, 0.1f, 0.9f, 0.9f, 5.0f};
  // Turns and flip travel with the crop group, while black_white belongs to the mixer group.
  source.orientation = {1, true};
  source.black_white = true;
  source.hsl.hue[0] = 5.0f;
  const Settings crop = copy_groups(source, default_settings(), std::vector{G::Crop});
  EXPECT_EQ(crop.crop, source.crop);
  EXPECT_EQ(crop.orientation, source.orientation);
  EXPECT_FALSE(crop.black_white);
  const Settings mixer = copy_groups(source, default_settings(), std::vector{G::Mixer});
  EXPECT_TRUE(mixer.black_white);
  EXPECT_EQ(mixer.hsl.hue[0], 5.0f);
}

TEST(CopyGroups, MasksReplaceTheWholeListAndUnreadStays) {
  Settings source, target;
  target.masks.push_back(Mask{.id = 3});
  target.unread.set("mine", json::Value(1));
  source.unread.set("theirs", json::Value(2));
  Settings r = copy_groups(source, target, std::vector{G::Masks});
  // The source's empty list replaces the target's, so mask 3 is gone; lists are not merged.
  EXPECT_TRUE(r.masks.empty());
  source.masks.push_back(Mask{.id = 9});
  r = copy_groups(source, target, std::vector{G::Masks});
  ASSERT_EQ(r.masks.size(), 1u);
  EXPECT_EQ(r.masks[0].id, 9u);
  // Unread entries stay with the target, and the source's "theirs" is not carried over.
  ASSERT_EQ(r.unread.size(), 1u);
  EXPECT_EQ(r.unread.at(0).key, "mine");
}

TEST(CopyGroups, EverythingButGeometryMasksAndSpots) {
  Settings source;
  source.temperature = 10.0f;
  source.effects.grain = 20.0f;
  source.calibration.red_hue = 5.0f;
  source.crop.left = 0.2f;
  source.spots.push_back(Spot{});
  const std::vector groups = {G::WhiteBalance, G::Tone, G::Presence,  G::Curve,   G::Mixer,      G::Grading,
                              G::Detail,       G::Lens, G::Transform, G::Effects, G::Calibration};
  const Settings r = copy_groups(source, default_settings(), groups);
  EXPECT_EQ(r.temperature, 10.0f);
  EXPECT_EQ(r.effects.grain, 20.0f);
  EXPECT_EQ(r.calibration.red_hue, 5.0f);
  // The source's 0.2 is left behind because the crop group is not listed.
  EXPECT_EQ(r.crop.left, 0.0f);
  EXPECT_TRUE(r.spots.empty());
}

TEST(CopyGroups, EmptyListGivesTheTargetInRange) {
  Settings target;
  target.contrast = 12.0f;
  target.exposure = 9.0f;
  target.unread.set("x", json::Value(1));
  // Even with nothing to copy the result is brought into range, so the expected record goes
  // through the same sanitizing.
  Settings expected = target;
  sanitize_settings(expected);
  EXPECT_TRUE(settings_eq(copy_groups(Settings{}, target, {}), expected));
}

TEST(SerializeGroups, PrettyArrayAtDepth) {
  json::Writer writer(json::Layout::pretty);
  writer.begin_object();
  writer.key("groups");
  ASSERT_TRUE(serialize_groups(std::vector{G::Crop, G::Masks}, writer).ok());
  writer.key("none");
  ASSERT_TRUE(serialize_groups({}, writer).ok());
  writer.end_object();
  // The array starts on its key's line and its items are indented by four spaces, two per open
  // level; an empty list stays on one line.
  EXPECT_EQ(writer.text(), "{\n  \"groups\": [\n    \"crop\",\n    \"masks\"\n  ],\n  \"none\": []\n}");
}

}  // namespace
}  // namespace photo_app::settings
