/*
 * Checks the JSON text and the value tree made from a settings record. The default record is
 * compared byte for byte with stored golden texts in both layouts; the other tests mostly change a
 * few members and search the output for a fragment, which fixes member order, number forms and
 * escapes along with the values. Adding, renaming or moving a member therefore means updating the
 * golden files, the size and the member indexes here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
namespace {

std::string read_golden(const std::string& name) {
  // Binary mode keeps line endings as stored, which an exact comparison needs. A file that cannot
  // be opened gives an empty string, so a wrong directory shows up as a mismatch with empty text.
  std::ifstream in(std::string(LF_SETTINGS_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string pretty(const Settings& s) {
  json::Writer writer(json::Layout::pretty);
  EXPECT_TRUE(serialize_settings(s, writer).ok());
  return writer.take();
}

TEST(SettingsWrite, DefaultRecordMatchesGoldenTexts) {
  const std::string compact = settings_to_json(default_settings());
  EXPECT_EQ(compact.size(), 1508u);
  EXPECT_EQ(compact, read_golden("default_compact.json"));
  EXPECT_EQ(pretty(default_settings()), read_golden("default_pretty.json"));
}

}  // namespace
}  // namespace photo_app::settings

namespace photo_app::settings {
namespace {

std::string exposure_text(float v) {
  Settings s;
  s.exposure = v;
  const std::string text = settings_to_json(s);
  // The key with its quotes and colon is 11 characters long. The value runs to the next comma,
  // which is there because contrast follows exposure.
  const auto at = text.find("\"exposure\":") + 11;
  return text.substr(at, text.find(',', at) - at);
}

TEST(SettingsWrite, NumberForms) {
  struct Case {
    float value;
    const char* text;
  };
  // Floats are written with the shortest digits that give the same float back, and whole values
  // keep ".0". The cases sit on both sides of the switch to exponents: 1e-6 and 1e12 are written
  // out, 1e-7 and 1e13 are not. Negative zero keeps its sign.
  const Case cases[] = {
      {0.15f, "0.15"},
      {-0.0f, "-0.0"},
      {100.0f, "100.0"},
      {1e-7f, "1e-7"},
      {1e13f, "1e+13"},
      {1e-6f, "0.000001"},
      {1e12f, "1000000000000.0"},
      {-45.5f, "-45.5"},
      {2.5e-7f, "2.5e-7"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(exposure_text(c.value), c.text) << c.value;
}

TEST(SettingsWrite, NonFiniteValuesStayInPlaceAsNull) {
  Settings s;
  s.exposure = std::numeric_limits<float>::quiet_NaN();
  s.tint = std::numeric_limits<float>::infinity();
  const std::string text = settings_to_json(s);
  EXPECT_NE(text.find(R"("tint":null,"exposure":null,"contrast":0.0)"), std::string::npos);
}

TEST(SettingsWrite, StringsAreEscaped) {
  Settings s;
  s.masks.push_back(Mask{.name = "a\"b\\c\td\ne\x01\x7f/\xc3\xa9"});
  const std::string text = settings_to_json(s);
  EXPECT_NE(text.find(R"("name":"a\"b\\c\td\ne\u0001)"
                      "\x7f/\xc3\xa9\""),
            std::string::npos)
      << text;
}

// A name that is not UTF-8 costs only its bad bytes, in every layout and
// whether or not the record was sanitized first.
TEST(SettingsWrite, NameThatIsNotUtf8KeepsTheRecord) {
  Settings s;
  s.exposure = 1.5f;
  // 0xff never occurs in UTF-8, and 0xc3 opens a two-byte sequence that the name ends before
  // completing. Each becomes one U+FFFD, the three bytes ef bf bd.
  s.masks.push_back(Mask{.id = 3, .name = "Sky\xff\xc3"});
  const std::string text = settings_to_json(s);
  EXPECT_NE(text.find("\"name\":\"Sky\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << text;
  const Settings back = settings_from_json(text);
  EXPECT_EQ(back.exposure, 1.5f);
  ASSERT_EQ(back.masks.size(), 1u);
  EXPECT_EQ(back.masks[0].name, "Sky\xef\xbf\xbd\xef\xbf\xbd");

  json::Writer writer(json::Layout::pretty);
  EXPECT_TRUE(serialize_settings(s, writer).ok());
  EXPECT_FALSE(writer.replaces_invalid_text());  // the caller's writer is left as it was
  auto tree = settings_to_value(s);
  ASSERT_TRUE(tree.ok());
  EXPECT_TRUE(json::to_compact(*tree).ok());

  Settings sanitized = s;
  sanitize_settings(sanitized);
  EXPECT_EQ(sanitized.masks[0].name, "Sky\xef\xbf\xbd\xef\xbf\xbd");
  // Sanitizing replaces the same bytes as writing does, so doing it first must not change the
  // text.
  EXPECT_EQ(settings_to_json(sanitized), text);
}

TEST(SettingsWrite, MasksSpotsAndUnreadEntries) {
  Settings s;
  s.masks.push_back(Mask{.id = 7, .name = "Sky", .area = Area::Linear{0.5f, 0.2f, 0.5f, 0.8f}, .invert = true});
  s.spots.push_back(Spot{.mode = SpotMode::RedEye});
  // Unknown entries follow the last known member, spots, in the order they were set. Their number
  // kinds hold: the integers stay bare, while the double 100000.0 keeps its fraction.
  s.unread.set("foo", json::Value(1));
  s.unread.set("bar", json::Value(100000.0));
  s.unread.set("neg", json::Value(-3));
  const std::string text = settings_to_json(s);
  EXPECT_NE(text.find(R"("masks":[{"id":7,"name":"Sky","area":{"kind":"linear","x0":0.5,"y0":0.2,"x1":0.5,"y1":0.8},)"
                      R"("invert":true,"visible":true,"amount":100.0,"adjust":{"exposure":0.0,)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("spots":[{"x":0.5,"y":0.5,"radius":0.02,"source_x":0.55,"source_y":0.5,"mode":"red_eye",)"
                      R"("feather":50.0,"opacity":100.0}],"foo":1,"bar":100000.0,"neg":-3})"),
            std::string::npos)
      << text;
}

TEST(SettingsWrite, PrettyLayoutNestsTwoSpacesAndPointsTakeFourLines) {
  Settings s;
  s.curve.rgb = {{0.0f, 0.25f}};
  json::Writer writer(json::Layout::pretty);
  // The record is written as a value inside an object that the caller opened, so its members start
  // four spaces in and the serializer must continue at the writer's current depth.
  writer.begin_object();
  writer.key("settings");
  ASSERT_TRUE(serialize_settings(s, writer).ok());
  writer.end_object();
  const std::string& text = writer.text();
  EXPECT_NE(text.find("{\n  \"settings\": {\n    \"black_white\": false,"), std::string::npos);
  EXPECT_NE(text.find("      \"rgb\": [\n        [\n          0.0,\n          0.25\n        ]\n      ],\n"),
            std::string::npos)
      << text;
  // An empty list stays on one line even in the pretty layout.
  EXPECT_NE(text.find("    \"spots\": []\n  }\n}"), std::string::npos);
}

TEST(SettingsWrite, ValueTreeWidensFloats) {
  Settings s;
  s.exposure = 0.3f;
  s.contrast = 25.0f;
  s.tint = std::numeric_limits<float>::quiet_NaN();
  s.orientation.turns = 2;
  s.unread.set("future", json::Value(1));
  auto tree = settings_to_value(s);
  ASSERT_TRUE(tree.ok());
  const json::Object& o = tree->as_object();
  // 28 known members plus one unknown entry, hence spots at index 27 and the unknown entry at 28.
  ASSERT_EQ(o.size(), 29u);
  EXPECT_EQ(o.at(0).key, "black_white");
  EXPECT_EQ(o.at(27).key, "spots");
  EXPECT_EQ(o.at(28).key, "future");
  EXPECT_TRUE(o.find("tint")->is_null());
  EXPECT_EQ(*o.find("orientation")->find("turns"), json::Value(2u));
  auto text = json::to_compact(*o.find("exposure"));
  ASSERT_TRUE(text.ok());
  // The tree holds doubles, so 0.3f appears with the digits of its widened value, where the text
  // writer would give 0.3. 25 is exact in both widths and looks the same.
  EXPECT_EQ(*text, "0.30000001192092896");
  EXPECT_EQ(*json::to_compact(*o.find("contrast")), "25.0");
}

}  // namespace
}  // namespace photo_app::settings
