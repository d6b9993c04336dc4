/*
 * Tests the decision whether an update is offered, first on envelope text alone and then through a
 * real fetch. The judge tests sign a manifest and pass its envelope to judge_update_information,
 * which gives an error, success without an offer, or an offer. FetchTest reuses the same keys and
 * source but has a local HttpsServer deliver the text to fetch_update_offer, so source.address
 * must be set before the call. The fixture is made anew for each test, so changes to source stay
 * within it.
 */
#include "shell/update/offer.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "base/base64.h"
#include "shell/tests/support.h"
#include "shell/update/tests/signing.h"
#include "shell/update/tests/support.h"

namespace shell::update {
namespace {

using testing::envelope;
using testing::envelope_of;
using testing::manifest;

// The version that manifests are compared with. fetch_update_offer is not given these two values,
// yet the fetch test expects the same product and version in the user-agent header.
constexpr Version kRunning{1, 2, 1};
constexpr std::string_view kProduct = "orvek-photo";

std::string b64(std::span<const std::uint8_t> bytes) { return base::base64_encode(bytes.data(), bytes.size()); }

// The group order L, little-endian.
constexpr std::array<std::uint8_t, 32> kGroupOrder = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                                      0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                                      0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};

// The signature with L added to its scalar S: the same point for a lax
// verifier, a scalar that is not canonical for a strict one.
Signature plus_group_order(const Signature& signature) {
  Signature changed = signature;
  unsigned carry = 0;
  for (std::size_t i = 0; i < 32; ++i) {
    // Bytes 32 to 63 hold S, lowest byte first. If its first byte is 0x20, then 0x20 + 0xed =
    // 0x10d, so 0x0d is stored and 1 carried. A canonical S is below L, so the sum is below 2L and
    // fits in 32 bytes: no carry is left at the end.
    const unsigned sum = changed[32 + i] + kGroupOrder[i] + carry;
    changed[32 + i] = static_cast<std::uint8_t>(sum);
    carry = sum >> 8;
  }
  return changed;
}

class JudgeTest : public ::testing::Test {
 protected:
  testing::TestKey key = testing::make_key("main");
  testing::TestKey other = testing::make_key("other");
  // Built from key and other, so it must be declared after them: members are initialised in
  // declaration order.
  UpdateSource source = testing::source_of("https://u.example/update.json", {&key, &other});

  UpdateCheckResult judge(const std::string& body) {
    return judge_update_information(body, source, kProduct, kRunning);
  }
  // Signs the text correctly with key, so an error from here comes from the manifest's content and
  // not from its signature.
  UpdateCheckResult judge_manifest(const std::string& text) { return judge(envelope(text, key)); }
  static UpdateError unreadable(std::string detail) { return UpdateError::unreadable(std::move(detail)); }
  static UpdateError error_of(UpdateError::Kind kind) { return UpdateError::of(kind); }
};

TEST_F(JudgeTest, ANewerVersionWithAFileForThisPlatformIsAnOffer) {
  auto result = judge_manifest(manifest("1.3.0"));
  ASSERT_TRUE(result.ok()) << fmt_update_error(result.error());
  ASSERT_TRUE(result->has_value());
  // The first star opens the result, the second the optional inside it. An empty optional means
  // that the answer was in order but there is nothing to offer.
  const UpdateOffer& offer = **result;
  EXPECT_EQ(offer.url, "https://example.invalid/u.tar");
  EXPECT_EQ(offer.sha256, testing::kSha256);
  EXPECT_EQ(offer.size, 1024u);
  EXPECT_EQ(offer.notes, "Faster exports.");
  EXPECT_EQ(offer.version, (Version{1, 3, 0}));
  auto by_other_key = judge(envelope(manifest("1.3.0"), other));
  ASSERT_TRUE(by_other_key.ok() && by_other_key->has_value()) << "any key of the list may sign";
}

// Parts are compared as numbers from the left: 1.10.0 is newer than 1.2.1 since 10 > 2, although
// it sorts lower as text, and 0.9.99 is older because 0 < 1. The running version itself is not an
// offer either.
TEST_F(JudgeTest, OnlyNewerVersionsCount) {
  for (const char* version : {"1.2.2", "1.3.0", "2.0.0", "1.10.0"}) {
    auto result = judge_manifest(manifest(version));
    ASSERT_TRUE(result.ok()) << version;
    EXPECT_TRUE(result->has_value()) << version;
  }
  for (const char* version : {"1.2.1", "1.1.9", "0.9.99"}) {
    auto result = judge_manifest(manifest(version));
    ASSERT_TRUE(result.ok()) << version;
    EXPECT_FALSE(result->has_value()) << version;
  }
}

// A valid manifest without a linux entry is a success with an empty optional, even though 2.0.0 is
// newer.
TEST_F(JudgeTest, NoFileForThisPlatformIsNoOffer) {
  const std::string windows_only = R"({"windows": {"url": "https://example.invalid/w.zip", "sha256": ")" +
                                   std::string(testing::kSha256) + R"(", "size": 7}})";
  for (const std::string& files : {windows_only, std::string("{}")}) {
    auto result = judge_manifest(manifest("2.0.0", files));
    ASSERT_TRUE(result.ok()) << files;
    EXPECT_FALSE(result->has_value()) << files;
  }
}

