#include "shell/update/signature.h"

#include <sodium.h>

#include <vector>

#include "base/check.h"

namespace shell::update {
namespace {

void initialise_sodium() {
  static const int result = sodium_init();
  base::check(result >= 0, "libsodium starts");
}

}  // namespace

bool is_valid_public_key(const PublicKey& key) {
  initialise_sodium();
  return crypto_core_ed25519_is_valid_point(key.data()) == 1;
}

bool verify_signature(const PublicKey& key, std::span<const std::uint8_t> context, std::span<const std::uint8_t> bytes,
                      const Signature& signature) {
  initialise_sodium();
  std::vector<std::uint8_t> message;
  message.reserve(context.size() + bytes.size());
  message.insert(message.end(), context.begin(), context.end());
  message.insert(message.end(), bytes.begin(), bytes.end());
  // libsodium's verification refuses non-canonical scalars and small-order
  // points of the key and of R, and compares R exactly.
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.data()) == 0;
}

}  // namespace shell::update
