#include "photo_app/masks/pack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/base64.h"

namespace photo_app::masks {
namespace {

std::string b64(const std::vector<uint8_t>& bytes) { return base::base64_encode(bytes.data(), bytes.size()); }

// A raw LZ4 block of literals only: token, optional length bytes, the bytes.
std::vector<uint8_t> literal_block(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> block;
  const std::size_t n = bytes.size();
  block.push_back(static_cast<uint8_t>((n >= 15 ? 15 : n) << 4));
  if (n >= 15) {
    std::size_t rest = n - 15;
    while (rest >= 255) {
      block.push_back(255);
      rest -= 255;
    }
    block.push_back(static_cast<uint8_t>(rest));
  }
  block.insert(block.end(), bytes.begin(), bytes.end());
  return block;
}

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(b64({}), "");
  EXPECT_EQ(b64({'f'}), "Zg==");
  EXPECT_EQ(b64({'f', 'o'}), "Zm8=");
  EXPECT_EQ(b64({'f', 'o', 'o'}), "Zm9v");
  EXPECT_EQ(b64({0xfb, 0xff}), "+/8=");
}

TEST(PackMask, SingleZeroByteIsTheKnownBlock) {
  EXPECT_EQ(pack_mask(std::vector<uint8_t>{0}), "EAA=");
  EXPECT_EQ(empty_mask_text(), "EAA=");
  auto one = unpack_mask(1, 1, "EAA=");
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(*one, std::vector<uint8_t>{0});
  EXPECT_FALSE(unpack_mask(2, 1, "EAA=").ok());
}

TEST(PackMask, RoundTripsBitmaps) {
  std::vector<uint8_t> disc(300 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) disc[y * 300 + x] = (x - 150) * (x - 150) + (y - 100) * (y - 100) < 80 * 80 ? 255 : 0;
  const std::string text = pack_mask(disc);
  EXPECT_LT(text.size(), disc.size() / 10);
  auto back = unpack_mask(300, 200, text);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, disc);
  EXPECT_TRUE(mask_unpacks(300, 200, text));
  EXPECT_FALSE(mask_unpacks(200, 300 + 1, text));

  std::vector<uint8_t> noise(1024 * 1024);
  uint32_t state = 12345;
  for (auto& b : noise) b = static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  auto big = unpack_mask(1024, 1024, pack_mask(noise));
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(*big, noise);
}

TEST(UnpackMask, RefusesBadSidesAndTexts) {
  const std::string one = "EAA=";
  EXPECT_FALSE(unpack_mask(0, 1, one).ok());
  EXPECT_FALSE(unpack_mask(1, 0, one).ok());
  EXPECT_FALSE(unpack_mask(1025, 1, one).ok());
  EXPECT_FALSE(unpack_mask(1, 2000, one).ok());
  EXPECT_FALSE(unpack_mask(1, 1, "EAA").ok());  // no padding
  EXPECT_FALSE(unpack_mask(1, 1, "not base64!").ok());
  EXPECT_FALSE(unpack_mask(1, 1, "").ok());  // no block at all

  // A block cut short, one with bytes after its end, and one whose match
  // refers back before the output's start.
  std::vector<uint8_t> cut = literal_block({1, 2, 3, 4});
  cut.pop_back();
  EXPECT_FALSE(unpack_mask(4, 1, b64(cut)).ok());
  std::vector<uint8_t> trailing = literal_block({1, 2, 3, 4});
  trailing.push_back(0);
  EXPECT_FALSE(unpack_mask(4, 1, b64(trailing)).ok());
  const std::vector<uint8_t> back_ref = {0x14, 7, 9, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(unpack_mask(64, 1, b64(back_ref)).ok());

  // Fewer bytes than width × height is a failure even though LZ4 reports no error.
  EXPECT_FALSE(unpack_mask(8, 1, b64(literal_block({1, 2, 3, 4}))).ok());
  EXPECT_TRUE(unpack_mask(4, 1, b64(literal_block({1, 2, 3, 4}))).ok());

  // Over 2 MiB of text fails before decoding.
  std::string huge(kMaxCoverageText + 4, 'A');
  EXPECT_FALSE(unpack_mask(1024, 1024, huge).ok());
}

}  // namespace
}  // namespace photo_app::masks