// The signed message is the context followed directly by the manifest text, as it was before
// Base64. Broken Base64 is reported by where it occurs: in the signature it is BadSignature, in
// the manifest it is Unreadable. An unknown key id has its own error, although the signature under
// it was made with a listed key.
TEST_F(JudgeTest, TheSignatureMustMatchTheContextAndTheManifest) {
  const std::string text = manifest("2.0.0");
  const Signature good = testing::sign(key, std::string(testing::kTestContext) + text);
  const Signature bare = testing::sign(key, text);
  const Signature high_scalar = plus_group_order(good);
  std::array<std::uint8_t, 63> short_signature{};
  std::array<std::uint8_t, 65> long_signature{};
  // The short copy drops the last byte of a good signature, and the long one keeps all 64 with a
  // zero after them.
  std::copy(good.begin(), good.end() - 1, short_signature.begin());
  std::copy(good.begin(), good.end(), long_signature.begin());

  struct Case {
    const char* name;
    std::string body;
    UpdateError error;
  } cases[] = {
      {"without the context", envelope_of(testing::base64(text), "main", b64(bare)),
       error_of(UpdateError::Kind::BadSignature)},
      {"another key's signature", envelope(text, other, "main"), error_of(UpdateError::Kind::BadSignature)},
      {"another context", envelope(text, key, "", "another update context 30 byte"),
       error_of(UpdateError::Kind::BadSignature)},
      {"S at least L", envelope_of(testing::base64(text), "main", b64(high_scalar)),
       error_of(UpdateError::Kind::BadSignature)},
      {"63 bytes", envelope_of(testing::base64(text), "main", b64(short_signature)),
       error_of(UpdateError::Kind::BadSignature)},
      {"65 bytes", envelope_of(testing::base64(text), "main", b64(long_signature)),
       error_of(UpdateError::Kind::BadSignature)},
      {"broken Base64", envelope_of(testing::base64(text), "main", "*" + b64(good).substr(1)),
       error_of(UpdateError::Kind::BadSignature)},
      {"unknown key id", envelope(text, key, "retired"), error_of(UpdateError::Kind::UnknownKey)},
      {"manifest not Base64", envelope_of("bWFu!Q==", "main", b64(good)), unreadable("manifest is not base64")},
      {"manifest changed", envelope_of(testing::base64(manifest("9.0.0")), "main", b64(good)),
       error_of(UpdateError::Kind::BadSignature)},
  };
  for (const Case& c : cases) {
    auto result = judge(c.body);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.error) << c.name << ": " << fmt_update_error(result.error());
  }
}

TEST_F(JudgeTest, ASmallOrderKeyVerifiesNothing) {
  // With the neutral point as key and as R and a zero scalar, the plain
  // verification equation holds for any message; the strict one refuses it.
  UpdateKey weak{"weak", {}};
  // The neutral point is encoded as a 1 followed by 31 zero bytes, and R in forged gets the same
  // bytes. With S = 0 the equation S*B = R + k*A is neutral on both sides, whatever the hash k is.
  weak.public_key[0] = 1;
  EXPECT_FALSE(is_valid_public_key(weak.public_key));
  source.keys = {weak};
  std::array<std::uint8_t, 64> forged{};
  forged[0] = 1;
  auto result = judge(envelope_of(testing::base64(manifest("9.9.9")), "weak", b64(forged)));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), error_of(UpdateError::Kind::BadSignature));
}

