#pragma once
// SHA-256 digests as the update information and the model list write them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace shell::update {

using Sha256Digest = std::array<std::uint8_t, 32>;

// 64 lower-case hexadecimal digits, high half of each byte first.
std::string to_hex_sha256(const Sha256Digest& digest);

// Whether a text is such a digest: exactly 64 of 0-9 and a-f.
bool is_hex_sha256(std::string_view text);

}  // namespace shell::update
