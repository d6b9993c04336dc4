#pragma once
// The numbers behind the develop panel's drawings, without a window: the
// histogram's peak and bar heights, the colour-grading wheel's picture, its
// pointer mapping and marker, and the pure colour of a hue.

#include <array>
#include <cstdint>
#include <span>

#include "photo_app/develop/output.h"

namespace photo_app::editor::panels {

// The tallest count of bins 1 to 254 over red, green and blue (the end bins
// hold clipped pixels), at least 1.
std::uint32_t histogram_peak(const develop::Histogram& histogram);
// How high a bin reaches in a plot of `height` pixels: a square-root scale
// whose peak stops 6 pixels below the top; counts above the peak are cut there.
float histogram_bar(std::uint32_t count, std::uint32_t peak, float height);

// Red, green and blue of a hue at full saturation and value.
std::array<float, 3> pure_hue(float degrees);

// The grading wheel: 128 × 128 RGBA bytes (straight alpha), hue around the
// centre (0 at the right, growing anticlockwise), grey 0.55 at the centre and
// the pure hue at the rim; made once for the process.
inline constexpr int kWheelSide = 128;
std::span<const std::uint8_t> wheel_image();

struct WheelPick {
  float hue = 0;         // whole degrees, 0..359
  float saturation = 0;  // whole numbers, 0..100
};
// The colour under a pointer at (dx, dy) from the wheel's centre in a box of
// the given width: the direction's hue and the distance as saturation.
WheelPick wheel_pick(float dx, float dy, float width);
// Where a colour's marker sits, as fractions of the wheel's box.
std::array<float, 2> wheel_marker(float hue, float saturation);

}  // namespace photo_app::editor::panels
