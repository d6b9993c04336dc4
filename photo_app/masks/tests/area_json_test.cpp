/*
 * Pins the JSON form of an area: the exact text written, the forms accepted on reading, and words
 * from the error messages. Two readers exist, one streaming over the text and one walking a parsed
 * value, and most tests send their input through read_both so that the two can't drift apart.
 * Repeated fields are tested on the streaming reader alone. Expected texts are compared literally,
 * so a change in member order or number format shows up here.
 */
#include "photo_app/masks/area_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/reader.h"
#include "json/writer.h"

namespace photo_app::masks {
namespace {

// Reads an area through both readers and checks they agree on success.
base::Result<Area> read_both(const std::string& text) {
  // The text must be well-formed JSON even where the area is expected to be refused, since a parse
  // failure fails the test by itself. Only success and the resulting area are compared between the
  // readers; the caller gets the streaming reader's result, so message checks made on it don't
  // cover the other reader.
  json::Reader reader(text);
  auto streamed = deserialize_area(reader);
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  auto from_value = deserialize_area_value(*parsed);
  EXPECT_EQ(streamed.ok(), from_value.ok()) << text;
  if (streamed.ok() && from_value.ok()) {
    EXPECT_EQ(*streamed, *from_value) << text;
  }
  return streamed;
}

std::string compact(const Area& area) {
  json::Writer writer;
  serialize_area(area, writer);
  return writer.take();
}

TEST(AreaJson, WritesEachMemberInFieldOrder) {
  // Floats appear in their short single-precision form: 0.2f is written as 0.2, where its exact
  // widening to double would begin 0.20000000298. Whole values keep a fraction, as in 50.0.
  EXPECT_EQ(compact(Area::Linear{0.5f, 0.2f, 0.5f, 0.8f}), R"({"kind":"linear","x0":0.5,"y0":0.2,"x1":0.5,"y1":0.8})");
  EXPECT_EQ(compact(Area::Radial{0.5f, 0.5f, 0.25f, 0.2f, 50.0f}),
            R"({"kind":"radial","cx":0.5,"cy":0.5,"rx":0.25,"ry":0.2,"feather":50.0})");
  Area::Brush brush;
  brush.strokes.push_back(Stroke{{{0.25f, 0.5f}, {0.3f, 0.52f}}, 0.05f, 50.0f, 100.0f, false});
  EXPECT_EQ(
      compact(brush),
      R"({"kind":"brush","strokes":[{"points":[[0.25,0.5],[0.3,0.52]],"size":0.05,"feather":50.0,"flow":100.0,"erase":false}]})");
  EXPECT_EQ(compact(Area::Brush{}), R"({"kind":"brush","strokes":[]})");
  EXPECT_EQ(compact(Area::Detected{DetectTarget::People, 384, 512, "EAA="}),
            R"({"kind":"detected","what":"people","width":384,"height":512,"coverage":"EAA="})");
}

TEST(AreaJson, WrittenAreasReadBackEqual) {
  Area::Brush brush;
  // One point lies outside 0..1 and the second stroke has no points; both must survive the round
  // trip unchanged.
  brush.strokes.push_back(Stroke{{{0.1f, 0.2f}, {-0.5f, 1.75f}}, 0.1f, 20.0f, 60.0f, true});
  brush.strokes.push_back(Stroke{{}, 0.05f, 50.0f, 100.0f, false});
  // The coverage "abc" is not padded Base64, so its return shows that reading an area does not
  // unpack the bitmap.
  const Area areas[] = {Area::Linear{0.1f, 0.2f, 0.9f, 0.8f}, Area::Radial{0.3f, 0.4f, 0.1f, 0.3f, 0.0f}, brush,
                        Area::Detected{DetectTarget::Subject, 2, 3, "abc"}};
  for (const Area& area : areas) {
    auto back = read_both(compact(area));
    ASSERT_TRUE(back.ok()) << compact(area);
    EXPECT_EQ(*back, area);
  }
  // The value tree carries the same members.
  auto tree = area_to_value(areas[3]);
  ASSERT_TRUE(tree.is_object());
  EXPECT_EQ(tree.as_object().at(0).key, "kind");
  // areas[3] is the detected area of width 2; the number must compare equal to an unsigned value.
  EXPECT_EQ(*tree.find("width"), json::Value(2u));
}

TEST(AreaJson, ReadsMembersInAnyOrderAndThePositionalForm) {
  // x0 stands before kind, so the streaming reader has to cope with a field whose variant it does
  // not know yet. The unknown member note is ignored.
  auto a = read_both(R"({"x0":0.1,"kind":"linear","y0":0.2,"x1":0.9,"y1":0.8,"note":"x"})");
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(*a, Area(Area::Linear{0.1f, 0.2f, 0.9f, 0.8f}));

  // The positional form is the variant name followed by its fields in written order. The integer
  // 50 is accepted for a float field.
  auto r = read_both(R"(["radial", 0.5, 0.5, 0.25, 0.2, 50])");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, Area(Area::Radial{0.5f, 0.5f, 0.25f, 0.2f, 50.0f}));

