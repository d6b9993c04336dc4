/*
 * Pins the small text rules an update rests on: error sentences, version numbers, allowed
 * addresses and hexadecimal checksums. The functions are called directly, without a server or a
 * file, and the larger tests are tables of inputs and expected results.
 */
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include "shell/update/digest.h"
#include "shell/update/error.h"
#include "shell/update/url.h"
#include "shell/update/version.h"

namespace shell::update {
namespace {

// The kinds made with `of` have a fixed sentence; the other makers put their own detail, such as
// the status 404 or a message, at its end.
TEST(UpdateError, EachKindHasItsSentence) {
  using Kind = UpdateError::Kind;
  struct Case {
    UpdateError error;
    const char* text;
  } cases[] = {
      {UpdateError::unreadable("size"), "the update information is not readable: size"},
      {UpdateError::of(Kind::UnknownKey), "the update information is signed with a key this app does not know"},
      {UpdateError::of(Kind::BadSignature), "the update information's signature does not match"},
      {UpdateError::of(Kind::OtherProduct), "the update information is for another product"},
      {UpdateError::of(Kind::NotHttps), "an update file is not offered over HTTPS"},
      {UpdateError::of(Kind::SizeMismatch), "the download's size does not match the signed size"},
      {UpdateError::of(Kind::ChecksumMismatch), "the download's checksum does not match the signed checksum"},
      {UpdateError::http_status(404), "the server answered 404"},
      {UpdateError::network("Could not resolve host"), "network: Could not resolve host"},
      {UpdateError::file("No space left on device"), "file: No space left on device"},
      {UpdateError::of(Kind::Cancelled), "cancelled"},
  };
  for (const Case& c : cases) EXPECT_EQ(fmt_update_error(c.error), c.text);
}

// A number has at most nine digits, so 999999999 passes and 1000000000 fails, and no leading zero,
// though a lone 0 is fine. Signs, spaces, suffixes and digits outside ASCII are refused.
TEST(ParseVersion, ThreePlainNumbers) {
  struct Case {
    const char* text;
    std::optional<Version> version;
  } cases[] = {
      {"1.2.1", Version{1, 2, 1}},
      {"0.0.0", Version{0, 0, 0}},
      {"999999999.0.0", Version{999999999, 0, 0}},
      {"10.20.30", Version{10, 20, 30}},
      {"1000000000.0.0", std::nullopt},
      {"01.2.3", std::nullopt},
      {"1.02.3", std::nullopt},
      {"1.2", std::nullopt},
      {"1.2.3.4", std::nullopt},
      {"1.2.3.", std::nullopt},
      {".1.2", std::nullopt},
      {"1..2", std::nullopt},
      {"+1.2.3", std::nullopt},
      {"1.2.3 ", std::nullopt},
      {" 1.2.3", std::nullopt},
      {"v1.2.3", std::nullopt},
      {"1.2.3-beta", std::nullopt},
      {"1.2.٣", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_version(c.text), c.version) << c.text;
  EXPECT_EQ(running_version(), (Version{1, 2, 1}));
}

// 1.10.0 is the telling case: as text it sorts before 1.2.1, but as numbers 10 beats 2. The second
// list starts with the running version itself, since an equal version is not newer.
TEST(ParseVersion, NewerComparesNumberByNumber) {
  const Version running{1, 2, 1};
  for (const char* newer : {"1.2.2", "1.3.0", "2.0.0", "1.10.0"}) EXPECT_GT(*parse_version(newer), running) << newer;
  for (const char* older : {"1.2.1", "1.1.9", "0.99.99"}) EXPECT_FALSE(*parse_version(older) > running) << older;
}

TEST(AllowedUrl, HttpsAlwaysLoopbackOnlyWhenAllowed) {
  struct Case {
    const char* address;
    bool plain;
    bool with_loopback;
  } cases[] = {
      {"https://a", true, true},
      {"https://", false, false},
      {"HTTPS://a", false, false},
      {"https:/a.example", false, false},
      {"http://127.0.0.1:8080/x", false, true},
      {"http://127.0.0.1/x", false, true},
      {"http://127.0.0.1", false, false},  // nothing after the address
      {"http://127.0.0.10/x", false, false},
      {"http://localhost:9000/x", false, true},
      {"http://localhost/x", false, false},
      {"http://localhost.example:1/", false, false},
      {"http://example.com/update.json", false, false},
      {"", false, false},
      {"ftp://127.0.0.1:21/", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_allowed_url(c.address, false), c.plain) << c.address;
    EXPECT_EQ(is_allowed_url(c.address, true), c.with_loopback) << c.address;
  }
}

TEST(HexSha256, LowerCaseHighHalfFirst) {
  EXPECT_EQ(to_hex_sha256(Sha256Digest{}), std::string(64, '0'));
  Sha256Digest digest{};
  // The length 3 leaves out the literal's closing zero byte. The first digest byte is 0xba, so
  // swapped halves would show as "ab".
  SHA256(reinterpret_cast<const unsigned char*>("abc"), 3, digest.data());
  EXPECT_EQ(to_hex_sha256(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(is_hex_sha256(to_hex_sha256(digest)));
  EXPECT_FALSE(is_hex_sha256("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  EXPECT_FALSE(is_hex_sha256(std::string(63, 'a')));
}

}  // namespace
}  // namespace shell::update
