#pragma once
// Test keys and signed update information, made at test time with libsodium.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/update/signature.h"
#include "shell/update/source.h"

namespace shell::update::testing {

// The signing context of the tests' sources: 30 bytes.
inline constexpr std::string_view kTestContext = "orvek-photo update manifest v1";

struct TestKey {
  std::string id;
  PublicKey public_key{};
  std::array<std::uint8_t, 64> secret{};
};

TestKey make_key(std::string id);

// "id: base64" for a key list.
std::string key_line(const TestKey& key);
std::string base64(std::string_view bytes);

Signature sign(const TestKey& key, std::string_view message);

// An envelope holding the manifest text, signed over the context and the
// manifest by `key`, naming `key_id` (the key's own id when empty).
std::string envelope(std::string_view manifest, const TestKey& key, std::string_view key_id = {},
                     std::string_view context = kTestContext);
// An envelope from its three texts as given.
std::string envelope_of(std::string_view manifest_base64, std::string_view key_id, std::string_view signature_base64);

inline constexpr std::string_view kSha256 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The files of a manifest that offers one file for this platform.
inline constexpr std::string_view kLinuxFiles = R"({"linux": {"url": "https://example.invalid/u.tar", "sha256": ")"
                                                "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
                                                R"(", "size": 1024}})";

// A manifest of the version with these files, notes "Faster exports.".
std::string manifest(std::string_view version, std::string_view files = kLinuxFiles,
                     std::string_view product = "orvek-photo");

// A source of these keys with the test context.
UpdateSource source_of(std::string address, std::initializer_list<const TestKey*> keys);

}  // namespace shell::update::testing