  auto d = read_both(R"(["detected", "people", 384, 512, "EAA="])");
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(*d, Area(Area::Detected{DetectTarget::People, 384, 512, "EAA="}));

  // Members of another variant are passed over, also when repeated.
  EXPECT_TRUE(read_both(R"({"cx":1,"cx":2,"kind":"linear","x0":0,"y0":0,"x1":1,"y1":1})").ok());
  EXPECT_TRUE(read_both(R"({"kind":"brush","strokes":[]})").ok());
}

TEST(AreaJson, StrokesTakeDefaultsForAbsentMembers) {
  // The first stroke is an empty object and takes every default. The second is positional and
  // stops after points and size, so feather, flow and erase become 50, 100 and false.
  auto a = read_both(R"({"kind":"brush","strokes":[{}, [[[0.1,0.2]], 0.1]]})");
  ASSERT_TRUE(a.ok());
  const auto& strokes = a->get<Area::Brush>()->strokes;
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0], Stroke{});
  EXPECT_EQ(strokes[1], (Stroke{{{0.1f, 0.2f}}, 0.1f, 50.0f, 100.0f, false}));
}

TEST(AreaJson, FloatsBeyondRangeReadInfinite) {
  // The largest finite float is about 3.4e38, so 1e39 is out of range for the field and becomes
  // infinity instead of an error.
  auto a = read_both(R"({"kind":"linear","x0":1e39,"y0":-1e39,"x1":0,"y1":0})");
  ASSERT_TRUE(a.ok());
  EXPECT_TRUE(std::isinf(a->get<Area::Linear>()->x0));
  EXPECT_LT(a->get<Area::Linear>()->y0, 0.0f);
  // Sides beyond the bitmap limits still read; sanitizing replaces them.
  EXPECT_TRUE(read_both(R"({"kind":"detected","what":"subject","width":0,"height":1025,"coverage":""})").ok());
}

TEST(AreaJson, WhatTakesANameOrASingleKeyMap) {
  // A target may be a bare name or a map whose one key is the name, with null or an empty object
  // as its content.
  const char* good[] = {R"("people")", R"({"people":null})", R"({"people":{}})"};
  for (const char* what : good) {
    auto a = read_both(std::string(R"({"kind":"detected","width":1,"height":1,"coverage":"","what":)") + what + "}");
    ASSERT_TRUE(a.ok()) << what;
    EXPECT_EQ(a->get<Area::Detected>()->what, DetectTarget::People);
  }
  // In order: content that is neither null nor empty, no key, two keys, wrong letter case, a
  // number, and an unknown name.
  const char* bad[] = {R"({"people":1})", R"({})", R"({"people":null,"subject":null})",
                       R"("People")",     "1",     R"({"crowd":null})"};
  for (const char* what : bad)
    EXPECT_FALSE(
        read_both(std::string(R"({"kind":"detected","width":1,"height":1,"coverage":"","what":)") + what + "}").ok())
        << what;
}

