/*
 * Checks how settings are read from JSON that is damaged, out of range or holds unknown members.
 * Unknown members stay in the record's unread object under their own keys, while known members
 * that cannot be read are gathered one level deeper, under the key "unread", and offered back on
 * the next reading. Further tests cover the size limits and very long lists. The last part cuts
 * and alters a sample text and expects each result to be in range and to survive writing and
 * reading.
 */
#include <gtest/gtest.h>

#include <string>

#include "photo_app/masks/pack.h"
#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
namespace {

json::Value parse(const std::string& text) {
  auto v = json::parse(text);
  // A non-fatal check, because gtest's fatal ones cannot be used in a function that returns a
  // value; on failure the caller gets a default value to go on with.
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? std::move(*v) : json::Value();
}

std::vector<std::string> unread_keys(const Settings& s) {
  std::vector<std::string> keys;
  for (const auto& m : s.unread) keys.push_back(m.key);
  return keys;
}

// Null means either that nothing was set aside or that this key was not. The pointer leads into s
// and is good only as long as s lives.
const json::Value* set_aside(const Settings& s, std::string_view key) {
  const json::Value* held = s.unread.find("unread");
  return held ? held->find(key) : nullptr;
}

TEST(SettingsFromJson, DamagedTextsGiveTheDefaults) {
  // A single unreadable number such as 1e999 spoils the whole text, even under an unknown key,
  // because it fails in the parser before members are looked at one by one.
  for (const char* text : {"", "   ", "null", "[]", "42", "{", "{} x", "{\"a\":1e999}", "[1,2,3]", "\"{}\""}) {
    const Settings s = settings_from_json(text);
    EXPECT_TRUE(settings_eq(s, default_settings())) << text;
  }
}

TEST(SettingsFromJson, DefaultTextRoundTrips) {
  const std::string text = settings_to_json(default_settings());
  EXPECT_TRUE(settings_eq(settings_from_json(text), default_settings()));
  // Compares the text as well as the record, so member order and number format must also come back
  // unchanged.
  EXPECT_EQ(settings_to_json(settings_from_json(text)), text);
  EXPECT_TRUE(settings_from_json("  {}  ").unread.empty());
}

TEST(SettingsFromJson, ReadValuesAreBroughtIntoRange) {
  // Exposure is cut to its limit of 5. Tint 1e39 is beyond the range of a float, so it falls back
  // to 0 instead of going to a limit. For turns, wrapping 7 by 4 and cutting it to 3 would give
  // the same result.
  const Settings s = settings_from_json(R"({"exposure":12,"orientation":{"turns":7},"tint":1e39})");
  EXPECT_EQ(s.exposure, 5.0f);
  EXPECT_EQ(s.orientation.turns, 3);
  EXPECT_EQ(s.tint, 0.0f);
}

TEST(SettingsFromJson, AValueOfTheWrongKindCostsOnlyThatMember) {
  const Settings s = settings_from_json(R"({"exposure":"bright","contrast":10})");
  EXPECT_EQ(s.exposure, 0.0f);
  EXPECT_EQ(s.contrast, 10.0f);
  // The key listed here is the container "unread", not "exposure", which sits inside it.
  EXPECT_EQ(unread_keys(s), std::vector<std::string>{"unread"});
  ASSERT_NE(set_aside(s, "exposure"), nullptr);
  EXPECT_EQ(*set_aside(s, "exposure"), json::Value("bright"));
  const std::string text = settings_to_json(s);
  EXPECT_NE(text.find(R"("spots":[],"unread":{"exposure":"bright"}})"), std::string::npos) << text;
  // Read again, it is set aside again.
  EXPECT_TRUE(settings_eq(settings_from_json(text), s));
}

TEST(SettingsFromJson, WrongShapesAreSetAside) {
  struct Case {
    const char* text;
    const char* key;
  };
  // Turns of 256 or 3.0 count as unreadable, unlike the 7 above, which is read and then brought
  // into range.
  const Case cases[] = {
      {R"({"exposure":null})", "exposure"},
      {R"({"crop":[1,2,3,4,5,6]})", "crop"},
      {R"({"white_balance":"Daylight"})", "white_balance"},
      {R"({"orientation":{"turns":256}})", "orientation"},
      {R"({"orientation":{"turns":3.0}})", "orientation"},
      {R"({"masks":null})", "masks"},
  };
  for (const auto& c : cases) {
    const Settings s = settings_from_json(c.text);
    EXPECT_NE(set_aside(s, c.key), nullptr) << c.text;
    Settings expected;
    // Takes over the set-aside values so that the comparison is about the other members, which
    // must all have their defaults.
    expected.unread = s.unread;
    EXPECT_TRUE(settings_eq(s, expected)) << c.text;
  }
  // A known key twice reads from the parsed document, the last value winning.
  EXPECT_EQ(settings_from_json(R"({"exposure":1,"exposure":2})").exposure, 2.0f);
}

TEST(SettingsFromJson, UnknownKeysAreKeptInOrder) {
  const Settings s = settings_from_json(R"({"foo":1,"bar":[true,null],"exposure":0.5,"k":1.50,"e":1e2,"u":"\u0041"})");
  EXPECT_EQ(s.exposure, 0.5f);
  EXPECT_EQ(unread_keys(s), (std::vector<std::string>{"foo", "bar", "k", "e", "u"}));
  // Kept members are written after the known ones, in the order they came. Their values survive
  // but not their spelling: 1.50 becomes 1.5, 1e2 becomes 100.0 and the escape becomes a plain A.
  EXPECT_NE(settings_to_json(s).find(R"("spots":[],"foo":1,"bar":[true,null],"k":1.5,"e":100.0,"u":"A"})"),
            std::string::npos);
}

TEST(SettingsFromJson, UnreadableMasksAreSetAsideOneByOne) {
  const Settings s = settings_from_json(
      R"({"masks":[{"id":1},{"id":2,"area":{"kind":"polygon"}},{"id":3,"area":{"kind":"linear","x0":0,"y0":0,"x1":1}}]})");
  ASSERT_EQ(s.masks.size(), 1u);
  EXPECT_EQ(s.masks[0].id, 1u);
  ASSERT_NE(set_aside(s, "masks"), nullptr);
  // Mask 2 has an unknown kind of area and mask 3 lacks y1; a mask without an area, like the
  // first, is readable.
  ASSERT_EQ(set_aside(s, "masks")->as_array().size(), 2u);

  // An area may also be written as an array, with the kind first and its numbers after it.
  const Settings linear = settings_from_json(R"({"masks":[{"area":["linear",0,0,1,1]}]})");
  ASSERT_EQ(linear.masks.size(), 1u);
  EXPECT_EQ(linear.masks[0].area, Area(Area::Linear{0, 0, 1, 1}));
}

TEST(ReadKeepingUnread, SetAsideMasksAreScreenedAgainOnEveryReading) {
  const Settings s = settings_from_json(R"({"masks":[{"id":1},{"id":2,"area":5},{"id":3}]})");
  ASSERT_EQ(s.masks.size(), 2u);
  EXPECT_EQ(s.masks[0].id, 1u);
  EXPECT_EQ(s.masks[1].id, 3u);
  ASSERT_EQ(set_aside(s, "masks")->as_array().size(), 1u);
  // The whole mask is set aside, with its readable id, not just the area that failed.
  EXPECT_EQ(*set_aside(s, "masks")->as_array()[0].find("id"), json::Value(2));
  const Settings again = settings_from_json(settings_to_json(s));
  EXPECT_TRUE(settings_eq(again, s));
}

TEST(ReadKeepingUnread, SetAsideValuesAreOfferedBack) {
  // The only member "unread" holding a readable tint: it is given back.
  Settings s = read_keeping_unread(parse(R"({"unread":{"tint":12}})"));
  EXPECT_EQ(s.tint, 12.0f);
  EXPECT_TRUE(s.unread.empty());
  // Given back only while the member still has its default (as a floating 0.0).
  EXPECT_EQ(read_keeping_unread(parse(R"({"tint":0.0,"unread":{"tint":12}})")).tint, 12.0f);
  // The 5 was set after the 12 was put aside, so it wins and the 12 is dropped instead of being
  // kept for later.
  s = read_keeping_unread(parse(R"({"tint":5,"unread":{"tint":12}})"));
  EXPECT_EQ(s.tint, 5.0f);
  EXPECT_TRUE(s.unread.empty());
  // The comparison with the default is made on JSON values, where the integer 0 differs from the
  // default's 0.0. The member therefore counts as changed and the 12 is dropped.
  s = read_keeping_unread(parse(R"({"tint":0,"unread":{"tint":12}})"));
  EXPECT_EQ(s.tint, 0.0f);
  EXPECT_TRUE(s.unread.empty());
  // A set-aside mask comes back when the record has no masks.
  s = read_keeping_unread(parse(R"({"unread":{"masks":[{"id":5}]}})"));
  ASSERT_EQ(s.masks.size(), 1u);
  EXPECT_EQ(s.masks[0].id, 5u);
  // ... and is appended after the record's own masks.
  s = read_keeping_unread(parse(R"({"masks":[{"id":1}],"unread":{"masks":[{"id":5}]}})"));
  ASSERT_EQ(s.masks.size(), 2u);
  EXPECT_EQ(s.masks[1].id, 5u);
  // A set-aside value that is not an object is dropped.
  s = read_keeping_unread(parse(R"({"contrast":3,"unread":7})"));
  EXPECT_EQ(s.contrast, 3.0f);
  EXPECT_TRUE(s.unread.empty());
  // An unknown key set aside is put back at the top level.
  s = read_keeping_unread(parse(R"({"unread":{"future":1}})"));
  EXPECT_EQ(unread_keys(s), std::vector<std::string>{"future"});
}

TEST(ReadKeepingUnread, NonObjectsGiveTheDefaults) {
  for (const char* text : {"[]", "\"x\"", "3", "true", "null"}) {
    const Settings s = read_keeping_unread(parse(text));
    EXPECT_TRUE(settings_eq(s, default_settings())) << text;
  }
}

TEST(ReadKeepingUnread, RemovalMovesTheLastMemberIntoPlace) {
  // Taking out "exposure" moves "b" into its slot, giving b, a; the "unread" container is added
  // last. The order of unknown members is thus kept only when nothing is removed.
  const Settings s = read_keeping_unread(parse(R"({"exposure":"x","a":1,"b":2})"));
  EXPECT_EQ(unread_keys(s), (std::vector<std::string>{"b", "a", "unread"}));
}

TEST(SettingsFromValue, PlainReadingWhenNothingIsWrong) {
  const Settings s = settings_from_value(parse(R"({"future":1,"contrast":4})").as_object());
  EXPECT_EQ(unread_keys(s), std::vector<std::string>{"future"});
  EXPECT_EQ(s.contrast, 4.0f);
  // The direct reading brings values into range too: 9 becomes 5.
  EXPECT_EQ(settings_from_value(parse(R"({"exposure":9})").as_object()).exposure, 5.0f);
}

TEST(InsertOrExtend, AppendsArraysAndReplacesOtherValues) {
  json::Object map;
  insert_or_extend(map, "masks", json::make_array({1}));
  insert_or_extend(map, "masks", json::make_array({2, 3}));
  insert_or_extend(map, "x", json::Value(1));
  // A number cannot be extended, so the array takes its place.
  insert_or_extend(map, "x", json::make_array({4}));
  EXPECT_EQ(*map.find("masks"), json::make_array({1, 2, 3}));
  EXPECT_EQ(*map.find("x"), json::make_array({4}));
  EXPECT_EQ(map.at(0).key, "masks");
}

TEST(TryReadEntry, KnownKeysNeedTheirFormUnknownKeysAlwaysPass) {
  EXPECT_TRUE(try_read_entry("exposure", json::Value(1.5)));
  EXPECT_FALSE(try_read_entry("exposure", json::Value("x")));
  EXPECT_TRUE(try_read_entry("whatever", json::Value("x")));
  // A list passes only if each element is readable, which is why the screening tests elements in
  // lists of one.
  EXPECT_TRUE(try_read_entry("masks", json::make_array({json::make_object({{"id", 1}})})));
  EXPECT_FALSE(try_read_entry("masks", json::make_array({json::make_object({{"area", 1}})})));
}

TEST(SettingsFromJson, TheLimitHoldsTheLargestRecordWritten) {
  // Every mask detected, each with the longest coverage text allowed.
  EXPECT_GE(kMaxSettingsText, kMaxMasks * photo_app::masks::kMaxCoverageText + 1024 * 1024);
}

TEST(SettingsFromJson, OnlySmallDamagedTextsAreSalvaged) {
  // Past the salvage limit a damaged text gives the defaults; below it the
  // readable members survive.
  for (const std::size_t size : {kMaxSalvagedText, kMaxSalvagedText + 1}) {
    // The bad contrast makes the direct reading fail, so the text has to go through the salvage
    // path, where the smaller limit applies.
    std::string text = R"({"exposure":1,"contrast":"bad","future":")";
    // The 2 leaves room for the closing quote and brace, so the text comes out at exactly the
    // wanted size.
    text.append(size - text.size() - 2, 'a');
    text += "\"}";
    ASSERT_EQ(text.size(), size);
    const Settings s = settings_from_json(text);
    EXPECT_EQ(s.exposure, size <= kMaxSalvagedText ? 1.0f : 0.0f);
  }
}

