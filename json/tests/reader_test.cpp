/*
 * Checks the JSON reader from both sides: whole texts through json::parse, and value by value
 * through the pull calls of json::Reader. The syntax tests compare a parsed tree by writing it
 * back in compact form, so they lean on the writer as well. Later tests cover number classes and
 * narrowing to float, the depth and size limits, the line and column in failures, and repeated
 * keys. The pull tests follow the order the reader needs: open a container, ask for the next key
 * or element, consume its value, and ask again until the container closes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"

namespace {

// Calls value() without a check, so it expects a tree that the writer accepts.
std::string compact(const json::Value& v) { return json::to_compact(v).value(); }

// The output is normalized rather than echoed: escapes are decoded and written again only where
// needed, so "\/" comes back as "/". Numbers change form too: -1.5e3 becomes -1500.0, and -0
// becomes -0.0 because it is read as floating to keep its sign.
TEST(ReaderSyntax, AcceptedTexts) {
  // Input, then its compact form once parsed.
  const std::pair<std::string, std::string> cases[] = {
      {" \t\r\n{ \"a\" : [ 1 , 2 ] }\n", R"({"a":[1,2]})"},
      {"[]", "[]"},
      {"{}", "{}"},
      {"\"x\"", "\"x\""},
      {"true", "true"},
      {"null", "null"},
      {"[false,null,true]", "[false,null,true]"},
      {R"(["\"\\\/\b\f\n\r\t"])", R"(["\"\\/\b\f\n\r\t"])"},
      {R"("\u00e9\u00C9")", "\"éÉ\""},
      {R"("\ud83c\udf05")", "\"🌅\""},
      {R"("\u0000")", R"("\u0000")"},
      {"\"Crème\"", "\"Crème\""},
      {"[0,-0,0.5,-1.5e3,1E2,1e+2,2e-2]", "[0,-0.0,0.5,-1500.0,100.0,100.0,0.02]"},
  };
  for (const auto& [in, out] : cases) {
    auto v = json::parse(in);
    ASSERT_TRUE(v.ok()) << in << ": " << v.error().message;
    EXPECT_EQ(compact(*v), out) << in;
  }
}

// Besides broken structure, the list holds numbers outside the JSON grammar, raw control
// characters in strings, lone surrogates and malformed UTF-8. The bytes ed a0 80 encode a
// surrogate, which UTF-8 forbids. Form feed and vertical tab are not JSON white space, and 1e400
// is well formed but beyond the double range.
TEST(ReaderSyntax, RefusedTexts) {
  const std::string cases[] = {
      "",
      "   ",
      "[1,]",
      "{\"a\":1,}",
      "[,1]",
      "[1 2]",
      "{\"a\" 1}",
      "{a:1}",
      "{'a':1}",
      "// note\n{}",
      "{} /* x */",
      "{}{}",
      "[01]",
      "[+1]",
      "[.5]",
      "[1.]",
      "[1.e3]",
      "[1e]",
      "[-]",
      "[NaN]",
      "[Infinity]",
      "[tru]",
      "[nul]",
      "[True]",
      "\"tab\there\"",
      "\"line\nfeed\"",
      R"("\x41")",
      R"("\u12")",
      R"("\ud800")",
      R"("\ud800\u0041")",
      R"("\udc00")",
      "\"\xff\"",
      "\"\xc3\"",
      "\"\xed\xa0\x80\"",
      "\"unterminated",
      "[1,2",
      "{\"a\":",
      "\f[]",
      "[1]\v",
      "[1e400]",
      "[-1e400]",
  };
  for (const auto& in : cases) EXPECT_FALSE(json::parse(in).ok()) << in;
}

struct NumberCase {
  const char* text;
  json::Kind kind;
  double value;
};

