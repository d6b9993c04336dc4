#pragma once
// SipHash with one compression round per block and three finalisation rounds
// (SipHash-1-3), the fast keyed 64-bit hash used to tell whether a text
// changed without keeping or comparing the text itself.

#include <cstdint>
#include <span>

namespace base {

struct SipKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
};

std::uint64_t siphash13(std::span<const std::uint8_t> bytes, SipKey key = {});

// The same over bytes fed in pieces: equal to siphash13 of their concatenation.
class SipHasher13 {
 public:
  explicit SipHasher13(SipKey key = {});
  void write(std::span<const std::uint8_t> bytes);
  void write_byte(std::uint8_t byte) { write(std::span<const std::uint8_t>(&byte, 1)); }
  std::uint64_t finish() const;

 private:
  void compress(std::uint64_t block);
  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;  // the bytes of an unfinished block, little-endian
  unsigned tail_size_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace base
