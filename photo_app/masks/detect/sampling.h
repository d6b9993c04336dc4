#pragma once
// Byte masks (0 outside … 255 inside, row by row) and their sampling: the
// bilinear sampler, the one-channel pixel buffers recognition answers with,
// the resampling to the working image's size and to the size a detected mask
// is stored at.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace photo_app::masks::detect {

struct ByteMask {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bytes;  // width × height
};

// Coverage 0..1 at (u, v), fractions of width and height; pixel centres lie
// at half-integer positions. 0 for an empty mask.
float sample_mask(const ByteMask& mask, float u, float v);

// The pixel formats of one-channel buffers: 8-bit ('L008') and 32-bit float
// ('L00f').
enum class MaskPixelFormat : std::uint32_t { OneComponent8 = 0x4C303038, OneComponent32Float = 0x4C303066 };

// A one-channel buffer as a byte mask: 8-bit rows copied, floats clamped to
// 0..1 and scaled to bytes (halves away from zero); none for another format,
// missing bytes or a stride too short for its rows.
std::optional<ByteMask> pixel_buffer_to_mask(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                                             std::size_t bytes_per_row, std::span<const std::uint8_t> bytes);

// Bilinear at pixel centres to width × height; a mask without pixels gives
// zeros.
ByteMask resample_mask(const ByteMask& mask, std::uint32_t width, std::uint32_t height);

// At most 512 on the long side, as a detected mask is stored.
ByteMask storage_mask(const ByteMask& mask);

// At least 1/400 of the pixels at 128 or more: the recognition found something.
bool recognition_found(const ByteMask& mask);

// Mean coverage at least 0.002: a model found something.
bool model_found(std::span<const std::uint8_t> bytes);

}  // namespace photo_app::masks::detect