TEST(ReaderNumbers, Classes) {
  // Pairs of neighbours mark the edges: 18446744073709551615 is the largest unsigned 64-bit value
  // and the next integer turns floating, as happens one below -9223372036854775808. A fraction or
  // an exponent makes a number floating even when its value is whole, as in 1.0 and 1e0.
  const NumberCase cases[] = {
      {"0", json::Kind::unsigned_integer, 0},
      {"25", json::Kind::unsigned_integer, 25},
      {"18446744073709551615", json::Kind::unsigned_integer, 18446744073709551615.0},
      {"18446744073709551616", json::Kind::floating, 18446744073709551616.0},
      {"-1", json::Kind::negative_integer, -1},
      {"-9223372036854775808", json::Kind::negative_integer, -9223372036854775808.0},
      {"-9223372036854775809", json::Kind::floating, -9223372036854775809.0},
      {"-0", json::Kind::floating, -0.0},
      {"1.0", json::Kind::floating, 1},
      {"1e0", json::Kind::floating, 1},
      {"1e-400", json::Kind::floating, 0},
      {"-0.000001e-330", json::Kind::floating, -0.0},
      {"123456789012345678901234567890", json::Kind::floating, 1.2345678901234568e29},
  };
  for (const auto& c : cases) {
    json::Reader r(c.text);
    auto n = r.read_number();
    ASSERT_TRUE(n.ok()) << c.text << ": " << n.error().message;
    EXPECT_EQ(n->kind, c.kind) << c.text;
    EXPECT_EQ(n->to_f64(), c.value) << c.text;
    // -0.0 equals 0.0, so the value check alone would accept a lost sign.
    EXPECT_EQ(std::signbit(n->to_f64()), std::signbit(c.value)) << c.text;
  }
  // As a double, 18446744073709551615 rounds to 18446744073709551616, so the table cannot show
  // that the last digit survived. The integer fields are compared directly for that.
  json::Reader big("18446744073709551615");
  EXPECT_EQ(big.read_number()->u, 18446744073709551615u);
  json::Reader low("-9223372036854775808");
  EXPECT_EQ(low.read_number()->i, INT64_MIN);
}

TEST(ReaderNumbers, SinglePrecision) {
  auto f32 = [](const char* text) {
    json::Reader r(text);
    return r.read_number()->to_f32();
  };
  EXPECT_EQ(f32("1"), 1.0f);
  EXPECT_EQ(f32("1.0"), 1.0f);
  EXPECT_EQ(f32("0.1"), 0.1f);
  // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even one.
  EXPECT_EQ(f32("16777217"), 16777216.0f);  // nearest float
  // 1e39 fits a double, so the read itself succeeds; the infinity arises in to_f32().
  EXPECT_EQ(f32("1e39"), INFINITY);
  EXPECT_EQ(f32("-1e39"), -INFINITY);
  EXPECT_EQ(f32("3.4028235e38"), 3.4028235e38f);
}