TEST(SettingsFromJson, OverlongTextsAreNotRead) {
  // A text of exactly the limit still reads whole; one byte more is refused.
  for (const std::size_t size : {kMaxSettingsText, kMaxSettingsText + 1}) {
    // No member is damaged here, so the direct reading succeeds and the salvage limit plays no
    // part.
    std::string text = R"({"exposure":1,"future":")";
    text.append(size - text.size() - 2, 'a');
    text += "\"}";
    ASSERT_EQ(text.size(), size);
    const Settings s = settings_from_json(text);
    if (size <= kMaxSettingsText) {
      EXPECT_EQ(s.exposure, 1.0f);
      EXPECT_TRUE(s.unread.contains("future"));
    } else {
      EXPECT_TRUE(settings_eq(s, default_settings()));
    }
  }
}

TEST(SettingsFromJson, HugeListsReadTheSameAsTheirKeptPart) {
  // A damaged text with many thousands of masks must not grow without bound,
  // yet read exactly as sanitizing leaves it.
  std::string text = R"({"masks":[)";
  for (int i = 0; i < 20000; ++i) text += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
  text += R"(],"spots":[)";
  for (int i = 0; i < 20000; ++i) text += i ? ",{}" : "{}";
  text += "]}";
  const Settings s = settings_from_json(text);
  ASSERT_EQ(s.masks.size(), 32u);
  // Ids count up from 0, so id 31 in the last place shows that the first 32 masks were kept, in
  // order.
  EXPECT_EQ(s.masks[31].id, 31u);
  EXPECT_EQ(s.spots.size(), 256u);
  // An unreadable mask far beyond the limit is still noticed and kept.
  text.insert(text.find("],\"spots\""), R"(,{"area":"bad"})");
  const Settings t = settings_from_json(text);
  EXPECT_EQ(t.masks.size(), 32u);
  ASSERT_NE(set_aside(t, "masks"), nullptr);
  // Only the unreadable mask is set aside; the readable ones past the 32nd are dropped by the
  // limit.
  EXPECT_EQ(set_aside(t, "masks")->as_array().size(), 1u);
}

