#pragma once
// Everything that leaves the pipeline is encoded: 8-bit sRGB RGBA for the
// screen and the mask models, 8- or 16-bit samples in the output space for
// files, and the histogram of the 8-bit pixels.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "photo_app/imaging/float_image.h"
#include "photo_app/imaging/image.h"

namespace photo_app::develop {

// Output colour spaces; any other value is treated as sRGB.
inline constexpr uint8_t kOutputSrgb = 0;
inline constexpr uint8_t kOutputDisplayP3 = 1;

// The order of a pixel's four bytes: red, green, blue, alpha, or blue, green,
// red, alpha as the UI framework takes them.
enum class PixelOrder : uint8_t { Rgba, Bgra };

// width × height × 4 bytes, rows from the top, alpha 255.
std::vector<uint8_t> linear_to_srgb8(const imaging::FloatImage& image, PixelOrder order = PixelOrder::Rgba);
// The same bytes written to out, which holds width × height × 4 of them:
// every byte is written, rows in parallel, so out may be fresh memory.
void linear_to_srgb8(const imaging::FloatImage& image, PixelOrder order, uint8_t* out);

// RGB samples (no alpha) of 8 or 16 bits, encoded with the sRGB curve in the
// chosen space.
imaging::PixelImage quantize_output(const imaging::FloatImage& image, uint8_t color_space, bool sixteen_bit);

// One linear value (clamped to 0..1, NaN as 0) as the 8-bit sRGB-curve byte
// quantize_output writes for it.
uint8_t encode_srgb8(float linear);

struct Histogram {
  std::array<uint32_t, 256> red{};
  std::array<uint32_t, 256> green{};
  std::array<uint32_t, 256> blue{};
  std::array<uint32_t, 256> luma{};
  uint32_t count = 0;
};

// Counts complete groups of four bytes in the given order; trailing bytes
// and alpha are ignored.
Histogram compute_histogram(std::span<const uint8_t> pixels, PixelOrder order = PixelOrder::Rgba);

// linear_to_srgb8 into out and compute_histogram of its bytes, the
// histogram's one pass taking the rows as the conversion finishes them.
Histogram linear_to_srgb8_with_histogram(const imaging::FloatImage& image, PixelOrder order, uint8_t* out);
// The same for an image nothing reads afterwards: its memory goes back to the
// system band by band as the conversion passes, and the image is left empty.
Histogram linear_to_srgb8_with_histogram(imaging::FloatImage&& image, PixelOrder order, uint8_t* out);

}  // namespace photo_app::develop
