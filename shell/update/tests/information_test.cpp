/*
 * Checks how the text of an update answer becomes an Envelope, a Manifest and its Assets, and what
 * is reported when the text breaks the rules. Parsing and value checks are tested apart:
 * read_envelope and read_manifest refuse wrong shapes and types as Unreadable, while asset_error
 * judges the address, digest and size of an asset that is already built. Parser messages are
 * matched by a fragment, so a case may leave out the exact position.
 */
#include "shell/update/information.h"

#include <gtest/gtest.h>

#include <string>

namespace shell::update {
namespace {

const std::string kSha(64, 'a');

// size goes in without quotes, so a test can place raw number text such as 1e3 or -5 where the
// parser expects an integer.
std::string asset(std::string_view url = "https://a.example/f", std::string_view sha = kSha,
                  std::string_view size = "10") {
  return R"({"url": ")" + std::string(url) + R"(", "sha256": ")" + std::string(sha) + R"(", "size": )" +
         std::string(size) + "}";
}

// The array form carries no names, so its order is fixed: manifest, key, signature. The object
// text also has spaces around it, which must be accepted.
TEST(Envelope, ReadsTheThreeTextsInEitherForm) {
  auto read = read_envelope(R"( {"manifest": "bQ==", "key": "main", "signature": "c2ln"} )");
  ASSERT_TRUE(read.ok()) << fmt_update_error(read.error());
  EXPECT_EQ(read->manifest, "bQ==");
  EXPECT_EQ(read->key, "main");
  EXPECT_EQ(read->signature, "c2ln");
  auto array = read_envelope(R"(["bQ==", "main", "c2ln"])");
  ASSERT_TRUE(array.ok()) << fmt_update_error(array.error());
  EXPECT_EQ(array->key, "main");
}

TEST(Envelope, AnyBreachIsUnreadableWithWhereItStopped) {
  struct Case {
    const char* text;
    const char* detail;
  } cases[] = {
      {R"({"manifest": "m", "key": "k"})", "missing field `signature` at line 1 column "},
      {R"({"manifest": "m", "key": "k", "signature": "s", "channel": "beta"})", "unknown field `channel` at line 1"},
      {R"({"manifest": "m", "key": "k", "key": "k", "signature": "s"})", "duplicate field `key` at line 1"},
      {R"({"Manifest": "m", "key": "k", "signature": "s"})", "unknown field `Manifest`"},
      {R"({"manifest": 1, "key": "k", "signature": "s"})", "invalid type: expected a string at line 1 column 14"},
      {R"("text")", "invalid type: expected struct Envelope at line 1 column 1"},
      {"[\"m\", \"k\"]", "invalid length 2, expected struct Envelope with 3 elements"},
      {"[\"m\", \"k\", \"s\", \"x\"]", "invalid length, expected struct Envelope with 3 elements"},
      {"{\"manifest\": \"m\", \"key\": \"k\", \"signature\": \"s\"}\n x", "at line 2 column 2"},
      {"", "at line 1 column 1"},
  };
  for (const Case& c : cases) {
    auto read = read_envelope(c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error().kind, UpdateError::Kind::Unreadable) << c.text;
    EXPECT_NE(read.error().detail.find(c.detail), std::string::npos) << c.text << " gave " << read.error().detail;
  }
}

TEST(Manifest, ReadsEveryField) {
  auto read = read_manifest(R"({"format": 1, "product": "orvek-photo", "version": "1.3.0", "notes": "New",
    "files": {"linux": )" + asset() +
                            R"(, "windows": )" + asset("https://b/", kSha, "2147483648") + "}}");
  ASSERT_TRUE(read.ok()) << fmt_update_error(read.error());
  EXPECT_EQ(read->format, 1u);
  EXPECT_EQ(read->product, "orvek-photo");
  EXPECT_EQ(read->version, "1.3.0");
  EXPECT_EQ(read->notes, "New");
  ASSERT_EQ(read->files.size(), 2u);
  // 2147483648 is 2^31, one more than a signed 32-bit integer holds.
  EXPECT_EQ(read->files.at("windows").size, 2147483648u);
  EXPECT_EQ(read->files.begin()->first, "linux") << "platforms in byte order";
}

// A repeated platform inside files replaces the earlier one, unlike a repeated envelope field,
// which is an error. The array form needs null to hold the place of the notes, because its fields
// go by position: format, product, version, notes, files.
TEST(Manifest, NotesMayBeMissingOrNullAndALaterPlatformWins) {
  auto without = read_manifest(R"({"format": 1, "product": "p", "version": "1.0.0", "files": {}})");
  ASSERT_TRUE(without.ok()) << fmt_update_error(without.error());
  EXPECT_FALSE(without->notes.has_value());
  auto null_notes = read_manifest(R"([1, "p", "1.0.0", null, {"linux": ["https://x/", ")" + kSha + R"(", 5]}])");
  ASSERT_TRUE(null_notes.ok()) << fmt_update_error(null_notes.error());
  EXPECT_FALSE(null_notes->notes.has_value());
  EXPECT_EQ(null_notes->files.at("linux").size, 5u) << "an asset as an array";

  auto twice = read_manifest(R"({"format": 1, "product": "p", "version": "1.0.0", "files": {"linux": )" +
                             asset("https://first/") + R"(, "linux": )" + asset("https://second/") + "}}");
  ASSERT_TRUE(twice.ok()) << fmt_update_error(twice.error());
  EXPECT_EQ(twice->files.at("linux").url, "https://second/");
}

// Integers must be written plainly and fit their type: 1.0 and 1e3 are refused though their values
// are whole, and 4294967296 is 2^32, one past the largest u32. files is a map and has no array
// form, unlike the structs around it. The last text holds the byte 0xFF, which cannot occur in
// UTF-8.
TEST(Manifest, TypeRulesNameWhatWasExpected) {
  struct Case {
    std::string text;
    const char* detail;
  } cases[] = {
      {R"({"format": 1, "product": "p", "version": "1.0.0", "channel": "beta", "files": {}})",
       "unknown field `channel`"},
      {R"({"format": -1, "product": "p", "version": "1.0.0", "files": {}})", "expected u32"},
      {R"({"format": 1.0, "product": "p", "version": "1.0.0", "files": {}})", "expected u32"},
      {R"({"format": 4294967296, "product": "p", "version": "1.0.0", "files": {}})", "expected u32"},
      {R"({"format": 1, "product": "p", "version": "1.0.0", "files": []})", "expected a map"},
      {R"({"format": 1, "product": "p", "version": "1.0.0", "files": {"linux": "x"}})", "expected struct Asset"},
      {R"({"format": 1, "product": "p", "version": "1.0.0", "files": {"linux": )" + asset("u", kSha, "1e3") + "}}",
       "expected u64"},
      {R"({"format": 1, "product": "p", "version": "1.0.0", "files": {"linux": )" + asset("u", kSha, "-5") + "}}",
       "expected u64"},
      {R"({"format": 1, "product": "p", "version": "1.0.0"})", "missing field `files`"},
      {R"(7)", "expected struct Manifest"},
      {"{\"format\": 1, \"product\": \"\xFF\", \"version\": \"1.0.0\", \"files\": {}}", "at line 1"},
  };
  for (const Case& c : cases) {
    auto read = read_manifest(c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error().kind, UpdateError::Kind::Unreadable);
    EXPECT_NE(read.error().detail.find(c.detail), std::string::npos) << c.text << " gave " << read.error().detail;
  }
}

// The first failing check names the error. With http, a bad digest and size 0 together the result
// is NotHttps; with https instead it is sha256. Sizes 1 and 2^31 pass, 0 and 2^31 + 1 do not, and
// capital digest letters are refused.
TEST(Asset, AddressThenDigestThenSize) {
  struct Case {
    Asset asset;
    std::optional<UpdateError> error;
  } cases[] = {
      {{"https://a/f", kSha, 1}, std::nullopt},
      {{"https://a/f", kSha, 2147483648u}, std::nullopt},
      {{"https://a/f", kSha, 0}, UpdateError::unreadable("size")},
      {{"https://a/f", kSha, 2147483649u}, UpdateError::unreadable("size")},
      {{"https://a/f", std::string(64, 'A'), 1}, UpdateError::unreadable("sha256")},
      {{"https://a/f", std::string(63, 'a'), 1}, UpdateError::unreadable("sha256")},
      {{"http://a/f", "bad", 0}, UpdateError::of(UpdateError::Kind::NotHttps)},
      {{"https://a/f", "bad", 0}, UpdateError::unreadable("sha256")},
  };
  for (const Case& c : cases) EXPECT_EQ(asset_error(c.asset, false), c.error) << c.asset.url << " " << c.asset.size;
  // With true as the second argument a plain http address on loopback passes; the cases above use
  // false.
  EXPECT_EQ(asset_error({"http://127.0.0.1:1/f", kSha, 1}, true), std::nullopt);
}

}  // namespace
}  // namespace shell::update