// Narrowing beyond the float range is explicit: below the halfway point past
// the largest float a value rounds to it, from there on to the infinity.
TEST(ReaderNumbers, NarrowingAtTheFloatRange) {
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The largest float is 0x1.fffffep+127 and the halfway point above it is 0x1.ffffffp+127. The
  // double just below that point still gives the largest float, the point itself gives infinity.
  // At the other end 0x1p-150 is half the smallest subnormal float, and the tie goes to zero.
  const struct {
    double in;
    float out;
  } cases[] = {
      {0x1.fffffep+127, kMax},    {0x1.fffffefffffffp+127, kMax}, {0x1.ffffffp+127, kInf},
      {-0x1.ffffffp+127, -kInf},  {1e300, kInf},                  {-1e300, -kInf},
      {std::numeric_limits<double>::infinity(), kInf},           {0x1p-150, 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(json::narrow_f32(c.in), c.out) << c.in;
  // NaN compares unequal even to itself, so it cannot sit in the table.
  EXPECT_TRUE(std::isnan(json::narrow_f32(std::nan(""))));
  // The halfway point is about 3.40282356780e38, so this text lies just above it, while
  // 3.4028235e38 in the test before lies below.
  json::Reader r("3.40282357e38");  // past the halfway point once read as a double
  EXPECT_EQ(r.read_number()->to_f32(), kInf);
}

TEST(ReaderNumbers, OutOfRangeMessage) {
  auto v = json::parse("{\"tint\": 1e999}");
  ASSERT_FALSE(v.ok());
  // The column is that of the number's first character: the brace, the quoted key, the colon and a
  // space fill columns 1 to 9.
  EXPECT_EQ(v.error().message, "number out of range at line 1 column 10");
}

// Builds nesting of the given depth: [[[...]]] or {"a":{"a":...}}.
std::string nested(std::size_t depth, bool objects) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += objects ? "{\"a\":" : "[";
  // The innermost 0 is a scalar and adds no level, so nested(127, ...) holds exactly 127
  // containers.
  s += "0";
  for (std::size_t i = 0; i < depth; ++i) s += objects ? "}" : "]";
  return s;
}

TEST(ReaderDepth, LimitOf127Levels) {
  for (bool objects : {false, true}) {
    EXPECT_TRUE(json::parse(nested(127, objects)).ok());
    auto deep = json::parse(nested(128, objects));
    ASSERT_FALSE(deep.ok());
    EXPECT_NE(deep.error().message.find("nest deeper than 127"), std::string::npos) << deep.error().message;

    // Skipping builds no tree but must keep to the same depth limit. The text gets a name because
    // the reader borrows it and its constructor refuses a temporary string.
    const std::string text = nested(128, objects);
    json::Reader skip(text);
    EXPECT_FALSE(skip.skip_value().ok());
  }
}

TEST(ReaderDepth, CountedFromTheTopOfTheDocument) {
  // Two levels opened by the caller leave 125 for the value read inside.
  const std::string text = "{\"x\":[" + nested(125, false) + "," + nested(126, false) + "]}";
  // The object and the array count as two levels, so 2 + 125 = 127 is accepted and 2 + 126 = 128
  // is refused.
  json::Reader r(text);
  ASSERT_TRUE(r.begin_object().ok());
  ASSERT_EQ(*r.next_key(), "x");
  ASSERT_TRUE(r.begin_array().ok());
  ASSERT_TRUE(*r.next_element());
  EXPECT_TRUE(r.read_value().ok());
  ASSERT_TRUE(*r.next_element());
  EXPECT_FALSE(r.skip_value().ok());
}

TEST(ReaderDepth, OptionsBoundDepthAndSize) {
  json::ReadOptions shallow;
  shallow.max_depth = 2;
  EXPECT_TRUE(json::parse("[[1]]", shallow).ok());
  EXPECT_FALSE(json::parse("[[[1]]]", shallow).ok());

  json::ReadOptions small;
  // The accepted text has 7 bytes and the refused one 9.
  small.max_bytes = 8;
  EXPECT_TRUE(json::parse("[1,2,3]", small).ok());
  auto refused = json::parse("[1,2,3,4]", small);
  ASSERT_FALSE(refused.ok());
  // The size is checked before anything is read, so the failure points at the start of the text.
  EXPECT_EQ(refused.error().message, "the text is longer than 8 bytes at line 1 column 1");
}

struct PositionCase {
  std::string text;
  std::size_t line;
  std::size_t column;
};

// The reported place is the first character that cannot be right, or the start of a bad literal:
// "tru" is reported at its t, in column 8. Text that ends too early is reported just past its last
// byte, so "[1,2" gives column 5. In the last case è takes two bytes and the 1 after the leading
// zero is at fault, hence column 13.
TEST(ReaderErrors, LineAndColumn) {
  const PositionCase cases[] = {
      {"{\n  \"a\": tru\n}", 2, 8},
      {"[1,\n2,\n]", 3, 1},
      {"{\"a\":1 \"b\":2}", 1, 8},
      {"[\n  \"x\ty\"]", 2, 5},
      {"[1,2", 1, 5},
      {"\n\n", 3, 1},
      {"{}\n  x", 2, 3},
      {"[\"\\q\"]", 1, 3},
      {"[\"Crème\", 01]", 1, 13},  // columns count bytes
  };
  for (const auto& c : cases) {
    json::Reader r(c.text);
    auto v = r.read_value();
    // read_value() stops after one value, so "{}\n  x" fails only in finish(). Either failure ends
    // up in done, and the checks below serve both.
    base::Status done = v.ok() ? r.finish() : base::Status(base::fail(v.error()));
    ASSERT_FALSE(done.ok()) << c.text;
    ASSERT_TRUE(r.failure_position().has_value());
    EXPECT_EQ(r.failure_position()->line, c.line) << c.text;
    EXPECT_EQ(r.failure_position()->column, c.column) << c.text;
    const std::string suffix = " at line " + std::to_string(c.line) + " column " + std::to_string(c.column);
    const std::string& m = done.error().message;
    // The length test also demands some text before the position, so a message made of the suffix
    // alone would fail.
    EXPECT_TRUE(m.size() > suffix.size() && m.compare(m.size() - suffix.size(), suffix.size(), suffix) == 0) << m;
  }
}

TEST(ReaderErrors, TypedReadsNameWhatWasFound) {
  json::Reader r("[\"1\", 2]");
  ASSERT_TRUE(r.begin_array().ok());
  ASSERT_TRUE(*r.next_element());
  auto n = r.read_number();
  ASSERT_FALSE(n.ok());
  // The text is valid JSON, but the typed read refuses the kind of the value and points at its
  // opening quote.
  EXPECT_EQ(n.error().message, "expected a number, found a string at line 1 column 2");
  // A caller refusing a well-formed value points at its start.
  json::Reader q("{\n \"turns\": 1.5}");
  ASSERT_TRUE(q.begin_object().ok());
  ASSERT_TRUE(q.next_key().ok());
  ASSERT_TRUE(q.read_number().ok());
  // read_number() has succeeded and moved past 1.5, yet error() still points at the start of that
  // value, column 11.
  EXPECT_EQ(q.error("expected an integer").message, "expected an integer at line 2 column 11");
}

TEST(StreamingReader, MembersInTextOrder) {
  const std::string text = R"({"b":1,"a\u0041":[true,{"x":null}],"b":"two","c":{}})";
  json::Reader r(text);
  ASSERT_TRUE(r.begin_object().ok());
  // Owned strings, because next_key() hands out views and the reader is called again before the
  // keys are compared.
  std::vector<std::string> keys;
  for (;;) {
    auto key = r.next_key();
    ASSERT_TRUE(key.ok()) << key.error().message;
    // An empty optional means the closing brace has been consumed, so no further call is needed to
    // leave the object.
    if (!*key) break;
    keys.emplace_back(**key);
    auto token = r.peek();
    ASSERT_TRUE(token.ok());
    // The key "b" occurs twice, with a number and then a string; the count picks out the second.
    if (keys.back() == "b" && keys.size() == 3) {
      EXPECT_EQ(*token, json::Token::string);
      EXPECT_EQ(*r.read_string(), "two");
    } else if (*token == json::Token::number) {
      EXPECT_EQ(r.read_number()->u, 1u);
    } else {
      // The array and the empty object are not looked into, but they must still be consumed before
      // the next key is asked for.
      ASSERT_TRUE(r.skip_value().ok());
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "aA", "b", "c"}));
  EXPECT_EQ(r.depth(), 0u);
  EXPECT_TRUE(r.finish().ok());
}

