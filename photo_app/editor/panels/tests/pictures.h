#pragma once
// Generated pictures whose measurements are known: flat colours, horizons and
// upright lines at a given angle.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "photo_app/imaging/float_image.h"

namespace photo_app::editor::panels::testing {

// A picture of w × h whose every pixel is colour(x, y) (pixel centres).
inline imaging::FloatImage picture(std::uint32_t w, std::uint32_t h,
                                   const std::function<std::array<float, 3>(float, float)>& colour) {
  imaging::FloatImage image(w, h);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const auto c = colour(x + 0.5f, y + 0.5f);
      float* px = image.row(y) + 3 * x;
      px[0] = c[0], px[1] = c[1], px[2] = c[2];
    }
  return image;
}

inline imaging::FloatImage flat(std::uint32_t w, std::uint32_t h, std::array<float, 3> colour) {
  return picture(w, h, [=](float, float) { return colour; });
}

// Bright sky over dark ground, the horizon through the centre turned by
// `degrees` anticlockwise as seen (its right end higher), about a pixel soft.
inline imaging::FloatImage horizon(std::uint32_t w, std::uint32_t h, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f, c = std::cos(a), s = std::sin(a);
  return picture(w, h, [=](float x, float y) {
    const float below = (y - h / 2.0f) * c + (x - w / 2.0f) * s;  // distance under the horizon
    const float v = 0.05f + 0.3f * (1.0f - std::tanh(below));
    return std::array<float, 3>{v, v, v};
  });
}

// Soft upright stripes 40 pixels apart (a fence, a building's lines), their
// tops leaning `degrees` to the right.
inline imaging::FloatImage uprights(std::uint32_t w, std::uint32_t h, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f, c = std::cos(a), s = std::sin(a);
  return picture(w, h, [=](float x, float y) {
    const float across = (x - w / 2.0f) * c + (y - h / 2.0f) * s;
    const float v = 0.4f + 0.3f * std::tanh(4.0f * std::sin(across * std::numbers::pi_v<float> / 20.0f));
    return std::array<float, 3>{v, v, v};
  });
}

}  // namespace photo_app::editor::panels::testing
