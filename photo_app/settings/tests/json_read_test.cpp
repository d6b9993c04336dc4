/*
 * Checks how a settings record is read from JSON. Most cases go through strict(), which reads one
 * text by two routes, the streaming reader and the parsed value tree, and requires equal records,
 * or through refused(), which requires both routes to fail. Where the two routes differ by design,
 * as with repeated keys, a test calls stream_read or value_read directly. The last test runs the
 * other way: it writes a filled record and compares what comes back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
namespace {

// The strict readings of a text: streaming, and from the parsed value.
base::Result<Settings> stream_read(const std::string& text) {
  json::Reader reader(text);
  return deserialize_settings(reader);
}
base::Result<Settings> value_read(const std::string& text) {
  auto parsed = json::parse(text);
  // A syntax error is passed on as a failed read, so refused() cannot tell it from a well-formed
  // text of the wrong shape.
  if (!parsed) return base::fail(parsed.error());
  return deserialize_settings_value(std::move(*parsed));
}

// Both strict readers must accept the text and agree.
Settings strict(const std::string& text) {
  auto a = stream_read(text);
  auto b = value_read(text);
  EXPECT_TRUE(a.ok()) << text << (a.ok() ? "" : " -> " + a.error().message);
  EXPECT_TRUE(b.ok()) << text;
  if (a.ok() && b.ok()) {
    EXPECT_TRUE(settings_eq(*a, *b)) << text;
  }
  // The expectations above do not stop the test, so a failed read still has to return a record;
  // the default one stands in.
  return a.ok() ? *a : default_settings();
}

void refused(const std::string& text) {
  EXPECT_FALSE(stream_read(text).ok()) << text;
  EXPECT_FALSE(value_read(text).ok()) << text;
}

TEST(SettingsRead, AbsentMembersTakeDefaults) {
  EXPECT_TRUE(settings_eq(strict("{}"), default_settings()));
  Settings c = strict(R"({"curve":{"highlights":10}})");
  EXPECT_EQ(c.curve.highlights, 10.0f);
  EXPECT_EQ(c.curve.splits, (std::array<float, 3>{25, 50, 75}));
  // An empty array is the positional form with no elements, so the whole curve keeps its defaults.
  EXPECT_TRUE(strict(R"({"curve":[]})").curve == ToneCurve{});
}

TEST(SettingsRead, NestedRecordsTakeTheArrayForm) {
  // Array elements fill members in declaration order, and a missing tail takes defaults: two
  // numbers set the first two, the other three stay 1, 1 and 0. Six elements are one more than the
  // record has, which is an error.
  EXPECT_EQ(strict(R"({"crop":[0.1,0.2]})").crop, (Crop{0.1f, 0.2f, 1.0f, 1.0f, 0.0f}));
  refused(R"({"crop":[1,2,3,4,5,6]})");
  const Settings m = strict(R"({"masks":[[7,"Sky"]]})");
  ASSERT_EQ(m.masks.size(), 1u);
  EXPECT_EQ(m.masks[0], (Mask{.id = 7, .name = "Sky"}));
  // Both levels are positional here: the outer array's only element is the first wheel, shadows,
  // and the inner array fills that wheel.
  EXPECT_EQ(strict(R"({"grading":[[10,20,30]]})").grading.shadows, (Wheel{10, 20, 30}));
}

TEST(SettingsRead, EmptyMaskAndSpotTakeTheirDefaults) {
  const Settings s = strict(R"({"masks":[{}],"spots":[{}]})");
  ASSERT_EQ(s.masks.size(), 1u);
  EXPECT_EQ(s.masks[0], Mask{});
  // The numbers are written out because comparing with Mask{} alone would still pass if the
  // struct's own defaults changed.
  EXPECT_EQ(s.masks[0].area, Area(Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50.0f}));
  EXPECT_TRUE(s.masks[0].visible);
  ASSERT_EQ(s.spots.size(), 1u);
  EXPECT_EQ(s.spots[0], (Spot{0.5f, 0.5f, 0.02f, 0.55f, 0.5f, SpotMode::Heal, 50.0f, 100.0f}));
}

TEST(SettingsRead, NumbersAndIntegers) {
  EXPECT_EQ(strict(R"({"exposure":1})").exposure, 1.0f);
  EXPECT_EQ(strict(R"({"exposure":1.0})").exposure, 1.0f);
  EXPECT_EQ(strict(R"({"exposure":-2.5e0})").exposure, -2.5f);
  // 1e39 is above the largest float, about 3.4e38, so narrowing gives infinity instead of an
  // error. Reading does not enforce ranges; sanitize_settings does that later.
  EXPECT_TRUE(std::isinf(strict(R"({"tint":1e39})").tint));
  EXPECT_EQ(strict(R"({"tint":-1e39})").tint, -std::numeric_limits<float>::infinity());
  // An integer too long for 64 bits still reads as a number.
  EXPECT_EQ(strict(R"({"tint":123456789012345678901234567890})").tint, 1.2345679e29f);
  // Five turns fit the 8-bit field and are read as they stand; only sanitizing reduces them to 1.
  EXPECT_EQ(strict(R"({"orientation":{"turns":5}})").orientation.turns, 5);
  // This is 2^32 - 1, the largest id; one more is among the refused texts below.
  EXPECT_EQ(strict(R"({"masks":[{"id":4294967295}]})").masks[0].id, 4294967295u);
  // Integer members look at how the number is written as well as its value: 1.0 and 1e0 are
  // refused though both are whole, and 256 and -1 do not fit 8 bits. Booleans do not accept 0 or
  // 1.
  for (const char* bad :
       {R"({"exposure":"1"})", R"({"exposure":null})", R"({"exposure":true})", R"({"orientation":{"turns":1.0}})",
        R"({"orientation":{"turns":256}})", R"({"orientation":{"turns":-1}})", R"({"orientation":{"turns":1e0}})",
        R"({"masks":[{"id":4294967296}]})", R"({"black_white":0})", R"({"lens":{"remove_fringes":1}})"})
    refused(bad);
}

TEST(SettingsRead, EnumerationsByNameOrSingleKeyMap) {
  EXPECT_EQ(strict(R"({"white_balance":"daylight"})").white_balance, WhiteBalance::Daylight);
  // The map form carries null as the payload of a plain enumerator. A number or an object in that
  // place is refused, as the list below shows.
  EXPECT_EQ(strict(R"({"white_balance":{"daylight":null}})").white_balance, WhiteBalance::Daylight);
  EXPECT_EQ(strict(R"({"spots":[{"mode":"red_eye"}]})").spots[0].mode, SpotMode::RedEye);
  for (const char* bad : {R"({"white_balance":"Daylight"})", R"({"white_balance":{"daylight":1}})",
                          R"({"white_balance":{"daylight":{}}})", R"({"white_balance":2})", R"({"white_balance":null})",
                          R"({"spots":[{"mode":"heal2"}]})"})
    refused(bad);
}

TEST(SettingsRead, FixedArraysAndListsMustHaveTheirShape) {
  // Unlike records in array form, fixed arrays are not filled up with defaults: three mixer
  // values, nine hues, two splits or a point with three coordinates are all errors. Null does not
  // stand for an empty list or a default record either.
  for (const char* bad :
       {R"({"bw_mix":[1,2,3]})", R"({"hsl":{"hue":[1,2,3,4,5,6,7,8,9]}})", R"({"curve":{"splits":[1,2]}})",
        R"({"curve":{"rgb":[[0.1,0.2,0.3]]}})", R"({"masks":null})", R"({"curve":null})", R"({"masks":{}})",
        R"({"curve":{"rgb":null}})", R"({"masks":[{"area":{"kind":"polygon"}}]})", R"({"masks":[{"name":5}]})"})
    refused(bad);
  EXPECT_TRUE(strict(R"({"masks":[]})").masks.empty());
}

TEST(SettingsRead, RepeatedKeys) {
  // The streaming reader refuses a known key twice; the parsed value keeps the last.
  EXPECT_FALSE(stream_read(R"({"exposure":1,"exposure":2})").ok());
  // The check for repeats also holds inside nested records.
  EXPECT_FALSE(stream_read(R"({"curve":{"darks":1,"darks":2}})").ok());
  auto parsed = value_read(R"({"exposure":1,"exposure":2})");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->exposure, 2.0f);
  // Unknown keys: one entry in the first key's place with the last value.
  auto s = stream_read(R"({"a":1,"b":2,"a":3})");
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s->unread.size(), 2u);
  EXPECT_EQ(s->unread.at(0).key, "a");
  EXPECT_EQ(s->unread.at(0).value, json::Value(3));
  EXPECT_EQ(s->unread.at(1).key, "b");
}

TEST(SettingsRead, UnknownMembersAreKeptOnlyAtTheTop) {
  // The unknown key inside curve is accepted but dropped. "Exposure" does not match the member
  // exposure because case counts, so it is kept as an unknown entry.
  const Settings s = strict(R"({"future":{"x":[1,2.5]},"curve":{"future":1},"Exposure":3})");
  ASSERT_EQ(s.unread.size(), 2u);
  EXPECT_EQ(s.unread.at(0).key, "future");
  // The comparison covers number kinds too: 1 stays an integer and 2.5 a double.
  EXPECT_EQ(s.unread.at(0).value, json::make_object({{"x", json::make_array({1, 2.5})}}));
  EXPECT_EQ(s.unread.at(1).key, "Exposure");
}

TEST(SettingsRead, TopLevelMustBeAnObject) {
  for (const char* bad : {"[]", "\"x\"", "42", "null", "true"}) refused(bad);
}

TEST(SettingsRead, TextsAreDecoded) {
  const Settings s = strict(R"({"masks":[{"name":"a\"b\nc\u00e9\u0041"}]})");
  // The literal is split because a hex escape takes in all hex digits that follow, so an A
  // directly after \xa9 would become part of it.
  EXPECT_EQ(s.masks[0].name,
            "a\"b\nc\xc3\xa9"
            "A");
}

TEST(SettingsRead, StreamingReaderLimitsNesting) {
  // The outer object is one level, and 126 arrays bring the depth to 127.
  std::string deep = R"({"future":)";
  for (int i = 0; i < 126; ++i) deep += "[";
  for (int i = 0; i < 126; ++i) deep += "]";
  deep += "}";
  EXPECT_TRUE(stream_read(deep).ok());  // 127 levels
  // The prefix is 10 characters long, so this takes the brackets without the prefix and the
  // closing brace, and wraps them in one more array.
  std::string deeper = R"({"future":[)" + deep.substr(10, deep.size() - 11) + "]}";
  EXPECT_FALSE(stream_read(deeper).ok());  // 128 levels
  EXPECT_NE(stream_read(R"({"exposure":"x"})").error().message.find("line 1"), std::string::npos);
}

// The values set here differ from their defaults, since a member lost on the way would otherwise
// come back as its default and go unnoticed.
TEST(SettingsRead, EveryMemberSurvivesAWriteAndARead) {
  Settings s;
  s.black_white = true;
  s.white_balance = WhiteBalance::Fluorescent;
  s.exposure = 1.25f;
  s.curve.rgb = {{0.0f, 0.1f}, {1.0f, 0.9f}};
  s.curve.blue = {{0.5f, 0.4f}};
  s.hsl.hue[3] = -12.5f;
  s.bw_mix[7] = 33.0f;
  s.grading.global = {120.0f, 20.0f, -5.0f};
  s.calibration.red_hue = 4.0f;
  s.detail.radius = 2.0f;
  s.lens.remove_fringes = true;
  s.transform.scale = 120.0f;
  s.crop = {0.1f, 0.2f, 0.8f, 0.9f, -3.0f};
  s.orientation = {3, true};
  s.effects.grain = 10.0f;
  Area::Brush brush;
  brush.strokes.push_back(Stroke{{{0.1f, 0.2f}, {0.3f, 0.4f}}, 0.2f, 30.0f, 70.0f, true});
  s.masks.push_back(Mask{.id = 1, .name = "Linear", .area = Area::Linear{0.1f, 0.2f, 0.9f, 0.8f}});
  s.masks.push_back(Mask{.id = 2, .area = Area::Radial{0.3f, 0.4f, 0.1f, 0.2f, 10.0f}, .invert = true});
  s.masks.push_back(Mask{.id = 3, .area = brush, .visible = false, .amount = 40.0f});
  // A 2 by 2 area needs four coverage bytes, one for each cell.
  s.masks.push_back(Mask{.id = 4,
                         .area = Area::Detected{DetectTarget::People, 2, 2, pack_mask({0, 64, 128, 255})},
                         .adjust = Local{.exposure = 1.0f, .sharpness = -20.0f}});
  for (SpotMode mode : {SpotMode::Heal, SpotMode::Clone, SpotMode::RedEye}) s.spots.push_back(Spot{.mode = mode});
  s.unread.set("future", json::make_array({true, nullptr}));

  const std::string text = settings_to_json(s);
  EXPECT_TRUE(settings_eq(settings_from_json(text), s));
  json::Writer pretty(json::Layout::pretty);
  ASSERT_TRUE(serialize_settings(s, pretty).ok());
  EXPECT_TRUE(settings_eq(settings_from_json(pretty.text()), s));
  auto tree = settings_to_value(s);
  ASSERT_TRUE(tree.ok());
  // The object is moved out of the tree, so the tree must not be used after this line.
  EXPECT_TRUE(settings_eq(settings_from_value(std::move(tree->as_object())), s));
}

}  // namespace
}  // namespace photo_app::settings
