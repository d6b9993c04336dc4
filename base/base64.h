#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding), read strictly: the text
// holds nothing but the alphabet and its padding, and no bits are left over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

std::string base64_encode(const uint8_t* data, std::size_t size);

// Decodes into `out` (replacing its content); false for any text that is not
// strict padded Base64.
bool base64_decode(std::string_view text, std::vector<uint8_t>& out);

}  // namespace base
