/*
 * Runs JSON texts through read_tool_args and checks the record or the refusal that comes back. A
 * table of texts pins the exact wording of the problems for nine argument records, with
 * problem<Args> turning each read into one string to compare. The later tests look at what lands
 * in the fields: an empty list against no list, reading by position, narrowing to float and the
 * size limit. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "json/reader.h"
#include "json/writer.h"
#include "photo_app/ai/schema/tool_args.h"

namespace {

using namespace photo_app::ai;

// A text that doesn't parse fails the test but doesn't stop it, because EXPECT_TRUE carries on; a
// default value then stands in so that the caller still has something to read.
json::Value parse(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? std::move(*v) : json::Value();
}

// The refusal's text after "Invalid arguments: ", or "" when the value read.
template <class Args>
std::string problem(std::string_view text) {
  // Args can't be deduced from the text, so each caller names the record, as in problem<IdArgs>.
  auto read = read_tool_args<Args>(parse(text));
  if (read.ok()) return "";
  // Only shape and type refusals are expected through this helper. A size refusal would fail here
  // on its code and again on the prefix below.
  EXPECT_EQ(read.error().code, ToolErrorCode::invalid_arguments) << read.error().message;
  const std::string prefix = "Invalid arguments: ";
  // rfind with position 0 can match only at the very start, so this is a "starts with" check; the
  // substr below relies on it.
  EXPECT_EQ(read.error().message.rfind(prefix, 0), 0u) << read.error().message;
  return read.error().message.substr(prefix.size());
}

// One row of the table. std::function hides which record a row reads, so rows for different
// records fit in one array.
struct Case {
  std::function<std::string(std::string_view)> read;
  const char* arguments;
  const char* problem;  // "" when it reads
};

// Rows go from text to problem, so a change to a message, to a field's type or to the order of
// fields in a Layout shows up here. The length rows depend on that order: `[]` for LookArgs says
// length 1, not 0, because the optional `ids` at position 0 may be absent and `look` at position 1
// is the first field that may not.
TEST(ToolArgs, ReaderMessages) {
  const Case cases[] = {
      {problem<NoArgs>, "null", ""},
      {problem<NoArgs>, "{}", ""},
      {problem<NoArgs>, "[]", ""},
      {problem<NoArgs>, R"({"x":1})", "unknown field `x`, there are no fields"},
      {problem<NoArgs>, "[1]", "invalid length 1, expected fewer elements in array"},
      {problem<NoArgs>, "true", "invalid type: boolean `true`, expected struct NoArgs"},
      {problem<IdArgs>, R"({"id":true})", "invalid type: boolean `true`, expected i64"},
      {problem<IdArgs>, R"({"id":2.5})", "invalid type: floating point `2.5`, expected i64"},
      {problem<IdArgs>, R"({"id":5.0})", "invalid type: floating point `5.0`, expected i64"},
      {problem<IdArgs>, R"({"id":5e0})", "invalid type: floating point `5.0`, expected i64"},
      {problem<IdArgs>, R"({"id":"7"})", "invalid type: string \"7\", expected i64"},
      {problem<IdArgs>, R"({"id":null})", "invalid type: null, expected i64"},
      {problem<IdArgs>, R"({"id":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
      {problem<IdArgs>, R"({"id":-9223372036854775808})", ""},
      {problem<IdArgs>, "{}", "missing field `id`"},
      {problem<IdArgs>, "null", "missing field `id`"},
      {problem<IdArgs>, "[7]", ""},
      {problem<IdArgs>, "[]", "invalid length 0, expected struct IdArgs with 1 element"},
      {problem<IdArgs>, "[7,8]", "invalid length 2, expected fewer elements in array"},
      {problem<IdArgs>, R"({"id":1,"extra":2})", "unknown field `extra`, expected `id`"},
      {problem<LookArgs>, "[]", "invalid length 1, expected struct LookArgs with 3 elements"},
      {problem<LookArgs>, "[null,\"vivid\"]", ""},
      {problem<LookArgs>, R"({"strength":50})", "missing field `look`"},
      {problem<TagArgs>, R"({"rating":6})", ""},
      {problem<TagArgs>, R"({"rating":300})", "invalid value: integer `300`, expected u8"},
      {problem<TagArgs>, R"({"rating":-1})", "invalid value: integer `-1`, expected u8"},
      {problem<TagArgs>, R"({"rating":null})", ""},
      {problem<TagArgs>, R"({"add_keywords":["a",1]})", "invalid type: integer `1`, expected a string"},
      {problem<TagArgs>, R"({"ids":[1,"2"]})", "invalid type: string \"2\", expected i64"},
      {problem<TagArgs>, R"({"ids":{}})", "invalid type: map, expected a sequence"},
      {problem<SearchArgs>, R"({"limit":-1})", "invalid value: integer `-1`, expected u64"},
      {problem<SearchArgs>, R"({"limit":500.5})", "invalid type: floating point `500.5`, expected u64"},
      {problem<SearchArgs>, R"({"limit":18446744073709551615})", ""},
      {problem<SearchArgs>, R"({"edited":"yes"})", "invalid type: string \"yes\", expected a boolean"},
      {problem<SearchArgs>, R"({"query":["sky"]})", "invalid type: sequence, expected a string"},
      {problem<SelectArgs>, "{}", "missing field `ids`"},
      {problem<SelectArgs>, R"({"ids":null})", "invalid type: null, expected a sequence"},
      {problem<CropArgs>, R"({"id":1,"left":0.1,"extra":0})",
       "unknown field `extra`, expected one of `id`, `left`, `top`, `right`, `bottom`, `angle`"},
      {problem<CropArgs>, "[1,0.5]", ""},
      {problem<CropArgs>, "[]", "invalid length 0, expected struct CropArgs with 6 elements"},
      {problem<CropArgs>, R"({"id":1,"angle":"5"})", "invalid type: string \"5\", expected f32"},
      {problem<IdsArgs>, R"({"id":3})", "unknown field `id`, expected `ids`"},
      {problem<ExportArgs>, R"("jpeg")", "invalid type: string \"jpeg\", expected struct ExportArgs"},
      {problem<ExportArgs>, "12", "invalid type: integer `12`, expected struct ExportArgs"},
      {problem<ExportArgs>, R"({"long_edge":4294967295})", ""},
      {problem<ExportArgs>, R"({"long_edge":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      // The first problem in sending order wins; missing fields come after every sent key.
      {problem<CropArgs>, R"({"left":"x","nope":1})", "invalid type: string \"x\", expected f32"},
      {problem<CropArgs>, R"({"nope":1,"left":"x"})",
       "unknown field `nope`, expected one of `id`, `left`, `top`, `right`, `bottom`, `angle`"},
      {problem<CropArgs>, R"({"left":0.5,"top":true})", "invalid type: boolean `true`, expected f32"},
      {problem<AdjustArgs>, R"({"black_white":1})", "invalid type: integer `1`, expected a boolean"},
      {problem<AdjustArgs>, "[null,null,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,false,1]",
       "invalid length 21, expected fewer elements in array"},
  };
  // The read result is a std::string, so this compares characters and not pointers. The arguments
  // text is added to a failure to tell which row it was.
  for (const Case& c : cases) EXPECT_EQ(c.read(c.arguments), c.problem) << c.arguments;
}

TEST(ToolArgs, ValuesRead) {
  // The whole number 1 for exposure takes the unsigned integer branch of the float reader, while
  // -20.5 takes the floating one; both must end up as floats.
  auto adjust = read_tool_args<AdjustArgs>(parse(R"({"exposure":1,"contrast":-20.5,"ids":[],"black_white":true})"));
  ASSERT_TRUE(adjust.ok());
  EXPECT_EQ(adjust->exposure, 1.0f);
  EXPECT_EQ(adjust->contrast, -20.5f);
  ASSERT_TRUE(adjust->ids.has_value()) << "an empty list is not the same as no list";
  EXPECT_TRUE(adjust->ids->empty());
  EXPECT_EQ(adjust->black_white, true);
  EXPECT_FALSE(adjust->tint.has_value());

  // Five elements for eight fields: they fill ids, rating, flag, label and add_keywords in Layout
  // order. The null leaves label empty, and the three fields past the end stay empty because they
  // are optional. The repeated 5 and the negative id are kept as sent.
  auto tag = read_tool_args<TagArgs>(parse(R"([[5,5,-3],2,"picked",null,["a","b"]])"));
  ASSERT_TRUE(tag.ok());
  EXPECT_EQ(tag->ids, (PhotoIds{5, 5, -3}));
  EXPECT_EQ(tag->rating, 2);
  EXPECT_EQ(tag->flag, "picked");
  EXPECT_FALSE(tag->label.has_value());
  EXPECT_EQ(tag->add_keywords, (Texts{"a", "b"}));
  EXPECT_FALSE(tag->title.has_value());

  auto search = read_tool_args<SearchArgs>(parse(R"({"query":"sky","limit":0,"edited":false})"));
  ASSERT_TRUE(search.ok());
  // The defaulted == compares every member, so this also proves that the fields not sent are
  // empty. The 0 and the false count as sent values, distinct from absent ones.
  EXPECT_EQ(*search, (SearchArgs{.query = "sky", .edited = false, .limit = 0}));
}

TEST(ToolArgs, NumbersBeyondTheFloatRangeBecomeInfinities) {
  // Each number meets a different case: 1e300 and -1e39 lie outside the float range, 3.4028235e38
  // rounds to the largest float, and 1e-50 is smaller than the smallest float above zero and
  // becomes 0.
  auto crop = read_tool_args<CropArgs>(parse(R"({"id":1,"left":1e300,"top":-1e39,"right":3.4028235e38,"bottom":1e-50})"));
  ASSERT_TRUE(crop.ok());
  EXPECT_EQ(*crop->left, std::numeric_limits<float>::infinity());
  EXPECT_EQ(*crop->top, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(*crop->right, std::numeric_limits<float>::max());
  EXPECT_EQ(*crop->bottom, 0.0f);
}

TEST(ToolArgs, SizeLimitOnTheCompactText) {
  // {"query":"…"} is 12 bytes around the text.
  auto with_query = [](std::size_t total) {
    // total must be at least 12, since the subtraction is unsigned and would wrap. For 65536 the
    // query is 65524 letters, none of which needs escaping, so one letter is one byte.
    json::Object o;
    o.set("query", std::string(total - 12, 'q'));
    return json::Value(std::move(o));
  };
  // Confirms the count of 12 before the limit is tested; if it were off, the two reads below would
  // not sit on either side of the edge.
  ASSERT_EQ(json::to_compact(with_query(65536)).value().size(), 65536u);
  EXPECT_TRUE(read_tool_args<SearchArgs>(with_query(65536)).ok());
  auto over = read_tool_args<SearchArgs>(with_query(65537));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().code, ToolErrorCode::too_large);
  EXPECT_EQ(over.error().message, "The arguments are larger than 65536 bytes.");
  // The size comes first, before the shape: even NoArgs refuses too large as too large.
  EXPECT_EQ(read_tool_args<NoArgs>(with_query(70000)).error().code, ToolErrorCode::too_large);
}

}  // namespace
