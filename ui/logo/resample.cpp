#include "ui/logo/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace ui::logo {
namespace {

struct Pixel {
  float r, g, b, a;
};

// Four channels in one register: the resampler's inner loops are a
// multiply-add of whole pixels.
typedef float Lanes __attribute__((vector_size(16)));
static_assert(sizeof(Lanes) == sizeof(Pixel));

Lanes load(const Pixel& p) {
  Lanes v;
  std::memcpy(&v, &p, sizeof v);
  return v;
}
void store(Pixel& p, Lanes v) { std::memcpy(&p, &v, sizeof v); }

}  // namespace

float lanczos3(float u) {
  if (u == 0) return 1;
  if (std::abs(u) >= 3) return 0;
  // The kernel's zeros are exact at whole numbers; sin(pi n) in floating
  // point is not, and would leave taps of weight 1e-17 behind.
  if (u == std::trunc(u)) return 0;
  const double pu = std::numbers::pi * u;
  return static_cast<float>(3 * std::sin(pu) * std::sin(pu / 3) / (pu * pu));
}

AxisTaps axis_taps(std::uint32_t outputs, double scale, double offset, std::uint32_t source_len) {
  AxisTaps out;
  out.first.reserve(outputs + 1);
  out.first.push_back(0);
  const double k = std::max(1.0, 1.0 / scale);
  std::vector<AxisTaps::Tap> raw;
  for (std::uint32_t i = 0; i < outputs; ++i) {
    const double c = (i + 0.5 - offset) / scale;
    const auto lo = static_cast<std::int64_t>(std::floor(c - 3 * k));
    const auto hi = static_cast<std::int64_t>(std::ceil(c + 3 * k));
    raw.clear();
    double sum = 0;
    for (std::int64_t j = lo; j <= hi; ++j) {
      const float w = lanczos3(static_cast<float>((static_cast<double>(j) + 0.5 - c) / k));
      sum += w;
      if (w != 0 && j >= 0 && j < static_cast<std::int64_t>(source_len))
        raw.push_back({static_cast<std::uint32_t>(j), w});
    }
    if (std::abs(sum) >= 0x1p-23) {
      for (AxisTaps::Tap tap : raw) out.taps.push_back({tap.index, static_cast<float>(tap.weight / sum)});
    }
    out.first.push_back(static_cast<std::uint32_t>(out.taps.size()));
  }
  return out;
}

std::vector<float> resample(std::span<const float> source, std::uint32_t source_w, std::uint32_t source_h,
                            const AxisTaps& x, const AxisTaps& y) {
  const std::uint32_t out_w = x.outputs(), out_h = y.outputs();
  const auto* src = reinterpret_cast<const Pixel*>(source.data());
  // Only the rows the second pass reads need the first pass.
  std::uint32_t row_lo = source_h, row_hi = 0;
  for (const AxisTaps::Tap& tap : y.taps) {
    row_lo = std::min(row_lo, tap.index);
    row_hi = std::max(row_hi, tap.index + 1);
  }
  // Rows outside [row_lo, row_hi) are never read: no need to clear them.
  std::unique_ptr<Pixel[]> across(new Pixel[static_cast<std::size_t>(out_w) * source_h]);
  // Four rows at a time share each tap and keep four independent sums, each
  // added up in tap order as a row on its own would be.
  std::uint32_t row = row_lo;
  for (; row + 4 <= row_hi; row += 4) {
    const Pixel* in = src + static_cast<std::size_t>(row) * source_w;
    Pixel* out = across.get() + static_cast<std::size_t>(row) * out_w;
    for (std::uint32_t i = 0; i < out_w; ++i) {
      Lanes a0{0, 0, 0, 0}, a1{0, 0, 0, 0}, a2{0, 0, 0, 0}, a3{0, 0, 0, 0};
      for (const AxisTaps::Tap& tap : x.of(i)) {
        const Pixel* p = in + tap.index;
        a0 += load(p[0]) * tap.weight;
        a1 += load(p[source_w]) * tap.weight;
        a2 += load(p[2 * static_cast<std::size_t>(source_w)]) * tap.weight;
        a3 += load(p[3 * static_cast<std::size_t>(source_w)]) * tap.weight;
      }
      store(out[i], a0);
      store(out[i + out_w], a1);
      store(out[i + 2 * static_cast<std::size_t>(out_w)], a2);
      store(out[i + 3 * static_cast<std::size_t>(out_w)], a3);
    }
  }
  for (; row < row_hi; ++row) {
    const Pixel* in = src + static_cast<std::size_t>(row) * source_w;
    Pixel* out = across.get() + static_cast<std::size_t>(row) * out_w;
    for (std::uint32_t i = 0; i < out_w; ++i) {
      Lanes acc{0, 0, 0, 0};
      for (const AxisTaps::Tap& tap : x.of(i)) acc += load(in[tap.index]) * tap.weight;
      store(out[i], acc);
    }
  }
  std::vector<float> result(static_cast<std::size_t>(out_w) * out_h * 4, 0.0f);
  auto* res = reinterpret_cast<Pixel*>(result.data());
  for (std::uint32_t o = 0; o < out_h; ++o) {
    Pixel* out = res + static_cast<std::size_t>(o) * out_w;
    for (const AxisTaps::Tap& tap : y.of(o)) {
      const Pixel* in = across.get() + static_cast<std::size_t>(tap.index) * out_w;
      for (std::uint32_t i = 0; i < out_w; ++i) store(out[i], load(out[i]) + load(in[i]) * tap.weight);
    }
  }
  return result;
}

