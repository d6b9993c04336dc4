/*
 * Checks that a Result carries a value or an error, including move-only values, a custom error
 * type and success without a value.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

base::Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return base::fail("not a digit");
  return c - '0';
}

TEST(Result, HoldsValueOrError) {
  auto good = parse_digit('7');
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);
  auto bad = parse_digit('x');
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "not a digit");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, MovesOnlyValues) {
  // A unique_ptr cannot be copied, so this compiles only while both the constructor and value() on
  // an rvalue move.
  base::Result<std::unique_ptr<int>> r = std::make_unique<int>(3);
  auto owned = std::move(r).value();
  EXPECT_EQ(*owned, 3);
}

enum class Kind { Missing, Damaged };
TEST(Result, CustomErrorAndVoid) {
  base::Result<void, Kind> failed = base::fail(Kind::Damaged);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), Kind::Damaged);
  base::Status fine;
  EXPECT_TRUE(fine.ok());
}

}  // namespace
