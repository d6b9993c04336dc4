/*
 * Checks the value tree on its own: the member order and lookups of json::Object, and the
 * equality, typed reads, copies and moves of json::Value. The object tests watch two views of the
 * same data, the sequence of members and the lookup by key, which must agree after each change.
 * Trees are built directly, without parsing any text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"

namespace {

// Lists the keys in stored order, which equality between objects ignores, so order has to be
// checked this way.
std::vector<std::string> keys_of(const json::Object& o) {
  std::vector<std::string> keys;
  for (const auto& m : o) keys.push_back(m.key);
  return keys;
}

TEST(Object, SetReplacesInPlaceAndAppendsNewKeys) {
  json::Object o{{"a", 1}, {"b", 2}};
  o.set("c", 3);
  o.set("a", "first place kept");
  EXPECT_EQ(keys_of(o), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(*o.find("a"), json::Value("first place kept"));
  // Indexing with a missing key adds the member at the end, here at index 3.
  o["d"] = true;
  EXPECT_EQ(o.index_of("d"), 3u);
  EXPECT_EQ(o.find("missing"), nullptr);
  EXPECT_EQ(o.index_of("A"), json::Object::npos);  // keys compare byte for byte
}

TEST(Object, RemoveMovesTheLastMemberIntoThePlace) {
  json::Object o{{"exposure", "x"}, {"a", 1}, {"b", 2}};
  auto removed = o.remove("exposure");
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(*removed, json::Value("x"));
  // "b", the last member, fills the gap at index 0, so [exposure, a, b] becomes [b, a]. Removal
  // therefore does not keep the order, and indexes taken earlier may no longer fit.
  EXPECT_EQ(keys_of(o), (std::vector<std::string>{"b", "a"}));
  EXPECT_FALSE(o.remove("exposure").has_value());
  o.remove("a");
  EXPECT_EQ(keys_of(o), (std::vector<std::string>{"b"}));
}

// Past a few dozen members lookups go through the hash table; it must follow
// every insertion, replacement and removal.
TEST(Object, LargeObjectsStayConsistent) {
  json::Object o;
  for (int i = 0; i < 300; ++i) o.set("key_" + std::to_string(i), i);
  // The new values are negative (key_0 gets -1, key_3 gets -4), so a stale value cannot pass for a
  // replaced one.
  for (int i = 0; i < 300; i += 3) o.set("key_" + std::to_string(i), -i - 1);
  for (int i = 1; i < 300; i += 7) ASSERT_TRUE(o.remove("key_" + std::to_string(i)).has_value());
  std::size_t expected_size = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string key = "key_" + std::to_string(i);
    const json::Value* v = o.find(key);
    // Matches the removal loop above, which starts at 1 and steps by 7; 43 keys go and 257 stay.
    if ((i - 1) % 7 == 0) {
      EXPECT_EQ(v, nullptr) << key;
      continue;
    }
    ++expected_size;
    ASSERT_NE(v, nullptr) << key;
    EXPECT_EQ(*v, json::Value(i % 3 == 0 ? -i - 1 : i)) << key;
    // Removals have moved members, so this catches an index that still points to an old place.
    EXPECT_EQ(o.at(o.index_of(key)).key, key);
  }
  EXPECT_EQ(o.size(), expected_size);
  json::Object copy = o;
  EXPECT_EQ(copy, o);
  EXPECT_NE(copy.find("key_0"), nullptr);
  o.clear();
  EXPECT_EQ(o.find("key_0"), nullptr);
  // The copy keeps its members and its lookups after the original is cleared.
  EXPECT_EQ(copy.find("key_0")->as_i64(), -1);
}

TEST(Value, EqualityByClassAndUnorderedObjects) {
  using json::Value;
  EXPECT_EQ(Value(0u), Value(0));        // both non-negative integers
  EXPECT_NE(Value(0), Value(0.0));       // integer and floating differ
  EXPECT_EQ(Value(0.0), Value(-0.0));    // equal values
  EXPECT_EQ(Value(25.0f), Value(25.0));  // a float is a floating number
  EXPECT_NE(Value(-1), Value(1u));
  EXPECT_NE(Value("1"), Value(1));
  EXPECT_NE(Value(), Value(false));
  EXPECT_EQ(json::make_object({{"a", 1}, {"b", json::make_array({1, "x"})}}),
            json::make_object({{"b", json::make_array({1, "x"})}, {"a", 1}}));
  EXPECT_NE(json::make_array({1, 2}), json::make_array({2, 1}));
  // The first object's members all occur in the second, so the sizes must count as well.
  EXPECT_NE(json::make_object({{"a", 1}}), json::make_object({{"a", 1}, {"b", 1}}));
}

TEST(Value, KindsAndTypedReads) {
  using json::Value;
  EXPECT_EQ(Value(-3).kind(), json::Kind::negative_integer);
  EXPECT_EQ(Value(3).kind(), json::Kind::unsigned_integer);
  // 2^63 is one more than the largest signed 64-bit value; the read answers nullopt rather than
  // wrapping to a negative number.
  EXPECT_EQ(Value(std::uint64_t{1} << 63).as_i64(), std::nullopt);
  EXPECT_EQ(Value(-3).as_u64(), std::nullopt);
  EXPECT_EQ(Value(-3).as_f64(), -3.0);
  EXPECT_EQ(Value(true).as_bool(), true);
  EXPECT_EQ(Value("t").as_bool(), std::nullopt);  // text never turns into a boolean
  EXPECT_TRUE(Value(0.5f).is_single());
  EXPECT_FALSE(Value(0.5).is_single());
  // Asking a value of another kind for an array or a member gives a null pointer, not a failure.
  EXPECT_EQ(Value("s").if_array(), nullptr);
  EXPECT_EQ(Value(1).find("a"), nullptr);
}

TEST(Value, CopiesAreDeepAndMovesEmpty) {
  json::Value a = json::make_object({{"list", json::make_array({1, 2})}, {"name", "a long enough string here"}});
  json::Value b = a;
  b.find("list")->as_array().push_back(3);
  EXPECT_EQ(a.find("list")->as_array().size(), 2u);
  json::Value c = std::move(b);
  // A moved-from value is null, not merely unspecified.
  EXPECT_TRUE(b.is_null());
  EXPECT_EQ(c.find("list")->as_array().size(), 3u);
  // Assigning a value its own child.
  c = std::move(c.find("list")->as_array()[2]);
  EXPECT_EQ(c, json::Value(3));
  a = a;
  EXPECT_TRUE(a.is_object());
}

}  // namespace
