#pragma once
// The separable Lanczos-3 resampler that derives every logo size up to 1024
// from the 1024 master, the light sharpening of the smallest sizes and the
// conversions between float, premultiplied and straight pixels.

#include <cstdint>
#include <span>
#include <vector>

namespace ui::logo {

// L(0) = 1, 0 from |u| >= 3, else 3 sin(pi u) sin(pi u / 3) / (pi u)^2.
float lanczos3(float u);

// The taps of each output position along one axis, as ranges into one list.
struct AxisTaps {
  struct Tap {
    std::uint32_t index;
    float weight;
  };
  std::vector<std::uint32_t> first;  // output i has taps [first[i], first[i + 1])
  std::vector<Tap> taps;
  std::uint32_t outputs() const { return first.empty() ? 0 : static_cast<std::uint32_t>(first.size() - 1); }
  std::span<const Tap> of(std::uint32_t i) const { return {taps.data() + first[i], taps.data() + first[i + 1]}; }
};

// Taps for `outputs` positions mapped from a source of `source_len` pixels by
// output = source * scale + offset. The kernel widens by 1 / scale when
// shrinking; weights are normalised over the whole kernel, so the parts that
// fall outside the source count as transparent. An output whose raw weights
// sum to almost nothing gets no taps.
AxisTaps axis_taps(std::uint32_t outputs, double scale, double offset, std::uint32_t source_len);

// RGBA float pixels of a source_w x source_h image resampled along rows with
// `x`, then along columns with `y`: y.outputs() rows of x.outputs() pixels.
std::vector<float> resample(std::span<const float> source, std::uint32_t source_w, std::uint32_t source_h,
                            const AxisTaps& x, const AxisTaps& y);

// 0.6 up to 20 px, 0.4 from 21 to 32 px, none above.
float sharpen_amount(std::uint32_t d);
// Unsharp mask over a d x d RGBA float image with a [0.25 0.5 0.25] blur
// along rows then columns, edges repeated; every channel, alpha too.
void sharpen(std::vector<float>& pixels, std::uint32_t d, float amount);

// Rounded half away from zero, clamped to 0..255, colour no more than alpha;
// a pixel past full alpha is scaled back whole, keeping its straight colour.
std::vector<std::uint8_t> to_premultiplied_bytes(std::span<const float> pixels);
// Premultiplied R, G, B, A bytes to straight B, G, R, A bytes: each colour of
// a translucent pixel is c / (a / 255) + 0.5, clamped and truncated.
std::vector<std::uint8_t> unpremultiply_to_bgra(std::span<const std::uint8_t> rgba);

}  // namespace ui::logo
