#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "json/reader.h"
#include "json/writer.h"

namespace {

// Random trees of every kind: numbers of all three classes (bit patterns, not
// just round values), texts with control characters and multi-byte letters,
// nesting, empty containers and repeated-looking keys.
class TreeMaker {
 public:
  explicit TreeMaker(std::uint32_t seed) : rng_(seed) {}

  json::Value value(int depth) {
    switch (pick(depth > 4 ? 6 : 8)) {
      case 0: return json::Value();
      case 1: return json::Value(pick(2) == 0);
      case 2: return json::Value(static_cast<std::uint64_t>(rng_()) << pick(40));
      case 3: return json::Value(-static_cast<std::int64_t>(rng_() >> 1) - 1);
      case 4: {
        double d;
        const std::uint64_t bits = (static_cast<std::uint64_t>(rng_()) << 32) | rng_();
        std::memcpy(&d, &bits, 8);
        return std::isfinite(d) ? json::Value(d) : json::Value(0.5);
      }
      case 5: return json::Value(text());
      case 6: {
        json::Array a;
        for (int i = pick(5); i > 0; --i) a.push_back(value(depth + 1));
        return json::Value(std::move(a));
      }
      default: {
        json::Object o;
        for (int i = pick(40); i > 0; --i) o.set(text(), value(depth + 1));
        return json::Value(std::move(o));
      }
    }
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

  std::string text() {
    static const char* pieces[] = {"a", "key", "\"", "\\", "\n", "\t", "\x01", "\x1f", "/", "\x7f",
                                   "é", "🌅", "ß", " ", "0", "\u2028", "\b", "\f", "\r", "long enough piece"};
    std::string s;
    for (int i = pick(6); i > 0; --i) s += pieces[pick(20)];
    return s;
  }

  std::mt19937 rng_;
};

TEST(RoundTrip, RandomTreesThroughBothLayouts) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    TreeMaker maker(seed);
    const json::Value v = maker.value(0);
    for (auto write : {json::to_compact, json::to_pretty}) {
      auto text = write(v);
      ASSERT_TRUE(text.ok());
      auto back = json::parse(*text);
      ASSERT_TRUE(back.ok()) << seed << ": " << back.error().message;
      EXPECT_EQ(*back, v) << seed;
      // Equal trees give byte-equal text.
      EXPECT_EQ(*write(*back), *text) << seed;
    }
    // The streaming reader checks the same texts token by token.
    const std::string compact = *json::to_compact(v);
    json::Reader r(compact);
    EXPECT_TRUE(r.skip_value().ok()) << seed;
    EXPECT_TRUE(r.finish().ok()) << seed;
  }
}

// Every cut of a valid text is refused, never read past its end.
TEST(RoundTrip, TruncatedTextsAreRefused) {
  TreeMaker maker(7);
  json::Value v = json::make_object({{"a", maker.value(0)}, {"b", maker.value(0)}});
  const std::string text = *json::to_pretty(v);
  for (std::size_t cut = 0; cut < text.size(); ++cut) {
    const std::string part = text.substr(0, cut);
    EXPECT_FALSE(json::parse(part).ok()) << cut;
  }
}

}  // namespace
