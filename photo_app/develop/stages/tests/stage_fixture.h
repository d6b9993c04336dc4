/*
 * Builds float images from one colour or from a function of position, reads single pixels back,
 * and converts single values between linear and encoded sRGB.
 */
#pragma once
// Small synthetic images and the render's transfer tables for stage tests.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop::testing {

// Built once, on the first call, then shared by reference.
inline const TransferTables& tables() {
  static const TransferTables t = build_transfer_tables();
  return t;
}

inline imaging::FloatImage uniform_image(uint32_t w, uint32_t h, std::array<float, 3> c) {
  imaging::FloatImage img(w, h);
  // Samples are interleaved, three to a pixel, so sample 7 is channel 1 of pixel 2.
  for (size_t k = 0; k < img.pixels.size(); ++k) img.pixels[k] = c[k % 3];
  return img;
}

// fn(i, j) gives the colour of pixel (i, j).
inline imaging::FloatImage image_of(uint32_t w, uint32_t h,
                                    const std::function<std::array<float, 3>(uint32_t, uint32_t)>& fn) {
  imaging::FloatImage img(w, h);
  for (uint32_t j = 0; j < h; ++j)
    for (uint32_t i = 0; i < w; ++i) {
      auto c = fn(i, j);
      float* p = img.row(j) + 3 * i;
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
  return img;
}

// Indices are not checked here; keep i and j inside the image.
inline std::array<float, 3> pixel(const imaging::FloatImage& img, uint32_t i, uint32_t j) {
  const float* p = img.row(j) + 3 * i;
  return {p[0], p[1], p[2]};
}

// These go through the double formulas, not tables(), so expected values do not depend on the
// tables under test.
inline float encoded(float linear) { return float(srgb_encode(double(linear))); }
inline float decoded(float enc) { return float(srgb_decode(double(enc))); }

}  // namespace photo_app::develop::testing