float sharpen_amount(std::uint32_t d) {
  if (d <= 20) return 0.6f;
  if (d <= 32) return 0.4f;
  return 0;
}

void sharpen(std::vector<float>& pixels, std::uint32_t d, float amount) {
  if (d == 0 || amount == 0) return;
  const std::size_t n = d;
  auto* px = reinterpret_cast<Pixel*>(pixels.data());
  std::vector<Pixel> rows(n * n), blurred(n * n);
  auto mix = [](const Pixel& a, const Pixel& b, const Pixel& c) {
    return Pixel{0.25f * a.r + 0.5f * b.r + 0.25f * c.r, 0.25f * a.g + 0.5f * b.g + 0.25f * c.g,
                 0.25f * a.b + 0.5f * b.b + 0.25f * c.b, 0.25f * a.a + 0.5f * b.a + 0.25f * c.a};
  };
  for (std::size_t y = 0; y < n; ++y)
    for (std::size_t x = 0; x < n; ++x) {
      const Pixel* row = px + y * n;
      rows[y * n + x] = mix(row[x == 0 ? 0 : x - 1], row[x], row[x + 1 == n ? x : x + 1]);
    }
  for (std::size_t y = 0; y < n; ++y)
    for (std::size_t x = 0; x < n; ++x)
      blurred[y * n + x] = mix(rows[(y == 0 ? 0 : y - 1) * n + x], rows[y * n + x], rows[(y + 1 == n ? y : y + 1) * n + x]);
  for (std::size_t i = 0; i < n * n; ++i) {
    Pixel& v = px[i];
    const Pixel& b = blurred[i];
    v = {v.r + (v.r - b.r) * amount, v.g + (v.g - b.g) * amount, v.b + (v.b - b.b) * amount,
         v.a + (v.a - b.a) * amount};
  }
}

std::vector<std::uint8_t> to_premultiplied_bytes(std::span<const float> pixels) {
  std::vector<std::uint8_t> out(pixels.size());
  // Half away from zero; below zero every value clamps to 0 anyway, so a
  // truncation of v + 0.5 serves (and needs no call into the maths library).
  auto byte = [](float v) {
    if (!(v > 0)) return std::uint8_t{0};
    return v >= 254.5f ? std::uint8_t{255} : static_cast<std::uint8_t>(static_cast<int>(v + 0.5f));
  };
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    // Ringing and sharpening overshoot past full alpha along every edge:
    // cutting only the alpha back would brighten those pixels' colour, so
    // the whole pixel is scaled back, keeping its straight colour.
    const float alpha = pixels[i + 3];
    const float scale = alpha > 255.0f ? 255.0f / alpha : 1.0f;
    const std::uint8_t a = byte(alpha * scale);
    out[i] = std::min(byte(pixels[i] * scale), a);
    out[i + 1] = std::min(byte(pixels[i + 1] * scale), a);
    out[i + 2] = std::min(byte(pixels[i + 2] * scale), a);
    out[i + 3] = a;
  }
  return out;
}

std::vector<std::uint8_t> unpremultiply_to_bgra(std::span<const std::uint8_t> rgba) {
  std::vector<std::uint8_t> out(rgba.size());
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const std::uint8_t a = rgba[i + 3];
    auto straight = [a](std::uint8_t c) -> std::uint8_t {
      if (a == 255) return c;
      if (a == 0) return 0;
      return static_cast<std::uint8_t>(std::clamp(c / (a / 255.0) + 0.5, 0.0, 255.0));
    };
    out[i] = straight(rgba[i + 2]);
    out[i + 1] = straight(rgba[i + 1]);
    out[i + 2] = straight(rgba[i]);
    out[i + 3] = a;
  }
  return out;
}

}  // namespace ui::logo
