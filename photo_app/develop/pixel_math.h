#pragma once
// Small pixel formulas every develop stage shares.

#include <cmath>
#include <cstdint>

namespace photo_app::develop {

// Linear-light luminance of sRGB primaries.
inline float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

// S(x) = x²(3 − 2x); callers clamp x to 0..1 where the formula needs it.
inline float smooth_step(float x) { return x * x * (3.0f - 2.0f * x); }
inline double smooth_step(double x) { return x * x * (3.0 - 2.0 * x); }

inline float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// Rounds halves away from zero (std::round's rule, named for readers).
inline double round_half_away(double x) { return std::round(x); }
inline float round_half_away(float x) { return std::round(x); }

// The sRGB transfer curve and its inverse, evaluated exactly.
inline double srgb_encode(double x) {
  return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}
inline double srgb_decode(double x) {
  return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

// A 0..1 value to an n-bit integer: add 0.5, clamp, keep the integer part.
inline uint8_t to_u8(float v) {
  float s = v * 255.0f + 0.5f;
  if (!(s > 0.0f)) return 0;  // NaN lands here too
  return s >= 255.0f ? 255 : uint8_t(s);
}
inline uint16_t to_u16(float v) {
  float s = v * 65535.0f + 0.5f;
  if (!(s > 0.0f)) return 0;
  return s >= 65535.0f ? 65535 : uint16_t(s);
}

}  // namespace photo_app::develop
