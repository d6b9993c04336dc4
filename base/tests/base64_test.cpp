/*
 * Checks the decoder against texts it must accept or refuse, then both directions over each prefix
 * of a six-byte word.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

TEST(Base64, DecodesOnlyStrictText) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"Zm9v", true},  {"Zg==", true},   {"Zm8=", true},    {"", true},      {"Zg", false},   {"Zg=", false},
      {"Zh==", false},  // set bits left over
      {"Zm9=", false}, {"Zm 9v", false}, {"Zm9v\n", false}, {"Zm-v", false}, {"=Zg=", false}, {"Zg==Zg==", false},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    EXPECT_EQ(base64_decode(c.text, out), c.ok) << c.text;
  }
  std::vector<uint8_t> out;
  ASSERT_TRUE(base64_decode("+/8=", out));
  // The indexes are 62, 63 and 60, or 111110 111111 111100 in bits; without the last two zeros
  // that is 0xfb 0xff.
  EXPECT_EQ(out, (std::vector<uint8_t>{0xfb, 0xff}));
}

TEST(Base64, EncodesWithPadding) {
  const std::vector<uint8_t> bytes = {'f', 'o', 'o', 'b', 'a', 'r'};
  const char* expected[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
  // Lengths 0 to 6 meet each padding case at least twice, and n also picks the expected text.
  for (std::size_t n = 0; n <= bytes.size(); ++n) {
    EXPECT_EQ(base64_encode(bytes.data(), n), expected[n]);
    std::vector<uint8_t> back;
    ASSERT_TRUE(base64_decode(expected[n], back));
    EXPECT_EQ(back, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
  }
}

}  // namespace
}  // namespace base
