/*
 * Computes a keyed 64-bit hash of bytes that may arrive in pieces. Writing gathers them into
 * little-endian 8-byte blocks, each mixed into four state words; finishing mixes in the leftover
 * bytes and the length, then folds the state into one value. Up to seven bytes wait in the tail
 * between writes, so where the input is cut does not matter.
 */
#include "base/siphash.h"

#include <bit>

namespace base {
namespace {

// Holds references, so a round changes the hasher's own words in compress but only local copies in
// finish.
struct State {
  std::uint64_t& v0;
  std::uint64_t& v1;
  std::uint64_t& v2;
  std::uint64_t& v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
};

}  // namespace

SipHasher13::SipHasher13(SipKey key)
    : v0_(key.k0 ^ 0x736f6d6570736575ULL),
      v1_(key.k1 ^ 0x646f72616e646f6dULL),
      v2_(key.k0 ^ 0x6c7967656e657261ULL),
      v3_(key.k1 ^ 0x7465646279746573ULL) {}

void SipHasher13::compress(std::uint64_t block) {
  State s{v0_, v1_, v2_, v3_};
  v3_ ^= block;
  s.round();
  v0_ ^= block;
}

void SipHasher13::write(std::span<const std::uint8_t> bytes) {
  length_ += bytes.size();
  std::size_t i = 0;
  // Fill the pending block first, then whole blocks straight from the input.
  while (i < bytes.size() && tail_size_ != 0) {
    // With three bytes pending, the next one lands in bits 24 to 31.
    tail_ |= std::uint64_t(bytes[i++]) << (8 * tail_size_);
    if (++tail_size_ == 8) {
      compress(tail_);
      tail_ = 0;
      tail_size_ = 0;
    }
  }
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t block = 0;
    for (unsigned b = 0; b < 8; ++b) block |= std::uint64_t(bytes[i + b]) << (8 * b);
    compress(block);
  }
  for (; i < bytes.size(); ++i) tail_ |= std::uint64_t(bytes[i]) << (8 * tail_size_++);
}

std::uint64_t SipHasher13::finish() const {
  std::uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
  State s{v0, v1, v2, v3};
  // The tail holds at most seven bytes, which leaves the top byte for the length modulo 256: 300
  // bytes put 44 there.
  const std::uint64_t last = tail_ | (length_ << 56);
  v3 ^= last;
  s.round();
  v0 ^= last;
  v2 ^= 0xff;
  s.round();
  s.round();
  s.round();
  return v0 ^ v1 ^ v2 ^ v3;
}

std::uint64_t siphash13(std::span<const std::uint8_t> bytes, SipKey key) {
  SipHasher13 hasher(key);
  hasher.write(bytes);
  return hasher.finish();
}

}  // namespace base
