/*
 * Checks how key lists are parsed and how an update source is put together from an address, keys
 * and a context. The key tests build lines from real key pairs and from hand-made 32-byte values,
 * since a line can be good Base64 of the right length and still hold an unusable key. The source
 * tests start from one accepted set of settings and then spoil one at a time.
 */
#include "shell/update/source.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "base/base64.h"
#include "shell/tests/support.h"
#include "shell/update/tests/signing.h"

namespace shell::update {
namespace {

using testing::key_line;
using testing::make_key;

// Writes no space after the colon, unlike key_line(), and takes bytes that need not be a real key.
std::string line_of(std::string_view id, const std::array<std::uint8_t, 32>& bytes) {
  return std::string(id) + ":" + base::base64_encode(bytes.data(), bytes.size());
}

// Positions not listed stay zero: {{0, 2}} gives the byte 2 followed by 31 zero bytes.
std::array<std::uint8_t, 32> bytes_with(std::initializer_list<std::pair<std::size_t, std::uint8_t>> set) {
  std::array<std::uint8_t, 32> bytes{};
  for (auto [at, value] : set) bytes[at] = value;
  return bytes;
}

TEST(UpdateKeys, ReadLineByLine) {
  const auto a = make_key("main");
  const auto b = make_key("spare");
  // Mixes both line ends, an empty line, outer blanks and blanks around the colon. The substr()
  // drops "spare: ", 5 + 2 = 7 characters, to leave the bare Base64.
  auto keys = parse_update_keys("# the keys\r\n\n  " + key_line(a) + "  \r\n\t" + b.id + " :  " +
                                key_line(b).substr(b.id.size() + 2) + "\n" + key_line(a));
  ASSERT_TRUE(keys.has_value());
  ASSERT_EQ(keys->size(), 3u);
  EXPECT_EQ((*keys)[0].id, "main");
  EXPECT_EQ((*keys)[0].public_key, a.public_key);
  EXPECT_EQ((*keys)[1].id, "spare");
  EXPECT_EQ((*keys)[1].public_key, b.public_key);
  EXPECT_EQ((*keys)[2].id, "main") << "an id may repeat; the first one wins in a check";
}

TEST(UpdateKeys, OneBadLineGivesNoKeysAtAll) {
  const auto good = make_key("main");
  std::array<std::uint8_t, 32> mixed{};
  std::array<std::uint8_t, 32> order_two = bytes_with({{0, 0xec}, {31, 0x7f}});
  // With 0xec first and 0x7f last, this completes the little-endian form of y = -1, the curve's
  // point of order two.
  for (std::size_t i = 1; i < 31; ++i) order_two[i] = 0xff;
  // The sum is on the curve and not of small order, so only a check for the prime-order group can
  // refuse it.
  ASSERT_EQ(crypto_core_ed25519_add(mixed.data(), good.public_key.data(), order_two.data()), 0);
  const std::string bad_lines[] = {
      "main AAAA",  // no colon
      "main:" + base::base64_encode(std::vector<std::uint8_t>(31, 1).data(), 31),
      "main:" + base::base64_encode(std::vector<std::uint8_t>(33, 1).data(), 33),
      "main:" + key_line(good).substr(6) + "=",  // not canonical Base64
      line_of("main", bytes_with({{0, 2}})),     // not a point of the curve
      line_of("main", bytes_with({{0, 1}})),     // the neutral point: small order
      line_of("main", order_two),                // order 2
      line_of("main", mixed),                    // outside the prime-order group
  };
  // A good line comes first, so a parser that merely skipped the bad one would return a key and
  // fail here.
  for (const std::string& bad : bad_lines) {
    EXPECT_FALSE(parse_update_keys(key_line(good) + "\n" + bad).has_value()) << bad;
  }
  EXPECT_FALSE(parse_update_keys("").has_value());
  EXPECT_FALSE(parse_update_keys("# only a comment\n\n").has_value());
  EXPECT_FALSE(parse_update_keys(key_line(good) + "\n# \xFF").has_value()) << "not UTF-8";
  EXPECT_TRUE(parse_update_keys("# comment\n" + key_line(good)).has_value());
}

TEST(UpdateSource, NeedsAnAddressKeysAndAThirtyByteContext) {
  const auto key = make_key("main");
  const std::string keys = key_line(key);
  const std::string context(testing::kTestContext);
  auto source = update_source_from("https://u.example/update.json", keys, context);
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->address, "https://u.example/update.json");
  EXPECT_EQ(source->keys.size(), 1u);
  EXPECT_EQ(source->signing_context, context);
  EXPECT_FALSE(source->allow_loopback);

  EXPECT_FALSE(update_source_from("", keys, context).has_value());
  EXPECT_FALSE(update_source_from("https://u.example/", "", context).has_value());
  // Dropping the first character leaves 29 bytes, one short of the required length.
  EXPECT_FALSE(update_source_from("https://u.example/", keys, context.substr(1)).has_value());
  EXPECT_FALSE(update_source_from("https://u.example/", keys, "").has_value());
}

TEST(UpdateSource, AnApplicationWithoutTheSettingsHasNone) {
  shell::testing::TempHome home;  // stores the test application record, which has no update hooks
  EXPECT_FALSE(update_source().has_value());
}

}  // namespace
}  // namespace shell::update
