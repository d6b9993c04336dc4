/*
 * Turns histogram counts, hues and pointer offsets into numbers and pixels ready for drawing. The
 * wheel's picture, its pointer mapping and its marker must agree on one convention: screen y grows
 * downward, so y is negated for hue to grow anticlockwise. Only the picture is kept between calls.
 */
#include "photo_app/editor/panels/plots.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "photo_app/develop/stages/tone_math.h"

namespace photo_app::editor::panels {

std::uint32_t histogram_peak(const develop::Histogram& h) {
  std::uint32_t peak = 1;
  for (const auto* channel : {&h.red, &h.green, &h.blue})
    peak = std::max(peak, *std::max_element(channel->begin() + 1, channel->end() - 1));
  return peak;
}

float histogram_bar(std::uint32_t count, std::uint32_t peak, float height) {
  // A count of 25 against a peak of 100 gives a share of 0.5, so a plot 106 pixels high gets a 50
  // pixel bar.
  const float share = std::min(std::sqrt(static_cast<float>(count) / static_cast<float>(std::max(peak, 1u))), 1.0f);
  return share * (height - 6.0f);
}

std::array<float, 3> pure_hue(float degrees) {
  return develop::saturated_hue_color(develop::degrees_to_sextant(degrees));
}

std::span<const std::uint8_t> wheel_image() {
  static const std::vector<std::uint8_t> image = [] {
    std::vector<std::uint8_t> bytes(std::size_t(kWheelSide) * kWheelSide * 4, 0);
    constexpr float kHalf = kWheelSide / 2.0f;
    for (int i = 0; i < kWheelSide; ++i) {
      for (int j = 0; j < kWheelSide; ++j) {
        const float x = j + 0.5f - kHalf, y = i + 0.5f - kHalf;
        const float r = std::sqrt(x * x + y * y) / kHalf;
        // Pixels outside the circle keep their zero bytes and so stay fully transparent.
        if (r > 1) continue;
        float hue = std::atan2(-y, x) * 180.0f / std::numbers::pi_v<float>;
        if (hue < 0) hue += 360.0f;
        const auto c = pure_hue(hue);
        std::uint8_t* px = &bytes[(std::size_t(i) * kWheelSide + j) * 4];
        for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>((0.55f + r * (c[k] - 0.55f)) * 255.0f);
        // (1 - r) * kHalf is the distance to the rim in pixels, so alpha fades over the last pixel
        // and smooths the edge.
        px[3] = static_cast<std::uint8_t>(std::clamp((1.0f - r) * kHalf, 0.0f, 1.0f) * 255.0f);
      }
    }
    return bytes;
  }();
  return image;
}

WheelPick wheel_pick(float dx, float dy, float width) {
  float hue = std::fmod(std::atan2(-dy, dx) * 57.29578f, 360.0f);
  if (hue < 0) hue += 360.0f;
  hue = std::round(hue);
  // The lower limit keeps a box of zero width from dividing by zero.
  const float half = std::max(width / 2.0f, 0.5f);
  const float saturation = std::round(std::min(std::hypot(dx, dy) / half, 1.0f) * 100.0f);
  return {hue, saturation};
}

std::array<float, 2> wheel_marker(float hue, float saturation) {
  const float a = hue * std::numbers::pi_v<float> / 180.0f, s = saturation / 100.0f;
  // Undoes the pointer mapping: hue 90 at saturation 100 lands at (0.5, 0), the top middle.
  return {0.5f + 0.5f * s * std::cos(a), 0.5f - 0.5f * s * std::sin(a)};
}

}  // namespace photo_app::editor::panels
