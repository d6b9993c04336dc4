#pragma once
// Formulas several develop stages share: the sRGB curve extended above 1, the
// log-luminance plane and stop gains of the local-contrast stages, and the
// six-sector hue model of the colour stages.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// Encoded value of a linear one: the exact curve above 1 (tables end at 1),
// else the table (which clamps at 0).
inline float encode_extended(const TransferTables& t, float v) {
  if (v > 1.0f) return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  return encode_srgb(t, v);
}

inline float decode_extended(const TransferTables& t, float v) {
  if (v > 1.0f) return std::pow((v + 0.055f) / 1.055f, 2.4f);
  return decode_srgb(t, v);
}

// l = log2(luminance + 1e-4) per pixel.
Plane log_luminance_plane(const imaging::FloatImage& image, PlanePool* pool = nullptr);
// The same for n pixels (3 n floats) into out.
void log_luminance_row(const float* pixels, float* out, size_t n);
// luminance of each of n pixels (3 n floats) into out.
void luminance_run(const float* pixels, size_t n, float* out);

// Multiplies each of n pixels by 2^clamp(gain, −3, 3) unless its gain is 0.
void apply_stop_gains(float* px, const float* gains, size_t n);

// Hue in sextants (0..6) of a colour with chroma d = max − min > 0: red max
// gives ((G − B)/d) mod 6, green max (B − R)/d + 2, else (R − G)/d + 4.
inline float hue_sextant(float r, float g, float b, float d) {
  if (r >= g && r >= b) {
    // |G − B| ≤ d here, so "mod 6" only has to lift negative values.
    float h = (g - b) / d;
    return h < 0.0f ? h + 6.0f : h;
  }
  if (g >= r && g >= b) return (b - r) / d + 2.0f;
  return (r - g) / d + 4.0f;
}

// The fully saturated colour of a hue given in sextants (0..6).
inline std::array<float, 3> saturated_hue_color(float h) {
  float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
  int sector = int(std::floor(h)) % 6;
  if (sector < 0) sector += 6;
  switch (sector) {
    case 0: return {1.0f, x, 0.0f};
    case 1: return {x, 1.0f, 0.0f};
    case 2: return {0.0f, 1.0f, x};
    case 3: return {0.0f, x, 1.0f};
    case 4: return {x, 0.0f, 1.0f};
    default: return {1.0f, 0.0f, x};
  }
}

// Degrees taken modulo 360 into 0..360, as sextants.
inline float degrees_to_sextant(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a / 60.0f;
}

// Turns the hue of a colour by `degrees`, keeping its chroma and luminance.
inline std::array<float, 3> rotate_hue(std::array<float, 3> c, float degrees) {
  float mx = std::max(c[0], std::max(c[1], c[2]));
  float mn = std::min(c[0], std::min(c[1], c[2]));
  float d = mx - mn;
  if (!(d > 1e-6f) || degrees == 0.0f) return c;
  float h = hue_sextant(c[0], c[1], c[2], d);
  auto q = saturated_hue_color(degrees_to_sextant(degrees + 60.0f * h));
  float yq = luminance(q[0], q[1], q[2]);
  float y = luminance(c[0], c[1], c[2]);
  return {(q[0] - yq) * d + y, (q[1] - yq) * d + y, (q[2] - yq) * d + y};
}

// Brings an over-bright pixel into range: white when its luminance is 1 or
// more, else pulled towards its luminance until the largest channel is 1.
inline void pull_into_range(float& r, float& g, float& b) {
  float m = std::max(r, std::max(g, b));
  if (!(m > 1.0f)) return;
  float y = luminance(r, g, b);
  if (y >= 1.0f) {
    r = g = b = 1.0f;
    return;
  }
  float f = (1.0f - y) / (m - y);
  r = y + (r - y) * f;
  g = y + (g - y) * f;
  b = y + (b - y) * f;
}

}  // namespace photo_app::develop
