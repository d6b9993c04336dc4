#pragma once
// The coverage text of a detected area: width × height bytes (row by row,
// 0 outside the mask up to 255 inside) as one LZ4 block without a size
// prefix, written in strict padded Base64.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace photo_app::masks {

inline constexpr uint32_t kMaxMaskSide = 1024;
inline constexpr std::size_t kMaxCoverageText = 2 * 1024 * 1024;

// Never fails.
std::string pack_mask(const std::vector<uint8_t>& coverage);
std::string pack_mask(const uint8_t* coverage, std::size_t size);

// Exactly width × height bytes, or a failure (sides outside 1..1024, a text
// over 2 MiB, text that is not strict Base64, or a block that does not
// decode to exactly width × height bytes).
base::Result<std::vector<uint8_t>> unpack_mask(uint32_t width, uint32_t height, std::string_view text);

// Whether unpack_mask would succeed.
bool mask_unpacks(uint32_t width, uint32_t height, std::string_view text);

// The packed form of one zero byte: a detected area that selects nothing.
const std::string& empty_mask_text();

}  // namespace photo_app::masks
