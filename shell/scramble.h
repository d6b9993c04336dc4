#pragma once
// The byte masks that keep short texts of the program scrambled (the crash
// note's failing place, the update address): the top eight bits of each
// output of an xorshift64* generator. No allocation, no locks: usable in a
// signal handler and at compile time.

#include <cstdint>

namespace shell {

// Advances the generator once and returns the mask for the next byte.
constexpr std::uint8_t next_scramble_mask(std::uint64_t& state) {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return static_cast<std::uint8_t>((state * 0x2545F4914F6CDD1DULL) >> 56);
}

}  // namespace shell
