#pragma once
// The working image: linear-light RGB with the sRGB primaries (D65 white),
// three floats per pixel, rows top to bottom with no gaps. Nominally 0..1;
// develop stages may leave that range and only the output conversion clamps.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace photo_app::imaging {

struct FloatImage {
  std::vector<float> pixels;  // width * height * 3
  uint32_t width = 0;
  uint32_t height = 0;

  FloatImage() = default;
  FloatImage(uint32_t w, uint32_t h) : pixels(size_t(w) * h * 3, 0.0f), width(w), height(h) {}

  float* row(uint32_t y) { return pixels.data() + size_t(y) * width * 3; }
  const float* row(uint32_t y) const { return pixels.data() + size_t(y) * width * 3; }
  bool empty() const { return width == 0 || height == 0; }
};

}  // namespace photo_app::imaging