TEST(SettingsFromJson, HugePointListsReadTheSameAsTheirKeptPart) {
  auto points = [](int count) {
    std::string list = "[";
    // Point i gets x = (i % 100) / 100, so its value tells which point was kept.
    for (int i = 0; i < count; ++i) list += (i ? ",[" : "[") + std::to_string(i % 100) + "e-2,0.5]";
    return list + "]";
  };
  const std::string text = R"({"curve":{"rgb":)" + points(40000) +
                           R"(},"masks":[{"id":1,"area":{"kind":"brush","strokes":[{"points":)" + points(40000) +
                           "}]}}]}";
  const Settings s = settings_from_json(text);
  EXPECT_EQ(s.curve.rgb.size(), kMaxCurvePoints);
  ASSERT_EQ(s.masks.size(), 1u);
  const auto* brush = std::get_if<Area::Brush>(&s.masks[0].area.value);
  ASSERT_NE(brush, nullptr);
  ASSERT_EQ(brush->strokes.size(), 1u);
  EXPECT_EQ(brush->strokes[0].points.size(), kMaxStrokePoints);
  // 4095 % 100 = 95, hence 0.95: the stored points are the first ones of the list.
  EXPECT_EQ(brush->strokes[0].points[4095].x, 0.95f);
  // A broken point far beyond what is stored still makes the list unreadable.
  std::string broken = text;
  // The text found starts at the bracket that closes the rgb list, so the one-number point becomes
  // its last element.
  broken.insert(broken.find("]},\"masks\""), R"(,[1])");
  const Settings t = settings_from_json(broken);
  EXPECT_EQ(t.curve.rgb, default_settings().curve.rgb);
  EXPECT_FALSE(t.unread.empty());
}

}  // namespace
}  // namespace photo_app::settings

