/*
 * Times the check of a signed update offer at two depths: the Ed25519 signature alone, through
 * verify_signature and through OpenSSL, and the full judgement of an envelope. The benchmarks
 * share one fixture, which generates a key pair and signs a manifest when first asked for. Each
 * fetches it before its loop, so key generation and signing stay out of the timings.
 */
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/base64.h"
#include "shell/update/offer.h"
#include "shell/update/signature.h"

namespace {

using namespace shell::update;

constexpr std::string_view kContext = "orvek-photo update manifest v1";

// The constructor's order matters: the signature covers message, which needs the finished
// manifest, and the envelope needs both manifest and signature.
struct Fixture {
  PublicKey public_key{};
  std::array<std::uint8_t, 64> secret{};
  std::string manifest;
  std::string message;  // context + manifest
  Signature signature{};
  std::string envelope;
  UpdateSource source;

  Fixture() {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(public_key.data(), secret.data());
    const std::string sha(64, 'a');
    manifest =
        R"({"format": 1, "product": "orvek-photo", "version": "1.3.0", "notes": "Faster exports and a new map.",)"
        R"( "files": {"linux": {"url": "https://example.invalid/orvek-photo-1.3.0-linux.tar.zst", "sha256": ")" +
        sha +
        R"(", "size": 48213004}, "windows": {"url": "https://example.invalid/orvek-photo-1.3.0.msi",)"
        R"( "sha256": ")" +
        sha + R"(", "size": 51000000}}})";
    message = std::string(kContext) + manifest;
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secret.data());
    // Base64 keeps the manifest's own quotes from ending the outer JSON string. The signature is
    // over the raw manifest bytes, not over this encoding.
    envelope = R"({"manifest": ")" +
               base::base64_encode(reinterpret_cast<const std::uint8_t*>(manifest.data()), manifest.size()) +
               R"(", "key": "main", "signature": ")" + base::base64_encode(signature.data(), signature.size()) +
               R"("})";
    source.address = "https://example.invalid/update.json";
    // The name "main" has to match the envelope's "key" field.
    source.keys = {UpdateKey{"main", public_key}};
    source.signing_context = std::string(kContext);
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void BM_VerifySignature(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(verify_signature(f.public_key, bytes(kContext), bytes(f.manifest), f.signature));
}
BENCHMARK(BM_VerifySignature)->Unit(benchmark::kMicrosecond);

// The same message and signature through OpenSSL 3's Ed25519.
void BM_VerifySignatureOpenSsl(benchmark::State& state) {
  const Fixture& f = fixture();
  EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, f.public_key.data(), f.public_key.size());
  for (auto _ : state) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // The digest argument is null because Ed25519 does its own hashing. A new context each time
    // puts its allocation and setup inside the measurement.
    EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key);
    const int ok = EVP_DigestVerify(context, f.signature.data(), f.signature.size(),
                                    reinterpret_cast<const unsigned char*>(f.message.data()), f.message.size());
    EVP_MD_CTX_free(context);
    if (ok != 1) state.SkipWithError("OpenSSL refused the signature");
  }
  EVP_PKEY_free(key);
}
BENCHMARK(BM_VerifySignatureOpenSsl)->Unit(benchmark::kMicrosecond);

// Envelope, Base64, signature, manifest and asset rules, version comparison.
void BM_JudgeSignedEnvelope(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    // Version 1.2.1 is older than the manifest's 1.3.0, so an offer is expected.
    auto result = judge_update_information(f.envelope, f.source, "orvek-photo", Version{1, 2, 1});
    // Two layers are tested: the result itself, then whether it holds a value.
    if (!result || !result->has_value()) state.SkipWithError("the envelope was not accepted");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_JudgeSignedEnvelope)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