TEST(AreaJson, RefusesMalformedAreas) {
  struct Case {
    const char* text;
    const char* fault;  // a word the message carries
  };
  // The lengths in the messages leave out the variant name: a radial list of five elements holds
  // four of its five fields and reports 4. Unlike a stroke, a short area list is refused, not
  // filled with defaults. For the unsigned sides, 2.0 fails for being written as a float, and
  // 4294967296 is one more than 32 bits can hold.
  const Case cases[] = {
      {R"("linear")", "area"},
      {R"({"x0":1})", "kind"},
      {R"([])", "kind"},
      {R"({"kind":"Linear","x0":0,"y0":0,"x1":0,"y1":0})", "unknown variant"},
      {R"({"kind":"polygon"})", "unknown variant"},
      {R"({"kind":7})", "variant name"},
      {R"({"kind":"brush"})", "strokes"},
      {R"({"kind":"linear","x0":0,"y0":0,"x1":0})", "y1"},
      {R"(["radial", 0.5, 0.5, 0.25, 0.2])", "wrong length 4"},
      {R"(["radial", 0.5, 0.5, 0.25, 0.2, 50, 1])", "wrong length 6"},
      {R"({"kind":"linear","x0":null,"y0":0,"x1":0,"y1":0})", "float"},
      {R"({"kind":"detected","what":"people","width":2.0,"height":1,"coverage":""})", "unsigned"},
      {R"({"kind":"detected","what":"people","width":-1,"height":1,"coverage":""})", "range"},
      {R"({"kind":"detected","what":"people","width":4294967296,"height":1,"coverage":""})", "range"},
      {R"({"kind":"detected","what":"people","width":1,"height":1,"coverage":5})", "string"},
      {R"({"kind":"brush","strokes":{}})", "sequence"},
      {R"({"kind":"brush","strokes":[5]})", "stroke"},
      {R"({"kind":"brush","strokes":[[[],1,2,3,false,6]]})", "5 expected"},
      {R"({"kind":"brush","strokes":[{"erase":1}]})", "boolean"},
      {R"({"kind":"brush","strokes":[{"points":[[0.1]]}]})", "2 expected"},
      {R"({"kind":"brush","strokes":[{"points":[[0.1,0.2,0.3]]}]})", "2 expected"},
      {R"({"kind":"brush","strokes":[{"points":[0.1]}]})", "length 2"},
  };
  for (const auto& c : cases) {
    auto a = read_both(c.text);
    ASSERT_FALSE(a.ok()) << c.text;
    EXPECT_NE(a.error().message.find(c.fault), std::string::npos) << c.text << " -> " << a.error().message;
  }
}

TEST(AreaJson, StreamingReaderRefusesRepeatedFields) {
  // The repeats cover kind itself, a field after kind, a field before kind is known, and a field
  // inside a stroke. A repeated member of another variant, such as cx in a linear area, is
  // accepted instead.
  const char* texts[] = {
      R"({"kind":"linear","kind":"linear","x0":0,"y0":0,"x1":0,"y1":0})",
      R"({"kind":"linear","x0":0,"x0":0,"y0":0,"x1":0,"y1":0})",
      R"({"x0":0,"x0":0,"kind":"linear","y0":0,"x1":0,"y1":0})",
      R"({"kind":"brush","strokes":[{"size":1,"size":2}]})",
  };
  for (const char* text : texts) {
    json::Reader reader(text);
    auto a = deserialize_area(reader);
    ASSERT_FALSE(a.ok()) << text;
    EXPECT_NE(a.error().message.find("twice"), std::string::npos) << a.error().message;
    EXPECT_NE(a.error().message.find("line 1"), std::string::npos) << a.error().message;
  }
}

}  // namespace
}  // namespace photo_app::masks