TEST(StreamingReader, ArraysAndTypedReads) {
  json::Reader r(" [ null , false , \"s\\n\" , -3 , [ ] ] ");
  ASSERT_TRUE(r.begin_array().ok());
  ASSERT_TRUE(*r.next_element());
  EXPECT_TRUE(r.read_null().ok());
  ASSERT_TRUE(*r.next_element());
  EXPECT_EQ(*r.read_bool(), false);
  ASSERT_TRUE(*r.next_element());
  EXPECT_EQ(*r.read_string(), "s\n");
  ASSERT_TRUE(*r.next_element());
  EXPECT_EQ(r.read_number()->i, -3);
  ASSERT_TRUE(*r.next_element());
  ASSERT_TRUE(r.begin_array().ok());
  // This call consumes the bracket of the empty inner array. The next one therefore speaks for the
  // outer array and closes it, which leaves finish() only the trailing space.
  EXPECT_FALSE(*r.next_element());
  EXPECT_FALSE(*r.next_element());
  EXPECT_TRUE(r.finish().ok());
}

TEST(Parse, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  auto v = json::parse(R"({"a":1,"b":2,"a":{"deep":[3]},"c":4,"b":5})");
  ASSERT_TRUE(v.ok());
  // The second "a" replaces the value at the first place, even though its kind differs, and "b"
  // likewise goes from 2 to 5 without moving.
  EXPECT_EQ(compact(*v), R"({"a":{"deep":[3]},"b":5,"c":4})");
}

