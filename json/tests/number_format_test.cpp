/*
 * Pins down the text the JSON writer gives for numbers, then checks the same formatters against
 * std::to_chars and against the reader. Tables fix the notation, above all where plain decimals
 * give way to an exponent. Generated values go through digits_of(), which strips the notation so
 * that two spellings of one number compare equal. The round-trip tests hand written text to
 * json::Reader or json::parse and expect the identical value back. The generated inputs come from
 * a fixed seed or a fixed step, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "json/reader.h"
#include "json/writer.h"

namespace {

struct F32Case {
  float value;
  const char* text;
};

TEST(NumberFormat, SinglePrecisionForms) {
  // Plain notation still holds at 1e-6 and 1e12, while 1e-7 and 1e13 take an exponent. Whole
  // values get ".0", without which they would read back as integers.
  const F32Case cases[] = {
      {25.0f, "25.0"},
      {100.0f, "100.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {12.25f, "12.25"},
      {-12.25f, "-12.25"},
      {0.5f, "0.5"},
      {0.0625f, "0.0625"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {0.02f, "0.02"},
      {1e-6f, "0.000001"},
      {1e-7f, "1e-7"},
      {1.5e-7f, "1.5e-7"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e+13"},
      {-1e13f, "-1e+13"},
      {1.25e13f, "1.25e+13"},
      {123456.79f, "123456.79"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {16777216.0f, "16777216.0"},
      {16777215.0f, "16777215.0"},
      {-25.0f, "-25.0"},
      {1e10f, "10000000000.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::format_f32(c.value), c.text) << c.text;
}

// JSON has no spelling for NaN or the infinities, so null stands in and the output stays valid
// JSON.
TEST(NumberFormat, NonFiniteIsNull) {
  EXPECT_EQ(json::format_f32(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(json::format_f32(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(json::format_f32(-std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(json::format_f64(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(json::format_f64(-std::numeric_limits<double>::infinity()), "null");
}

struct F64Case {
  double value;
  const char* text;
};

TEST(NumberFormat, DoublePrecisionForms) {
  // The limits differ from those for floats: 1e-5 and 1e15 are still plain, 1e-6 and 1e16 are not.
  const F64Case cases[] = {
      {25.0, "25.0"},
      {100000.0, "100000.0"},
      {-0.0, "-0.0"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {static_cast<double>(0.3f), "0.30000001192092896"},
      {0.1, "0.1"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},  // plain notation for doubles stops at -5
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {9007199254740991.0, "9007199254740991.0"},
      {-9007199254740992.0, "-9007199254740992.0"},
      {-3.0, "-3.0"},
      {1e13, "10000000000000.0"},  // plain for a double, scientific for a float
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {-2.5e-300, "-2.5e-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::format_f64(c.value), c.text) << c.text;
}

TEST(NumberFormat, Integers) {
  // One string collects all three because the append functions add to what is already there.
  std::string s;
  json::append_i64(s, std::numeric_limits<std::int64_t>::min());
  s += ' ';
  json::append_u64(s, std::numeric_limits<std::uint64_t>::max());
  s += ' ';
  json::append_i64(s, 0);
  EXPECT_EQ(s, "-9223372036854775808 18446744073709551615 0");
}

// The significant digits of a written number, and the power of ten of the first.
std::pair<std::string, int> digits_of(std::string text) {
  // Dropping the sign means that comparisons through this helper cannot notice a wrong one; the
  // tables above cover signs.
  if (!text.empty() && text[0] == '-') text.erase(0, 1);
  int exponent = 0;
  if (auto e = text.find('e'); e != std::string::npos) {
    exponent = std::stoi(text.substr(e + 1));
    text.resize(e);
  }
  const auto point = text.find('.');
  int int_digits = static_cast<int>(point == std::string::npos ? text.size() : point);
  if (point != std::string::npos) text.erase(point, 1);
  std::size_t lead = 0;
  while (lead + 1 < text.size() && text[lead] == '0') ++lead;
  text.erase(0, lead);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  // For "0.02" the point is at 1 and the digits "002" lose two leading zeros, so 0 + 1 - 1 - 2
  // gives {"2", -2}. For "1.25e+13" the sum is 13 + 1 - 1 - 0, giving {"125", 13}.
  return {text, exponent + int_digits - 1 - static_cast<int>(lead)};
}

template <class F>
std::pair<std::string, int> reference_digits(F v) {
  char buf[64];
  // to_chars writes no terminating zero, so the returned end pointer has to bound the string.
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  return digits_of(std::string(buf, end));
}

// Whatever path a number takes, its digits are the shortest round trip that
// the library's shortest conversion gives, for short decimals above all.
TEST(NumberFormat, DigitsMatchTheShortestConversion) {
  std::uint32_t s = 12345;
  auto next = [&] { return s = s * 1664525u + 1013904223u; };
  for (int i = 0; i < 200000; ++i) {
    const int k = static_cast<int>(next() % 8);
    const double whole = static_cast<double>(next() % 2000000);
    const double fraction = static_cast<double>(next() % 100000000) / 1e8;
    const double scale = std::pow(10.0, static_cast<double>(next() % 12) - 6.0);
    // Rounding to k decimals (0 to 7) yields short decimals; the scale then shifts them by a power
    // of ten from -6 to 5.
    double d = std::round((whole / 1000.0 + fraction) * std::pow(10.0, k)) / std::pow(10.0, k) * scale;
    if (next() % 2) d = -d;
    // digits_of() gives {"0", -1} for "0.0" but {"0", 0} for the library's "0e+00", so a zero
    // would fail the comparison.
    if (d == 0) continue;  // zero has its own form
    const float f = static_cast<float>(d);
    EXPECT_EQ(digits_of(json::format_f64(d)), reference_digits(d)) << json::format_f64(d);
    EXPECT_EQ(digits_of(json::format_f32(f)), reference_digits(f)) << json::format_f32(f);
    std::uint32_t bits = next();
    float g;
    // Raw bit patterns reach subnormals and extreme exponents that the decimals above miss. NaN
    // and infinity are skipped because they are written as null.
    std::memcpy(&g, &bits, 4);
    if (std::isfinite(g)) {
      EXPECT_EQ(digits_of(json::format_f32(g)), reference_digits(g)) << json::format_f32(g);
    }
  }
}

// Every float written reads back as the same float, over a spread of bit patterns.
TEST(NumberFormat, SinglePrecisionRoundTrips) {
  // Starts past zero and stops before 0x7f800000, the pattern of infinity, so each pattern is a
  // positive finite float; the inner loop adds the negative one.
  for (std::uint64_t bits = 1; bits < 0x7f800000u; bits += 0x00012345u) {
    float f;
    const auto b = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &b, 4);
    for (float v : {f, -f}) {
      const std::string text = json::format_f32(v);
      // The reader borrows its text, so the string needs a name that outlives it.
      json::Reader r(text);
      auto n = r.read_number();
      ASSERT_TRUE(n.ok()) << text;
      EXPECT_EQ(n->to_f32(), v) << text;
      EXPECT_EQ(n->kind, json::Kind::floating) << text;  // never written as an integer
    }
  }
}

TEST(NumberFormat, DoublePrecisionRoundTrips) {
  // 0x7ff0000000000000 is the pattern of infinity; the step gives about 460,000 positive finite
  // doubles.
  for (std::uint64_t bits = 1; bits < 0x7ff0000000000000ULL; bits += 0x0000123456789abcULL) {
    double d;
    std::memcpy(&d, &bits, 8);
    const std::string text = json::format_f64(d);
    auto v = json::parse(text);
    ASSERT_TRUE(v.ok()) << text;
    EXPECT_EQ(v->raw_f64(), d) << text;
  }
}

}  // namespace
