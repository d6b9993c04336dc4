/*
 * Removes or adds haze in passes over the whole image. The first pass encodes the pixels in place
 * and records each one's darkest channel; the blurred result serves as a haze map. The haziest
 * part of that map selects the pixels whose mean becomes the airlight, and the last pass corrects
 * the colours and decodes them. Between the first and last pass the image holds encoded values, so
 * the order is fixed.
 */
#include "photo_app/develop/stages/dehaze.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"

namespace photo_app::develop {
namespace {

// Total order of floats (NaNs sort to the ends, −0 before +0).
int32_t total_order_key(float v) {
  // For negative values the mask flips the bits below the sign, so larger magnitudes sort lower. A
  // plain float comparison would break std::sort's ordering rules on NaN.
  int32_t bits = std::bit_cast<int32_t>(v);
  return bits ^ int32_t(uint32_t(bits >> 31) >> 1);
}

float haze_threshold(const Plane& blurred) {
  size_t n = blurred.size();
  // Sorting a subset bounds the cost: 1,000,000 values give step 50 and 20,000 samples, and index
  // 19,900 is the threshold. The plane must not be empty.
  size_t step = std::max<size_t>(1, n / 20000);
  std::vector<float> sample;
  sample.reserve(n / step + 1);
  for (size_t i = 0; i < n; i += step) sample.push_back(blurred[i]);
  std::sort(sample.begin(), sample.end(),
            [](float a, float b) { return total_order_key(a) < total_order_key(b); });
  size_t count = sample.size();
  return sample[size_t(std::floor(double(count) * 0.995)) % count];
}

}  // namespace

void apply_dehaze(imaging::FloatImage& image, float amount, double diagonal, const TransferTables& tables) {
  const uint32_t w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  Plane dark(size_t(w) * h);
  parallel_rows(h, [&](size_t y) {
    float* p = image.row(uint32_t(y));
    float* d = dark.data() + y * w;
    for (uint32_t i = 0; i < w; ++i, p += 3) {
      p[0] = encode_srgb(tables, p[0]);
      p[1] = encode_srgb(tables, p[1]);
      p[2] = encode_srgb(tables, p[2]);
      d[i] = std::fmin(std::fmin(p[0], p[1]), p[2]);
    }
  });

  Plane blurred = gaussian_blur(dark, w, h, float(std::max(0.01 * diagonal, 1.0)));
  // Drops the unblurred plane, which is no longer needed, before the remaining passes.
  dark = Plane();
  const float threshold = haze_threshold(blurred);

  // Per-row sums added in row order: the same airlight whatever the thread count.
  std::vector<std::array<double, 4>> rows(h);
  parallel_rows(h, [&](size_t y) {
    const float* p = image.row(uint32_t(y));
    const float* b = blurred.data() + y * w;
    std::array<double, 4> acc{0, 0, 0, 0};
    for (uint32_t i = 0; i < w; ++i, p += 3) {
      // The negation also skips NaN. If no pixel qualifies, the divisor of 1 and the lower clamp
      // below give an airlight of 0.05.
      if (!(b[i] >= threshold)) continue;
      acc[0] += p[0];
      acc[1] += p[1];
      acc[2] += p[2];
      acc[3] += 1.0;
    }
    rows[y] = acc;
  });
  double sum[3] = {0, 0, 0};
  double count = 0;
  for (const auto& r : rows) {
    sum[0] += r[0];
    sum[1] += r[1];
    sum[2] += r[2];
    count += r[3];
  }
  float air[3];
  for (int c = 0; c < 3; ++c)
    air[c] = std::clamp(float(sum[c] / std::max(count, 1.0)), 0.05f, 1.0f);
  const float air_y = std::max(luminance(air[0], air[1], air[2]), 0.05f);

  const float s = amount / 100.0f;
  parallel_rows(h, [&](size_t y) {
    float* p = image.row(uint32_t(y));
    const float* b = blurred.data() + y * w;
    for (uint32_t i = 0; i < w; ++i, p += 3) {
      if (s > 0.0f) {
        // Where the map equals air_y this would be 0.05; the floor of 0.12 limits the contrast
        // gain to about 8.3.
        float t = std::max(1.0f - 0.95f * b[i] / air_y, 0.12f);
        for (int c = 0; c < 3; ++c) p[c] = p[c] + s * ((p[c] - air[c]) / t + air[c] - p[c]);
      } else {
        // Here s is zero or negative: −100 moves a channel 60 % of the way to the neutral airlight
        // level.
        for (int c = 0; c < 3; ++c) p[c] = p[c] + (air_y - p[c]) * (-s) * 0.6f;
      }
      for (int c = 0; c < 3; ++c) p[c] = decode_srgb(tables, p[c]);
    }
  });
}

}  // namespace photo_app::develop
