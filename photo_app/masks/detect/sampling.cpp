/*
 * Brings masks into packed bytes, changes their size and judges whether they show anything. The
 * resizing code places pixel centres at half positions and blends the four nearest pixels,
 * repeating the edge outside them. storage_mask goes through sample_mask, while resample_mask does
 * the same blend in double precision on whole rows.
 */
#include "photo_app/masks/detect/sampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace photo_app::masks::detect {
namespace {

// Clamped before the cast, because a double outside the byte range has no defined conversion.
// Halves round up, so 127.5 becomes 128.
std::uint8_t to_byte(double value) { return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0)); }

}  // namespace

float sample_mask(const ByteMask& mask, float u, float v) {
  if (mask.width == 0 || mask.height == 0) return 0.0f;
  // In a mask 4 wide, u = 0.5 gives x = 1.5, an equal blend of columns 1 and 2. The clamp holds u
  // = 0 and u = 1 on the outer columns.
  const float x = std::clamp(u * float(mask.width) - 0.5f, 0.0f, float(mask.width - 1));
  const float y = std::clamp(v * float(mask.height) - 0.5f, 0.0f, float(mask.height - 1));
  const std::uint32_t x0 = std::uint32_t(std::floor(x)), y0 = std::uint32_t(std::floor(y));
  const std::uint32_t x1 = std::min(x0 + 1, mask.width - 1), y1 = std::min(y0 + 1, mask.height - 1);
  const float fx = x - float(x0), fy = y - float(y0);
  auto p = [&](std::uint32_t col, std::uint32_t row) {
    return float(mask.bytes[std::size_t(row) * mask.width + col]) / 255.0f;
  };
  const float top = p(x0, y0) * (1 - fx) + p(x1, y0) * fx;
  const float bottom = p(x0, y1) * (1 - fx) + p(x1, y1) * fx;
  return top * (1 - fy) + bottom * fy;
}

std::optional<ByteMask> pixel_buffer_to_mask(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                                             std::size_t bytes_per_row, std::span<const std::uint8_t> bytes) {
  const bool eight = format == std::uint32_t(MaskPixelFormat::OneComponent8);
  const bool floats = format == std::uint32_t(MaskPixelFormat::OneComponent32Float);
  if (!eight && !floats) return std::nullopt;
  const std::size_t row_bytes = std::size_t(width) * (eight ? 1 : 4);
  if (bytes_per_row < row_bytes) return std::nullopt;
  // The last row may come without its padding: width 3, height 2 and a stride of 8 need 8 + 3 = 11
  // bytes, not 16.
  if (height > 0 && bytes.size() < bytes_per_row * (height - 1) + row_bytes) return std::nullopt;
  ByteMask mask{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes.data() + bytes_per_row * y;
    std::uint8_t* out = mask.bytes.data() + std::size_t(y) * width;
    if (eight) {
      // Row by row, so that the padding between source rows is left out of the packed mask.
      std::memcpy(out, row, width);
      continue;
    }
    for (std::uint32_t x = 0; x < width; ++x) {
      float value;
      // Copied bytewise because the row need not be aligned for a float.
      std::memcpy(&value, row + 4 * std::size_t(x), 4);
      // NaN fails both comparisons and becomes 0.
      const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
      out[x] = to_byte(double(clamped) * 255.0);
    }
  }
  return mask;
}

ByteMask resample_mask(const ByteMask& mask, std::uint32_t width, std::uint32_t height) {
  ByteMask out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height, 0)};
  // An empty source gives a mask of the asked size with no coverage.
  if (mask.width == 0 || mask.height == 0) return out;
  const double sx = double(mask.width) / width, sy = double(mask.height) / height;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Going from 2 rows to 4, y = 0 gives -0.25, clamped to 0, and y = 1 gives 0.25, a quarter of
    // row 1 blended into row 0.
    const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(mask.height - 1));
    const std::uint32_t y0 = std::uint32_t(fy), y1 = std::min(y0 + 1, mask.height - 1);
    const double ty = fy - y0;
    const std::uint8_t* r0 = mask.bytes.data() + std::size_t(y0) * mask.width;
    const std::uint8_t* r1 = mask.bytes.data() + std::size_t(y1) * mask.width;
    for (std::uint32_t x = 0; x < width; ++x) {
      const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(mask.width - 1));
      const std::uint32_t x0 = std::uint32_t(fx), x1 = std::min(x0 + 1, mask.width - 1);
      const double tx = fx - x0;
      const double top = (r0[x0] * (1 - tx) + r0[x1] * tx) / 255.0;
      const double bottom = (r1[x0] * (1 - tx) + r1[x1] * tx) / 255.0;
      out.bytes[std::size_t(y) * width + x] = to_byte((top * (1 - ty) + bottom * ty) * 255.0);
    }
  }
  return out;
}

ByteMask storage_mask(const ByteMask& mask) {
  // Brings the long side down to 512 and never enlarges: 2048 × 1536 has s = 4 and becomes 512 ×
  // 384, while 300 × 200 keeps its size.
  const float s = std::max(1.0f, float(std::max(mask.width, mask.height)) / 512.0f);
  // A very narrow mask would round to 0, so each side is held at 1 or more. An empty mask becomes
  // a single zero byte.
  const std::uint32_t w = std::max<std::uint32_t>(1, std::uint32_t(std::round(float(mask.width) / s)));
  const std::uint32_t h = std::max<std::uint32_t>(1, std::uint32_t(std::round(float(mask.height) / s)));
  ByteMask out{w, h, std::vector<std::uint8_t>(std::size_t(w) * h)};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const float v = sample_mask(mask, (float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
      out.bytes[std::size_t(y) * w + x] = to_byte(double(v) * 255.0);
    }
  return out;
}

bool recognition_found(const ByteMask& mask) {
  std::size_t lit = 0;
  for (std::uint8_t byte : mask.bytes) lit += byte >= 128;
  // At least one pixel in 400 must be half covered or more, 2,500 in a mask of 1000 × 1000. An
  // empty mask would pass as 0 >= 0, hence the second test.
  return lit * 400 >= mask.bytes.size() && !mask.bytes.empty();
}

bool model_found(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return false;
  std::uint64_t sum = 0;
  for (std::uint8_t byte : bytes) sum += byte;
  // Judges mean coverage, not lit pixels, so faint values count too: a mask filled with 1 averages
  // about 0.0039 and passes here, though recognition_found would refuse it.
  return double(sum) / (double(bytes.size()) * 255.0) >= 0.002;
}

}  // namespace photo_app::masks::detect