TEST(Parse, RepeatedKeysInLargeObjects) {
  // Large enough for the objects' hash table.
  std::string text = "{";
  // Each generated member ends in a comma, so another member has to follow before the brace; a
  // trailing comma would be refused.
  for (int i = 0; i < 60; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k3\":\"again\",\"k59\":[],\"new\":true}";
  auto v = json::parse(text);
  ASSERT_TRUE(v.ok());
  const json::Object& o = v->as_object();
  // The sixty keys k0 to k59 plus "new" make 61; the repeated k3 and k59 add none.
  ASSERT_EQ(o.size(), 61u);
  EXPECT_EQ(o.at(3).key, "k3");
  EXPECT_EQ(o.at(3).value, json::Value("again"));
  EXPECT_EQ(o.at(59).value, json::Value(json::Array{}));
  EXPECT_EQ(o.at(60).key, "new");
  EXPECT_EQ(*o.find("k42"), json::Value(42));
}

TEST(Parse, RepeatedKeysRefusedWhereAsked) {
  json::ReadOptions strict;
  strict.refuse_repeated_keys = true;
  std::string large = "{";
  for (int i = 0; i < 60; ++i) large += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  large += "\"k7\":0}";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"a":1,"b":2,"a":3})", "repeated key in an object at line 1 column 14"},
      {"{\"x\":[{\"k\":1},\n {\"k\":2,\"k\":3}]}", "repeated key in an object at line 2 column 9"},
      {large, "repeated key in an object at line 1 column " + std::to_string(large.rfind("\"k7\"") + 1)},
  };
  // The cases cover a small object, an object nested in an array on the second line, and one with
  // sixty distinct keys before the repeat.
  for (const Case& c : cases) {
    auto v = json::parse(c.text, strict);
    ASSERT_FALSE(v.ok()) << c.text;
    EXPECT_EQ(v.error().message, c.message);
  }
  // Equal keys in different objects are not repeats, and a reader that
  // failed on one can read the next text.
  auto v = json::parse(R"({"a":{"a":1},"b":[{"a":2},{"a":3}]})", strict);
  ASSERT_TRUE(v.ok()) << v.error().message;
  EXPECT_EQ(compact(*v), R"({"a":{"a":1},"b":[{"a":2},{"a":3}]})");
}

TEST(Parse, RoundTripsByteForByte) {
  const std::string texts[] = {
      R"({"exposure":0.25,"turns":3,"name":"Sky \"blue\"\n","list":[[0.0,0.5],[1.0,1.0]],"neg":-7,"big":18446744073709551615,"tiny":1e-7,"none":null,"empty":{},"e":[]})",
      "[1e+300,-2.5e-300,0.1,100000.0,1e+16]",
  };
  for (const auto& text : texts) {
    auto v = json::parse(text);
    ASSERT_TRUE(v.ok()) << v.error().message;
    // Byte equality holds because these texts are already in the writer's own form, as with 1e+300
    // and the missing spaces.
    EXPECT_EQ(compact(*v), text);
    auto pretty = json::to_pretty(*v);
    auto again = json::parse(*pretty);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *v);
    // Stricter than the tree comparison above, which ignores member order and takes 0.0 and -0.0
    // as equal.
    EXPECT_EQ(compact(*again), text);
  }
}

}  // namespace