// The order fixes which error is reported when several apply: format, product, version, then the
// files by platform name. Format 0 with a foreign product reports the format. In the byte order
// case zeta stands first with an http address, but alpha is judged first and its size 0 is
// reported. Files of other platforms are judged too, and so are those of a manifest too old to be
// offered.
TEST_F(JudgeTest, TheManifestIsJudgedInItsOrder) {
  const std::string sha(testing::kSha256);
  auto file = [&](std::string_view url, std::string_view digest, std::string_view size) {
    return R"({"url": ")" + std::string(url) + R"(", "sha256": ")" + std::string(digest) + R"(", "size": )" +
           std::string(size) + "}";
  };
  struct Case {
    const char* name;
    std::string manifest;
    UpdateError error;
  } cases[] = {
      {"format 2", R"({"format": 2, "product": "orvek-photo", "version": "2.0.0", "files": {}})",
       unreadable("format 2")},
      {"another product", manifest("2.0.0", testing::kLinuxFiles, "orvek-video"),
       error_of(UpdateError::Kind::OtherProduct)},
      {"format before product", R"({"format": 0, "product": "x", "version": "2.0.0", "files": {}})",
       unreadable("format 0")},
      {"bad version", manifest("2.0"), unreadable("version 2.0")},
      {"other platform over http",
       manifest("2.0.0", R"({"linux": )" + file("https://a/f", sha, "1") + R"(, "windows": )" +
                             file("http://a/w", sha, "1") + "}"),
       error_of(UpdateError::Kind::NotHttps)},
      {"capital digest", manifest("2.0.0", R"({"linux": )" + file("https://a/f", "ABCDEF" + sha.substr(6), "1") + "}"),
       unreadable("sha256")},
      {"short digest", manifest("2.0.0", R"({"linux": )" + file("https://a/f", sha.substr(1), "1") + "}"),
       unreadable("sha256")},
      {"size 0", manifest("2.0.0", R"({"linux": )" + file("https://a/f", sha, "0") + "}"), unreadable("size")},
      {"size 2^31 + 1", manifest("2.0.0", R"({"linux": )" + file("https://a/f", sha, "2147483649") + "}"),
       unreadable("size")},
      {"platforms in byte order",
       manifest("2.0.0",
                R"({"zeta": )" + file("http://a/z", sha, "1") + R"(, "alpha": )" + file("https://a/f", sha, "0") + "}"),
       unreadable("size")},
      {"even when not newer", manifest("1.0.0", R"({"linux": )" + file("https://a/f", sha, "0") + "}"),
       unreadable("size")},
  };
  for (const Case& c : cases) {
    auto result = judge_manifest(c.manifest);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.error) << c.name << ": " << fmt_update_error(result.error());
  }

  auto extra_key =
      judge_manifest(R"({"format": 1, "product": "orvek-photo", "version": "2.0.0", "channel": "beta", "files": {}})");
  ASSERT_FALSE(extra_key.ok());
  EXPECT_EQ(extra_key.error().kind, UpdateError::Kind::Unreadable);
  EXPECT_NE(extra_key.error().detail.find("channel"), std::string::npos);

  auto without_notes = judge_manifest(R"({"format": 1, "product": "orvek-photo", "version": "2.0.0", "files": )" +
                                      std::string(testing::kLinuxFiles) + "}");
  ASSERT_TRUE(without_notes.ok()) << fmt_update_error(without_notes.error());
  ASSERT_TRUE(without_notes->has_value());
  EXPECT_FALSE((*without_notes)->notes.has_value());

  auto not_json = judge("{\"manifest\": ");
  ASSERT_FALSE(not_json.ok());
  EXPECT_EQ(not_json.error().kind, UpdateError::Kind::Unreadable);
}

// Adds what the fetch tests need around the judge fixture. Both members outlive the test body, so
// a server that is local to the body is stopped before they are destroyed.
class FetchTest : public JudgeTest {
 protected:
  shell::testing::TempHome home;
  testing::NetworkEnvironment environment;
};

TEST_F(FetchTest, OneRequestOverHttpsThenTheJudgement) {
  const std::string body = envelope(manifest("1.4.0"), key);
  testing::HttpsServer server([&](const testing::HttpsServer::Request&) {
    return testing::HttpsServer::Response{200, body};
  });
  source.address = server.url("/photo/update.json");
  auto result = fetch_update_offer(source);
  ASSERT_TRUE(result.ok()) << fmt_update_error(result.error());
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ((*result)->version, (Version{1, 4, 0}));

  // Exactly one request: a successful fetch neither probes nor repeats. The server stores header
  // names in lower case, so the lookups below must use lower case as well.
  ASSERT_EQ(server.requests().size(), 1u);
  const auto request = server.requests()[0];
  EXPECT_EQ(request.target, "/photo/update.json");
  EXPECT_EQ(request.headers.at("accept"), "application/json");
  EXPECT_EQ(request.headers.at("cache-control"), "no-cache");
  EXPECT_EQ(request.headers.at("user-agent"), "orvek-photo/1.2.1 (linux)");
}

