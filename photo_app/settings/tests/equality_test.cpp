/*
 * Pins down what counts as the same record and what counts as an edit. A shared sample with two
 * masks, a spot and an unread entry is changed in one place at a time and compared through
 * settings_eq. The clone tests then write into a copy and look at the source, and the last tests
 * hold is_unedited against the defaults.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "photo_app/settings/settings.h"

namespace photo_app::settings {
namespace {

// Holds both a brush with nested lists and a detected area with a text, so a comparison or copy
// has to go through every level.
Settings with_masks() {
  Settings s;
  Area::Brush brush;
  brush.strokes.push_back(Stroke{{{0.1f, 0.2f}, {0.3f, 0.4f}}, 0.1f, 40.0f, 80.0f, false});
  s.masks.push_back(Mask{.id = 1, .name = "Sky", .area = brush});
  s.masks.push_back(Mask{.id = 2, .area = Area::Detected{DetectTarget::Subject, 1, 1, "EAA="}});
  s.spots.push_back(Spot{.mode = SpotMode::Clone});
  s.unread.set("future", json::make_array({1, "x"}));
  return s;
}

TEST(SettingsEq, DefaultsAndSignedZero) {
  Settings a, b;
  EXPECT_TRUE(settings_eq(a, b));
  b.exposure = -0.0f;
  EXPECT_TRUE(settings_eq(a, b));
}

TEST(SettingsEq, MasksCompareByIdOrderAndMember) {
  Settings a = with_masks();
  Settings b = a;
  b.masks[0].id = 9;
  EXPECT_FALSE(settings_eq(a, b));
  b = a;
  // Both records still hold the same two masks; position alone makes them unequal.
  std::swap(b.masks[0], b.masks[1]);
  EXPECT_FALSE(settings_eq(a, b));

  // The four leading numbers are identical, so only the kind of area can tell these two apart.
  Settings radial, linear;
  radial.masks.push_back(Mask{.area = Area::Radial{0.1f, 0.2f, 0.3f, 0.4f, 50.0f}});
  linear.masks.push_back(Mask{.area = Area::Linear{0.1f, 0.2f, 0.3f, 0.4f}});
  EXPECT_FALSE(settings_eq(radial, linear));

  // Coverage texts compare as texts, not as bitmaps.
  Settings c = a;
  c.masks[1].area.get<Area::Detected>()->coverage = "EAA";
  EXPECT_FALSE(settings_eq(a, c));
}

TEST(SettingsEq, UnreadEntriesCompareAsUnorderedMapsWithNumberClasses) {
  Settings a, b;
  a.unread.set("a", json::Value(1));
  EXPECT_FALSE(settings_eq(a, b));
  b.unread.set("a", json::Value(1.0));
  EXPECT_FALSE(settings_eq(a, b));  // 1 and 1.0 differ
  // Refilled in the opposite order: a holds "a", "b" and b holds "b", "a", yet they are equal.
  b.unread = json::Object{};
  a.unread.set("b", json::Value("x"));
  b.unread.set("b", json::Value("x"));
  b.unread.set("a", json::Value(1));
  EXPECT_TRUE(settings_eq(a, b));
}

// Even an exact copy differs once a NaN is inside, so inequality does not prove that somebody
// changed a value.
TEST(SettingsEq, NaNIsUnequalToItself) {
  Settings a;
  a.temperature = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(settings_eq(a, clone_settings(a)));
}

TEST(Clone, CopiesShareNothing) {
  const Settings source = with_masks();
  Settings copy = clone_settings(source);
  EXPECT_TRUE(settings_eq(copy, source));
  // The write goes to the deepest level, a point in a stroke in a mask; a list shared at any level
  // above would turn the source's 0.1 into 0.9.
  copy.masks[0].area.get<Area::Brush>()->strokes[0].points[0].x = 0.9f;
  copy.unread.set("future", json::Value(2));
  EXPECT_EQ(source.masks[0].area.get<Area::Brush>()->strokes[0].points[0].x, 0.1f);
  EXPECT_EQ(*source.unread.find("future"), json::make_array({1, "x"}));

  auto locals = clone_locals(source.masks);
  EXPECT_EQ(locals, source.masks);
  EXPECT_EQ(clone_area(source.masks[1].area), source.masks[1].area);
}

TEST(IsUnedited, DefaultsWithUnknownKeysOnly) {
  EXPECT_TRUE(is_unedited(default_settings()));
  Settings s;
  s.unread.set("foo", json::Value(1));
  // A known member set aside as unreadable does not make the photo edited either.
  s.unread.set("unread", json::make_object({{"exposure", "x"}}));
  EXPECT_TRUE(is_unedited(s));
  s.exposure = -0.0f;
  EXPECT_TRUE(is_unedited(s));
}

TEST(IsUnedited, AnyChangeCountsAsAnEdit) {
  // Each entry makes one change to a fresh default record. Small steps count (0.999 against 1),
  // and so does a mask that is hidden and has amount 0: the test is on stored values, not on
  // visible effect.
  std::vector<std::function<void(Settings&)>> edits = {
      [](Settings& s) { s.crop.right = 0.999f; },
      [](Settings& s) { s.transform.scale = 99.9f; },
      [](Settings& s) { s.transform.x = 0.01f; },
      [](Settings& s) { s.masks.push_back(Mask{.visible = false, .amount = 0.0f}); },
      [](Settings& s) { s.spots.push_back(Spot{}); },
      [](Settings& s) {
        // A straight line from corner to corner is still an edit, because the default curve has no
        // points.
        s.curve.rgb = {{0, 0}, {1, 1}};
      },
      [](Settings& s) { s.white_balance = WhiteBalance::Auto; },
      [](Settings& s) { s.saturation = std::numeric_limits<float>::quiet_NaN(); },
      [](Settings& s) { s.black_white = true; },
      [](Settings& s) { s.orientation.flip = true; },
      [](Settings& s) { s.hsl.luminance[7] = 1.0f; },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    Settings s;
    edits[i](s);
    EXPECT_FALSE(is_unedited(s)) << i;
  }
}

}  // namespace
}  // namespace photo_app::settings
