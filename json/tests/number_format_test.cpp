#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "json/reader.h"
#include "json/writer.h"

namespace {

struct F32Case {
  float value;
  const char* text;
};

TEST(NumberFormat, SinglePrecisionForms) {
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
  };
  for (const auto& c : cases) EXPECT_EQ(json::format_f32(c.value), c.text) << c.text;
}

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
      {1e13, "10000000000000.0"},  // plain for a double, scientific for a float
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {-2.5e-300, "-2.5e-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::format_f64(c.value), c.text) << c.text;
}

TEST(NumberFormat, Integers) {
  std::string s;
  json::append_i64(s, std::numeric_limits<std::int64_t>::min());
  s += ' ';
  json::append_u64(s, std::numeric_limits<std::uint64_t>::max());
  s += ' ';
  json::append_i64(s, 0);
  EXPECT_EQ(s, "-9223372036854775808 18446744073709551615 0");
}

// Every float written reads back as the same float, over a spread of bit patterns.
TEST(NumberFormat, SinglePrecisionRoundTrips) {
  for (std::uint64_t bits = 1; bits < 0x7f800000u; bits += 0x00012345u) {
    float f;
    const auto b = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &b, 4);
    for (float v : {f, -f}) {
      const std::string text = json::format_f32(v);
      json::Reader r(text);
      auto n = r.read_number();
      ASSERT_TRUE(n.ok()) << text;
      EXPECT_EQ(n->to_f32(), v) << text;
      EXPECT_EQ(n->kind, json::Kind::floating) << text;  // never written as an integer
    }
  }
}

TEST(NumberFormat, DoublePrecisionRoundTrips) {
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
