#include "photo_app/develop/output.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/transfer_tables.h"

namespace photo_app::develop {

std::vector<uint8_t> linear_to_srgb8(const imaging::FloatImage& image) {
  // One interpolated table per call instead of a power function per sample.
  const TransferTables tables = build_transfer_tables();
  const auto& t = tables.encode;
  const size_t w = image.width;
  std::vector<uint8_t> out(w * image.height * 4, 255);
  parallel_rows(image.height, [&](size_t y) {
    const float* in = image.row(uint32_t(y));
    uint8_t* o = out.data() + y * w * 4;
    for (size_t x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        float s = in[3 * x + c];
        if (std::isnan(s)) {
          o[4 * x + c] = 0;
          continue;
        }
        float v = std::min(std::max(s, 0.0f), 1.0f) * 4096.0f;
        int i = std::min(int(v), 4095);
        float e = t[i] + (t[i + 1] - t[i]) * (v - float(i));
        o[4 * x + c] = to_u8(e);
      }
    }
  });
  return out;
}

imaging::PixelImage quantize_output(const imaging::FloatImage& image, uint8_t color_space, bool sixteen_bit) {
  const size_t n = size_t(image.width) * image.height;
  std::vector<float> encoded(n * 3);
  const bool p3 = color_space == kOutputDisplayP3;
  parallel_rows(image.height, [&](size_t y) {
    const float* in = image.row(uint32_t(y));
    float* o = encoded.data() + y * image.width * 3;
    for (size_t x = 0; x < image.width; ++x) {
      float r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
      if (p3) {
        float r2 = 0.822462f * r + 0.177538f * g;
        float g2 = 0.033194f * r + 0.966806f * g;
        float b2 = 0.017083f * r + 0.072397f * g + 0.91052f * b;
        r = r2, g = g2, b = b2;
      }
      const float rgb[3] = {r, g, b};
      for (int c = 0; c < 3; ++c) {
        float v = rgb[c];
        v = std::isnan(v) ? 0.0f : std::min(std::max(v, 0.0f), 1.0f);
        o[3 * x + c] = float(srgb_encode(v));
      }
    }
  });
  imaging::PixelImage out;
  out.width = image.width;
  out.height = image.height;
  out.has_alpha = false;
  out.model = imaging::ColorModel::Rgb;
  if (sixteen_bit) {
    std::vector<uint16_t> s(n * 3);
    parallel_rows(image.height, [&](size_t y) {
      size_t base = y * image.width * 3;
      for (size_t k = base; k < base + size_t(image.width) * 3; ++k) s[k] = to_u16(encoded[k]);
    });
    out.samples = std::move(s);
  } else {
    std::vector<uint8_t> s(n * 3);
    parallel_rows(image.height, [&](size_t y) {
      size_t base = y * image.width * 3;
      for (size_t k = base; k < base + size_t(image.width) * 3; ++k) s[k] = to_u8(encoded[k]);
    });
    out.samples = std::move(s);
  }
  return out;
}

Histogram compute_histogram(std::span<const uint8_t> rgba) {
  Histogram h;
  const size_t groups = rgba.size() / 4;
  for (size_t k = 0; k < groups; ++k) {
    const uint8_t r = rgba[4 * k], g = rgba[4 * k + 1], b = rgba[4 * k + 2];
    ++h.red[r];
    ++h.green[g];
    ++h.blue[b];
    ++h.luma[(54u * r + 183u * g + 19u * b) / 256u];
  }
  h.count = uint32_t(groups);
  return h;
}

}  // namespace photo_app::develop
