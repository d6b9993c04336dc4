/*
 * Builds the input of update checks: fresh key pairs, manifest texts and the envelopes that carry
 * them. manifest() gives JSON text, envelope() signs it and hands the Base64 forms to
 * envelope_of(), and source_of() lists the public halves a check can accept. Texts go into the
 * JSON without escaping, so a quote or backslash in an argument changes its structure.
 */
#include "shell/update/tests/signing.h"

#include <sodium.h>

#include <cstdlib>

#include "base/base64.h"

namespace shell::update::testing {

TestKey make_key(std::string id) {
  // sodium_init() returns 1 when the library is already set up, so repeated calls are fine and
  // only a negative result is a failure.
  if (sodium_init() < 0) std::abort();
  TestKey key;
  key.id = std::move(id);
  crypto_sign_keypair(key.public_key.data(), key.secret.data());
  return key;
}

std::string base64(std::string_view bytes) {
  return base::base64_encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string key_line(const TestKey& key) {
  return key.id + ": " + base::base64_encode(key.public_key.data(), key.public_key.size());
}

Signature sign(const TestKey& key, std::string_view message) {
  Signature signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), key.secret.data());
  return signature;
}

std::string envelope_of(std::string_view manifest_base64, std::string_view key_id, std::string_view signature_base64) {
  return R"({"manifest": ")" + std::string(manifest_base64) + R"(", "key": ")" + std::string(key_id) +
         R"(", "signature": ")" + std::string(signature_base64) + R"("})";
}

std::string envelope(std::string_view manifest, const TestKey& key, std::string_view key_id, std::string_view context) {
  // The signature covers the context followed directly by the raw manifest bytes, not their Base64
  // form.
  const Signature signature = sign(key, std::string(context) + std::string(manifest));
  return envelope_of(base64(manifest), key_id.empty() ? std::string_view(key.id) : key_id,
                     base::base64_encode(signature.data(), signature.size()));
}

std::string manifest(std::string_view version, std::string_view files, std::string_view product) {
  return R"({"format": 1, "product": ")" + std::string(product) + R"(", "version": ")" + std::string(version) +
         R"(", "notes": "Faster exports.", "files": )" + std::string(files) + "}";
}

UpdateSource source_of(std::string address, std::initializer_list<const TestKey*> keys) {
  UpdateSource source;
  source.address = std::move(address);
  for (const TestKey* key : keys) source.keys.push_back(UpdateKey{key->id, key->public_key});
  source.signing_context = std::string(kTestContext);
  return source;
}

}  // namespace shell::update::testing
