/*
 * Pins the exact bytes the JSON writer produces: escapes, UTF-8 checks, compact and pretty layout,
 * number forms, and text added by hand between writer calls. The string tests call append_string
 * directly and then repeat cases through Writer, which has its own path for texts of up to 1024
 * bytes. Invalid UTF-8 is tried both refused and replaced. The two main layout tests render one
 * shared tree, so their results differ in whitespace alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/reader.h"
#include "json/writer.h"

namespace {

// A refused text marks the test failed and yields an empty string, since append_string cuts its
// output back.
std::string escaped(std::string_view s) {
  std::string out;
  EXPECT_TRUE(json::append_string(out, s));
  return out;
}

TEST(StringForm, Escapes) {
  struct Case {
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {std::string("nul\0!", 5), "\"nul\\u0000!\""},
      {"\x7f", "\"\x7f\""},                       // DEL is written unchanged
      {"/", "\"/\""},                             // no escape for the solidus
      {"Crème brûlée 🌅", "\"Crème brûlée 🌅\""},  // UTF-8 unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(escaped(c.in), c.out);
}

// Long texts are escaped in pieces; a sequence across a piece boundary stays whole.
TEST(StringForm, LongTexts) {
  std::string in, expected = "\"";
  // Each round adds 8 bytes, so the text reaches 24000 and append_string needs several 4096-byte
  // pieces. The letter a has its own literal because, as a hex digit, it would extend the escape
  // before it.
  for (int i = 0; i < 3000; ++i) {
    in += "\xc3\xa9\t\xf0\x9f\x8c\x85" "a";
    expected += "\xc3\xa9\\t\xf0\x9f\x8c\x85" "a";
  }
  expected += "\"";
  for (std::size_t cut : {in.size(), std::size_t{4095}, std::size_t{4097}, std::size_t{1500}}) {
    // A cut may land inside a sequence, so trailing continuation bytes go first and then their
    // lead byte. At 4095 this drops a whole four-byte sequence and leaves 4091 bytes; at 4097 it
    // drops a lone \xc3 and leaves 4096.
    std::string part = in.substr(0, cut);
    while (!part.empty() && (static_cast<unsigned char>(part.back()) & 0xC0) == 0x80) part.pop_back();
    if (!part.empty() && static_cast<unsigned char>(part.back()) >= 0xC0) part.pop_back();
    auto v = json::parse(escaped(part));
    ASSERT_TRUE(v.ok()) << cut;
    EXPECT_EQ(v->as_string(), part);
  }
  EXPECT_EQ(escaped(in), expected);
  json::Writer w;
  w.string(in);
  EXPECT_EQ(w.text(), expected);
  std::string out;
  // The bad byte sits in the last piece, so the pieces already appended before it must be taken
  // back as well.
  EXPECT_FALSE(json::append_string(out, in + "\xc3"));
  EXPECT_TRUE(out.empty());
}

TEST(StringForm, InvalidUtf8IsRefused) {
  for (std::string bad : {std::string("\xff"), std::string("a\xc3"), std::string("\xed\xa0\x80"),
                          std::string("\xc0\xaf"), std::string("\xf4\x90\x80\x80")}) {
    // Starts non-empty to show that a refusal restores the earlier content instead of clearing it.
    std::string out = "x";
    EXPECT_FALSE(json::append_string(out, bad));
    EXPECT_EQ(out, "x");
  }
  json::Writer w;
  w.begin_array();
  w.string("ok");
  // The writer does not stop here: it puts an empty string in place of the bad text and remembers
  // the failure, so the array can still be closed.
  w.string("\xff");
  w.end_array();
  EXPECT_FALSE(w.ok());
  EXPECT_FALSE(w.status().ok());
  EXPECT_FALSE(json::to_pretty(json::make_object({{"paths", json::make_array({"\xfe"})}})).ok());
  EXPECT_FALSE(json::to_compact(json::make_object({{"\xc3(", 1}})).ok());
}

TEST(StringForm, InvalidUtf8CanBeReplaced) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {"\xff", "\xef\xbf\xbd"},
      {"a\xc3", "a\xef\xbf\xbd"},                                   // cut short at the end
      {"\xed\xa0\x80x", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdx"},  // a surrogate, byte by byte
      {"\xc0\xafok", "\xef\xbf\xbd\xef\xbf\xbdok"},               // overlong
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json::to_valid_utf8(c.in), c.out) << c.in;
    // An input equal to its expected output was valid already, so one table checks both functions.
    EXPECT_EQ(json::is_valid_utf8(c.in), c.in == c.out) << c.in;
  }
  json::Writer w;
  w.set_replace_invalid_text(true);
  w.begin_object();
  w.key("k\xfe");
  // At 2001 bytes this exceeds the short path's 1024, so append_string refuses it first and the
  // writer then retries with the replaced text.
  w.string(std::string(2000, 'x') + "\xff");  // the long-text path too
  w.end_object();
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(w.text(), "{\"k\xef\xbf\xbd\":\"" + std::string(2000, 'x') + "\xef\xbf\xbd\"}");
}

json::Value sample() {
  json::Object inner{{"x", 0.5f}, {"list", json::make_array({1, -2, 2.5})}, {"none", json::Array{}}};
  return json::make_object({
      {"name", "Sky"},
      {"on", true},
      {"empty", json::Object{}},
      {"inner", json::Value(std::move(inner))},
      {"nothing", nullptr},
  });
}

TEST(Writer, CompactLayout) {
  auto text = json::to_compact(sample());
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text,
            R"({"name":"Sky","on":true,"empty":{},"inner":{"x":0.5,"list":[1,-2,2.5],"none":[]},"nothing":null})");
}

TEST(Writer, PrettyLayout) {
  auto text = json::to_pretty(sample());
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text,
            "{\n"
            "  \"name\": \"Sky\",\n"
            "  \"on\": true,\n"
            "  \"empty\": {},\n"
            "  \"inner\": {\n"
            "    \"x\": 0.5,\n"
            "    \"list\": [\n"
            "      1,\n"
            "      -2,\n"
            "      2.5\n"
            "    ],\n"
            "    \"none\": []\n"
            "  },\n"
            "  \"nothing\": null\n"
            "}");
}

TEST(Writer, RecentListShapes) {
  auto empty = json::to_pretty(json::make_object({{"paths", json::Array{}}}));
  EXPECT_EQ(*empty, "{\n  \"paths\": []\n}");
  auto two = json::to_pretty(json::make_object({{"paths", json::make_array({"/a.lumfold", "/b.lumfold"})}}));
  EXPECT_EQ(*two, "{\n  \"paths\": [\n    \"/a.lumfold\",\n    \"/b.lumfold\"\n  ]\n}");
  EXPECT_EQ(*json::to_pretty(json::Value(json::Array{})), "[]");
  EXPECT_EQ(*json::to_pretty(json::Value(7)), "7");
}

// A record written into a document at the depth the surrounding writer stands.
TEST(Writer, NestsIntoAnOpenDocument) {
  json::Writer w(json::Layout::pretty);
  w.begin_object();
  w.key("looks");
  w.begin_array();
  const std::size_t depth = w.depth();
  w.begin_object();
  w.key("exposure");
  w.f32(1.0f);
  w.key("splits");
  w.begin_array();
  w.f32(25.0f);
  w.end_array();
  w.end_object();
  EXPECT_EQ(w.depth(), depth);
  // The closed object counts as an element of the array around it, so a further element would get
  // its comma.
  EXPECT_TRUE(w.has_member());
  w.end_array();
  w.key("n");
  w.u64(3);
  w.end_object();
  EXPECT_EQ(w.text(),
            "{\n"
            "  \"looks\": [\n"
            "    {\n"
            "      \"exposure\": 1.0,\n"
            "      \"splits\": [\n"
            "        25.0\n"
            "      ]\n"
            "    }\n"
            "  ],\n"
            "  \"n\": 3\n"
            "}");
}

TEST(Writer, TextCanBeReadMidway) {
  json::Writer w;
  w.begin_array();
  w.u64(1);
  EXPECT_EQ(w.text(), "[1");
  w.string("two");
  // The writer adds no separator for such bytes, so the comma has to be part of them.
  w.buffer() += ",3";  // bytes appended directly join the text
  w.end_array();
  EXPECT_EQ(w.take(), R"([1,"two",3])");
  // Also when nothing is written after them.
  w.u64(4);
  w.buffer().push_back('\n');
  EXPECT_EQ(w.text(), "4\n");
  EXPECT_EQ(w.take(), "4\n");
}

TEST(Writer, NumberClassesOfTheTree) {
  // The first number is 2^64 - 1, beyond int64_t. Passing 0.1f keeps the single-precision mark and
  // prints short; the cast to double loses the mark, so more digits are needed to read back the
  // same double. NaN becomes null.
  auto text = json::to_compact(json::make_array({std::uint64_t{18446744073709551615u}, std::int64_t{-5}, 100000.0,
                                                 0.1f, static_cast<double>(0.1f), std::nan(""), -0.0}));
  EXPECT_EQ(*text, "[18446744073709551615,-5,100000.0,0.1,0.10000000149011612,null,-0.0]");
}

}  // namespace