// The limit is inclusive. A body of 65537 bytes is a network error, while /exact takes the default
// branch with 65536 spaces and fails later as unreadable, which shows that the whole body reached
// the judgement.
TEST_F(FetchTest, StatusesAndSizesOfTheAnswer) {
  testing::HttpsServer server([](const testing::HttpsServer::Request& request) {
    if (request.target == "/404") return testing::HttpsServer::Response{404, "gone"};
    if (request.target == "/503") return testing::HttpsServer::Response{503, ""};
    return testing::HttpsServer::Response{200, std::string(request.target == "/big" ? 65537 : 65536, ' ')};
  });
  struct Case {
    const char* path;
    UpdateError error;
  } cases[] = {
      {"/404", UpdateError::http_status(404)},
      {"/503", UpdateError::http_status(503)},
      {"/big", UpdateError::network("the answer is longer than 65536 bytes")},
  };
  for (const Case& c : cases) {
    source.address = server.url(c.path);
    auto result = fetch_update_offer(source);
    ASSERT_FALSE(result.ok()) << c.path;
    EXPECT_EQ(result.error(), c.error) << c.path << ": " << fmt_update_error(result.error());
  }
  source.address = server.url("/exact");
  auto exact = fetch_update_offer(source);
  ASSERT_FALSE(exact.ok());
  EXPECT_EQ(exact.error().kind, UpdateError::Kind::Unreadable) << "read whole, then judged: only spaces";
}

// Repeats forgeries of the judge tests through the whole fetch: a good TLS connection does not
// stand in for a good signature, so the bodies arrive with status 200 and are still refused.
TEST_F(FetchTest, ForgedEnvelopesOverHttpsAreRefused) {
  const std::string text = manifest("3.0.0");
  const Signature good = testing::sign(key, std::string(testing::kTestContext) + text);
  const Signature high_scalar = plus_group_order(good);
  std::array<std::uint8_t, 64> small_order_forgery{};
  small_order_forgery[0] = 1;
  // Keyed by request target. A path in cases needs an entry here, because at() throws for a
  // missing one, and does so on the server's thread. The handler keeps a reference, so the map is
  // declared before the server.
  const std::map<std::string, std::string> bodies = {
      {"/no-context", envelope_of(testing::base64(text), "main", b64(testing::sign(key, text)))},
      {"/high-scalar", envelope_of(testing::base64(text), "main", b64(high_scalar))},
      {"/unknown-key", envelope(text, key, "retired")},
      {"/small-order", envelope_of(testing::base64(text), "weak", b64(small_order_forgery))},
  };
  testing::HttpsServer server([&](const testing::HttpsServer::Request& request) {
    return testing::HttpsServer::Response{200, bodies.at(request.target)};
  });
  UpdateKey weak{"weak", {}};
  weak.public_key[0] = 1;
  source.keys.push_back(weak);  // a key the key list would never give
  const std::pair<const char*, UpdateError::Kind> cases[] = {
      {"/no-context", UpdateError::Kind::BadSignature},
      {"/high-scalar", UpdateError::Kind::BadSignature},
      {"/unknown-key", UpdateError::Kind::UnknownKey},
      {"/small-order", UpdateError::Kind::BadSignature},
  };
  for (const auto& [path, kind] : cases) {
    source.address = server.url(path);
    auto result = fetch_update_offer(source);
    ASSERT_FALSE(result.ok()) << path;
    EXPECT_EQ(result.error(), error_of(kind)) << path << ": " << fmt_update_error(result.error());
  }
}

// plain really listens and would answer 200, so its refusal cannot come from a dead port. The
// empty address and the incomplete "https:/" must fail with the same error.
TEST_F(FetchTest, AnAddressThatIsNotHttpsIsRefusedBeforeAnyTraffic) {
  testing::HttpsServer plain(
      [](const testing::HttpsServer::Request&) {
        return testing::HttpsServer::Response{200, ""};
      },
      false);
  for (std::string address :
       {plain.url("/x"), std::string("http://127.0.0.1:8080/x"), std::string(), std::string("https:/")}) {
    source.address = address;
    auto result = fetch_update_offer(source);
    ASSERT_FALSE(result.ok()) << address;
    EXPECT_EQ(result.error(), error_of(UpdateError::Kind::NotHttps)) << address;
  }
  EXPECT_TRUE(plain.requests().empty());
}

TEST_F(FetchTest, NoAnswerIsANetworkError) {
  // Port 1 on loopback normally has no listener, so the connection fails. The test leaves the
  // wording of the failure open and asks merely for a detail that is not empty.
  source.address = "https://127.0.0.1:1/update.json";
  auto result = fetch_update_offer(source);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, UpdateError::Kind::Network);
  EXPECT_FALSE(result.error().detail.empty());
}

}  // namespace
}  // namespace shell::update
