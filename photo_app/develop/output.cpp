#include "photo_app/develop/output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

namespace {

// The output byte of a linear value in 0..1, as the curve gives it.
uint8_t encoded_byte(float v) { return to_u8(float(srgb_encode(v))); }

float float_from_bits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The 8-bit output without a power function per sample: the smallest linear
// value of each byte, found once by bisection over the ordered floats of 0..1,
// and the byte at the foot of each of 4096 buckets. A bucket rises by less
// than one byte, so each sample takes a step at most; the bytes are exactly
// those of encoding every sample.
struct Srgb8Steps {
  std::array<float, 257> first{};   // first[k]: the smallest value giving byte k; first[256] above 1
  std::array<uint8_t, 4097> foot{};  // the byte of b / 4096
};

const Srgb8Steps& srgb8_steps() {
  static const Srgb8Steps steps = [] {
    Srgb8Steps s;
    uint32_t one;
    const float one_f = 1.0f;
    std::memcpy(&one, &one_f, sizeof one);
    for (int k = 1; k < 256; ++k) {
      uint32_t lo = 0, hi = one;  // positive floats order as their bits
      while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (encoded_byte(float_from_bits(mid)) >= k)
          hi = mid;
        else
          lo = mid + 1;
      }
      s.first[k] = float_from_bits(lo);
    }
    s.first[256] = 2.0f;
    for (int b = 0; b <= 4096; ++b) s.foot[b] = encoded_byte(float(b) / 4096.0f);
    return s;
  }();
  return steps;
}

inline uint8_t srgb8(const Srgb8Steps& s, float v) {
  int k = s.foot[int(v * 4096.0f)];
  while (v >= s.first[k + 1]) ++k;
  return uint8_t(k);
}

}  // namespace

uint8_t encode_srgb8(float linear) {
  const float v = std::isnan(linear) ? 0.0f : std::min(std::max(linear, 0.0f), 1.0f);
  return srgb8(srgb8_steps(), v);
}

imaging::PixelImage quantize_output(const imaging::FloatImage& image, uint8_t color_space, bool sixteen_bit) {
  const size_t n = size_t(image.width) * image.height;
  const bool p3 = color_space == kOutputDisplayP3;
  // Linear values in the output space, clamped to 0..1 (NaN as 0).
  auto output_rgb = [p3](const float* in, float rgb[3]) {
    float r = in[0], g = in[1], b = in[2];
    if (p3) {
      float r2 = 0.822462f * r + 0.177538f * g;
      float g2 = 0.033194f * r + 0.966806f * g;
      float b2 = 0.017083f * r + 0.072397f * g + 0.91052f * b;
      r = r2, g = g2, b = b2;
    }
    rgb[0] = r, rgb[1] = g, rgb[2] = b;
    for (int c = 0; c < 3; ++c) rgb[c] = std::isnan(rgb[c]) ? 0.0f : std::min(std::max(rgb[c], 0.0f), 1.0f);
  };
  imaging::PixelImage out;
  out.width = image.width;
  out.height = image.height;
  out.has_alpha = false;
  out.model = imaging::ColorModel::Rgb;
  if (sixteen_bit) {
    std::vector<uint16_t> s(n * 3);
    parallel_rows(image.height, [&](size_t y) {
      const float* in = image.row(uint32_t(y));
      uint16_t* o = s.data() + y * image.width * 3;
      for (size_t x = 0; x < image.width; ++x) {
        float rgb[3];
        output_rgb(in + 3 * x, rgb);
        for (int c = 0; c < 3; ++c) o[3 * x + c] = to_u16(float(srgb_encode(rgb[c])));
      }
    });
    out.samples = std::move(s);
  } else {
    const Srgb8Steps& steps = srgb8_steps();
    std::vector<uint8_t> s(n * 3);
    parallel_rows(image.height, [&](size_t y) {
      const float* in = image.row(uint32_t(y));
      uint8_t* o = s.data() + y * image.width * 3;
      for (size_t x = 0; x < image.width; ++x) {
        float rgb[3];
        output_rgb(in + 3 * x, rgb);
        for (int c = 0; c < 3; ++c) o[3 * x + c] = srgb8(steps, rgb[c]);
      }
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
