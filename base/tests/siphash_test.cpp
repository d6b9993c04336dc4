// SipHash-1-3 against OpenSSL's SipHash run with one compression and three
// finalisation rounds, over every length across a few blocks, whole and fed
// in pieces.
#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>
#include <vector>

#include "base/siphash.h"

namespace base {
namespace {

// The reference value: OpenSSL's MAC gives eight bytes, read back as a little-endian number so
// that it compares directly with siphash13.
std::uint64_t openssl_siphash13(const std::vector<std::uint8_t>& bytes, SipKey key) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  unsigned char raw_key[16];
  for (int i = 0; i < 8; ++i) {
    // OpenSSL takes the key as bytes, k0 before k1 and the lowest byte first. The second key of
    // the test below becomes the bytes 0 to 15 in order.
    raw_key[i] = static_cast<unsigned char>(key.k0 >> (8 * i));
    raw_key[8 + i] = static_cast<unsigned char>(key.k1 >> (8 * i));
  }
  // The size has to be asked for, as SipHash also has a 16-byte form. The parameters point at
  // these variables, which must live until the init call.
  std::size_t size = 8;
  unsigned int c_rounds = 1, d_rounds = 3;
  OSSL_PARAM params[] = {OSSL_PARAM_size_t(OSSL_MAC_PARAM_SIZE, &size), OSSL_PARAM_uint("c-rounds", &c_rounds),
                         OSSL_PARAM_uint("d-rounds", &d_rounds), OSSL_PARAM_END};
  EXPECT_EQ(EVP_MAC_init(ctx, raw_key, sizeof raw_key, params), 1);
  EVP_MAC_update(ctx, bytes.data(), bytes.size());
  unsigned char out[16];
  std::size_t length = 0;
  EVP_MAC_final(ctx, out, &length, sizeof out);
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  EXPECT_EQ(length, 8u);
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= std::uint64_t(out[i]) << (8 * i);
  return value;
}

TEST(SipHash13, MatchesOpenSslAtEveryLength) {
  for (const SipKey key : {SipKey{}, SipKey{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL}}) {
    std::vector<std::uint8_t> bytes;
    // Covers empty input, up to five whole blocks and each tail size from zero to seven. The byte
    // is added after the comparison, so length matches the vector's size.
    for (int length = 0; length <= 40; ++length) {
      EXPECT_EQ(siphash13(bytes, key), openssl_siphash13(bytes, key)) << length;
      bytes.push_back(static_cast<std::uint8_t>(length * 37 + 11));
    }
  }
}

TEST(SipHash13, PiecesGiveTheHashOfTheWhole) {
  std::vector<std::uint8_t> bytes(29);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
  // Cuts at 0 and 29 leave one piece empty. A cut at 3 makes the second write fill the pending
  // block with five bytes before it takes whole blocks.
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    SipHasher13 hasher;
    hasher.write(std::span(bytes).first(cut));
    hasher.write(std::span(bytes).subspan(cut));
    EXPECT_EQ(hasher.finish(), siphash13(bytes)) << cut;
  }
  SipHasher13 bytewise;
  // Single bytes all pass through the tail, so no block is read straight from the input here.
  for (std::uint8_t b : bytes) bytewise.write_byte(b);
  EXPECT_EQ(bytewise.finish(), siphash13(bytes));
}

}  // namespace
}  // namespace base