namespace photo_app::settings {
namespace {

// A record with several kinds of mask area, a stroke, a spot and a nested unknown member, so that
// the damage done below lands in many different structures.
Settings medium_record() {
  Settings s;
  s.exposure = 1.5f;
  s.curve.rgb = {{0.0f, 0.1f}, {1.0f, 0.9f}};
  Area::Brush brush;
  brush.strokes.push_back(Stroke{{{0.1f, 0.2f}, {0.3f, 0.4f}}, 0.2f, 30.0f, 70.0f, true});
  s.masks.push_back(Mask{.id = 1, .name = "Sky", .area = Area::Linear{0.1f, 0.2f, 0.9f, 0.8f}});
  s.masks.push_back(Mask{.id = 2, .area = brush});
  s.masks.push_back(Mask{.id = 3, .area = Area::Detected{DetectTarget::People, 2, 1, pack_mask({7, 9})}});
  s.spots.push_back(Spot{.mode = SpotMode::Clone});
  s.unread.set("future", json::make_object({{"a", json::make_array({1, -2, 2.5})}}));
  return s;
}

// Whatever a damaged text holds, the record read is in range and reads back
// as itself from its own written form.
void expect_stable(const std::string& text) {
  // Sanitizing a second time must change nothing, and neither must writing and reading. A fatal
  // check leaves only this helper, so the caller goes on with its next text.
  const Settings s = settings_from_json(text);
  Settings again = s;
  sanitize_settings(again);
  ASSERT_TRUE(settings_eq(again, s)) << text;
  ASSERT_TRUE(settings_eq(settings_from_json(settings_to_json(s)), s)) << text;
}

TEST(SettingsFromJson, DamagedTextsReadStably) {
  const std::string text = settings_to_json(medium_record());
  for (std::size_t cut = 0; cut <= text.size(); cut += 3) expect_stable(text.substr(0, cut));
  const char replacements[] = {'"', '1', '}', ']', ',', 'x', '-', '['};
  for (std::size_t at = 0; at < text.size(); at += 5) {
    std::string damaged = text;
    // Steps of 5 against 8 replacements share no factor, so all of them come into use: at = 0, 5,
    // 10, 15 picks entries 0, 5, 2, 7.
    damaged[at] = replacements[at % sizeof(replacements)];
    expect_stable(damaged);
  }
}

}  // namespace
}  // namespace photo_app::settings
