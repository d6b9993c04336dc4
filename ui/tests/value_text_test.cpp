/*
 * Checks the two directions between numbers and the text of a value field: format_value writes a
 * double with a limited number of decimals, and parse_value_text reads typed text, including
 * arithmetic. The reference given to the parser is the base for percentages and for text that
 * begins with an operator such as * or /. Text that yields no finite number must come back empty
 * rather than as zero.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/components/value_text.h"

namespace {

using namespace ui::components;

TEST(FormatValue, Table) {
  struct Case {
    double value;
    unsigned decimals;
    const char* expected;
  };
  // The decimals are an upper limit: 2.50 loses its trailing zero, yet 100 keeps its own. A
  // negative that rounds to zero drops its sign. -1.25 is an exact tie in binary and goes to the
  // even digit, -1.2.
  for (const Case& c : std::vector<Case>{{12.5, 2, "12.5"},
                                         {3.0, 1, "3"},
                                         {100, 0, "100"},
                                         {-0.001, 2, "0"},
                                         {2.50, 2, "2.5"},
                                         {-0.04, 1, "0"},
                                         {-1.25, 1, "-1.2"},
                                         {1e21, 0, "1000000000000000000000"},
                                         {0.125, 3, "0.125"},
                                         {-7, 0, "-7"}})
    EXPECT_EQ(format_value(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
}

struct ParseCase {
  std::string text;
  std::optional<std::string> unit;
  double reference;
  std::optional<double> expected;
};

TEST(ParseValueText, Table) {
  const std::optional<double> none;
  // With reference 80, "50%" gives 40 and "*2" gives 160. The last two rows mark the nesting
  // limit: 15 brackets pass, 16 are refused.
  const std::vector<ParseCase> cases = {
      {"  12,5  ", {}, 0, 12.5},
      {"120 px", std::string("px"), 0, 120},
      {"120PX", std::string("px"), 0, 120},
      {"50%", std::string("%"), 80, 40},
      {"12+4", {}, 0, 16},
      {"2+3*4", {}, 0, 14},
      {"(2+3)*4", {}, 0, 20},
      {"10/4", {}, 0, 2.5},
      {"3x4", {}, 0, 12},
      {"3\u00d74", {}, 0, 12},
      {"3X4", {}, 0, 12},
      {"-5", {}, 0, -5},
      {"--5", {}, 0, 5},
      {"+5", {}, 0, 5},
      {"50%", {}, 80, 40},
      {"*2", {}, 80, 160},
      {"/4", {}, 80, 20},
      {"/0", {}, 80, none},
      {"5/0", {}, 0, none},
      {"1.2.3", {}, 0, none},
      {"1e3", {}, 0, none},
      {"abc", {}, 0, none},
      {"", {}, 0, none},
      {"   ", {}, 0, none},
      {std::string(65, '1'), {}, 0, none},
      {"1 000", {}, 0, 1000},
      {"5.", {}, 0, 5},
      {".5", {}, 0, 0.5},
      {".", {}, 0, none},
      {"(1", {}, 0, none},
      {"1)", {}, 0, none},
      {"2*", {}, 0, none},
      {std::string(15, '(') + "7" + std::string(15, ')'), {}, 0, 7},
      {std::string(16, '(') + "7" + std::string(16, ')'), {}, 0, none},
  };
  for (const ParseCase& c : cases) {
    // The view points into the row's own string, which outlives the call.
    const std::optional<std::string_view> unit =
        c.unit ? std::optional<std::string_view>(*c.unit) : std::nullopt;
    const auto got = parse_value_text(c.text, unit, c.reference);
    // Presence has to agree first, because *c.expected is valid only in rows that expect a value.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << "'" << c.text << "'";
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.expected) << "'" << c.text << "'";
    }
  }
}

// The continuation writes the reference in fixed notation, so values whose
// shortest form would use an exponent still continue.
TEST(ParseValueText, ContinuationOfTinyAndHugeReferences) {
  // The parser refuses exponents, as the "1e3" row shows, so a reference spelled 1e-07 in front of
  // "*2" would not parse.
  const auto tiny = parse_value_text("*2", std::nullopt, 1e-7);
  ASSERT_TRUE(tiny);
  EXPECT_DOUBLE_EQ(*tiny, 2e-7);
  const auto huge = parse_value_text("/2", std::nullopt, 1e22);
  ASSERT_TRUE(huge);
  EXPECT_DOUBLE_EQ(*huge, 5e21);
  const auto negative = parse_value_text("*2", std::nullopt, -3);
  ASSERT_TRUE(negative);
  EXPECT_DOUBLE_EQ(*negative, -6);
}

TEST(ParseValueText, OverflowToInfinityIsNotAValue) {
  // 1.7e308 still fits a double, but ten times that does not.
  EXPECT_FALSE(parse_value_text("*10", std::nullopt, 1.7e308));
}

}  // namespace
