#pragma once
// The byte masks that keep short texts of the program scrambled (the crash
// note's failing place, the update address, the models list): the top eight
// bits of each output of an xorshift64* generator. No allocation, no locks:
// usable in a signal handler and at compile time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace shell {

// Advances the generator once and returns the mask for the next byte.
constexpr std::uint8_t next_scramble_mask(std::uint64_t& state) {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return static_cast<std::uint8_t>((state * 0x2545F4914F6CDD1DULL) >> 56);
}

// A text built into the program in scrambled form: made at compile time
// from a string literal, so only the scrambled bytes are in the binary.
template <std::size_t N>
struct Scrambled {
  std::uint64_t seed;
  std::array<std::uint8_t, N - 1> bytes;

  std::string reveal() const {
    std::string text(bytes.size(), '\0');
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char>(bytes[i] ^ next_scramble_mask(state));
    return text;
  }
};

template <std::size_t N>
constexpr Scrambled<N> scramble(std::uint64_t seed, const char (&text)[N]) {
  Scrambled<N> out{seed, {}};
  std::uint64_t state = seed;
  for (std::size_t i = 0; i < out.bytes.size(); ++i)
    out.bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ next_scramble_mask(state));
  return out;
}

}  // namespace shell
