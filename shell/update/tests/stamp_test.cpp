/*
 * Checks the record of the last update check: which JSON texts yield a time, and which bytes are
 * written. Reading has no separate error result, so refused text and a missing file both give 0.
 */
#include "shell/update/stamp.h"

#include <gtest/gtest.h>

#include "shell/tests/support.h"

namespace shell::update {
namespace {

// The two long numbers are the limits of 64 bits: 2^64 - 1 is read, while 2^64 gives 0 instead of
// wrapping. A repeated member gives 0 even when both values agree.
TEST(Stamp, ReadingRules) {
  struct Case {
    const char* text;
    std::uint64_t last_check;
  } cases[] = {
      {R"({"last_check": 7})", 7},
      {R"( { "other": [1, {"x": null}], "last_check": 7 } )", 7},
      {"[7]", 7},
      {R"({"last_check": 18446744073709551615})", 18446744073709551615u},
      {R"({"last_check": -5})", 0},
      {R"({"last_check": 1.5})", 0},
      {R"({"last_check": 7e0})", 0},
      {R"({"last_check": 7, "last_check": 7})", 0},
      {R"({"last_check": "7"})", 0},
      {R"({"last_check": 18446744073709551616})", 0},
      {R"({})", 0},
      {"[7, 8]", 0},
      {"[]", 0},
      {R"({"last_check": 7} x)", 0},
      {"7", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(last_check_from_json(c.text), c.last_check) << c.text;
}

TEST(Stamp, WrittenPrettyWithoutALineEnd) {
  const std::string golden = testing::read_file(std::filesystem::path(LF_UPDATE_GOLDEN_DIR) / "update-check.json");
  EXPECT_EQ(stamp_json(1700000000), golden);

  testing::TempHome home;
  const auto folder = home.data_dir();
  // Reading before the save shows that the time loaded at the end comes from that save.
  EXPECT_EQ(load_last_check(folder), 0u) << "no file";
  ASSERT_TRUE(save_stamp(folder, 1700000000).ok());
  EXPECT_EQ(testing::read_file(folder / "update-check.json"), golden);
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << "a temporary file was left";
  EXPECT_EQ(load_last_check(folder), 1700000000u);
}

}  // namespace
}  // namespace shell::update
