#pragma once
// Fixtures of the whole-render tests and the benchmarks: a generated photo and
// the edits they render.

#include <cmath>
#include <cstdint>

#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace photo_app::develop::testing {

inline float hash_noise(uint32_t x, uint32_t y) {
  uint64_t h = (uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(y) * 0xC2B2AE3D27D4EB4Full);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return float(h >> 40) / float(1u << 24) - 0.5f;
}

// Hue and grey ramps, a chart of colour patches, a bright sky with a soft sun,
// fine lines and a little deterministic noise. Every pixel depends only on its
// relative position, so sizes look alike.
inline imaging::FloatImage generated_photo(uint32_t width, uint32_t height) {
  static const float kPatches[12][3] = {
      {0.17f, 0.08f, 0.05f}, {0.55f, 0.32f, 0.24f}, {0.12f, 0.19f, 0.34f}, {0.10f, 0.15f, 0.05f},
      {0.24f, 0.22f, 0.45f}, {0.13f, 0.52f, 0.40f}, {0.70f, 0.20f, 0.02f}, {0.07f, 0.10f, 0.40f},
      {0.55f, 0.08f, 0.10f}, {0.09f, 0.04f, 0.14f}, {0.35f, 0.50f, 0.04f}, {0.80f, 0.45f, 0.01f},
  };
  imaging::FloatImage img(width, height);
  for (uint32_t j = 0; j < height; ++j) {
    float* row = img.row(j);
    const float v = (j + 0.5f) / float(height);
    for (uint32_t i = 0; i < width; ++i) {
      const float u = (i + 0.5f) / float(width);
      float r, g, b;
      if (v < 0.35f) {
        // Sky: blue to pale towards the horizon, with a sun that clips.
        const float t = v / 0.35f;
        r = 0.10f + 0.55f * t;
        g = 0.22f + 0.50f * t;
        b = 0.60f + 0.30f * t;
        const float dx = (u - 0.75f) * float(width) / float(height), dy = v - 0.15f;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float sun = std::exp(-d * d / 0.004f) * 1.6f;
        r += sun, g += sun * 0.95f, b += sun * 0.8f;
      } else if (v < 0.5f) {
        // Hue sweep, saturated at the top of the band and paler below.
        const float h6 = u * 6.0f;
        const int sector = int(h6) % 6;
        const float f = h6 - std::floor(h6);
        float c[3];
        switch (sector) {
          case 0: c[0] = 1, c[1] = f, c[2] = 0; break;
          case 1: c[0] = 1 - f, c[1] = 1, c[2] = 0; break;
          case 2: c[0] = 0, c[1] = 1, c[2] = f; break;
          case 3: c[0] = 0, c[1] = 1 - f, c[2] = 1; break;
          case 4: c[0] = f, c[1] = 0, c[2] = 1; break;
          default: c[0] = 1, c[1] = 0, c[2] = 1 - f; break;
        }
        const float pale = (v - 0.35f) / 0.15f;
        r = (c[0] * (1 - pale) + 0.5f * pale) * 0.8f;
        g = (c[1] * (1 - pale) + 0.5f * pale) * 0.8f;
        b = (c[2] * (1 - pale) + 0.5f * pale) * 0.8f;
      } else if (v < 0.6f) {
        // Grey ramp from black to beyond white.
        r = g = b = u * u * 1.1f;
      } else {
        // Patch chart on a dark ground, with thin light lines every few patches.
        const int col = int(u * 6.0f), rowi = int((v - 0.6f) / 0.4f * 2.0f);
        const float pu = u * 6.0f - col, pv = (v - 0.6f) / 0.4f * 2.0f - rowi;
        if (pu > 0.08f && pu < 0.92f && pv > 0.08f && pv < 0.92f) {
          const float* p = kPatches[(rowi * 6 + col) % 12];
          r = p[0], g = p[1], b = p[2];
        } else {
          r = g = b = 0.03f;
        }
        if (std::fmod(u * 48.0f, 1.0f) < 0.07f) r = g = b = 0.9f;
      }
      const float n = hash_noise(uint32_t(u * 4096.0f), uint32_t(v * 4096.0f)) * 0.02f;
      row[3 * i] = std::max(r + n, 0.0f);
      row[3 * i + 1] = std::max(g + n, 0.0f);
      row[3 * i + 2] = std::max(b + n, 0.0f);
    }
  }
  return img;
}

// The edit a photographer makes most: exposure, contrast, highlights and
// shadows, a curve, vibrance and saturation, sharpening.
inline settings::Settings typical_edit() {
  settings::Settings s = settings::default_settings();
  s.exposure = 0.4f;
  s.contrast = 15;
  s.highlights = -35;
  s.shadows = 30;
  s.curve.rgb = {{0, 0}, {0.25f, 0.22f}, {0.75f, 0.8f}, {1, 1}};
  s.vibrance = 20;
  s.saturation = 8;
  s.detail.sharpen = 40;
  return s;
}

// Every stage of the pipeline switched on, with a mask and a spot.
inline settings::Settings every_stage_edit() {
  settings::Settings s = settings::default_settings();
  s.white_balance = settings::WhiteBalance::Custom;
  s.temperature = 15;
  s.tint = -5;
  s.exposure = 0.3f;
  s.contrast = 20;
  s.highlights = -40;
  s.shadows = 35;
  s.whites = 10;
  s.blacks = -10;
  s.texture = 20;
  s.clarity = 25;
  s.dehaze = 15;
  s.vibrance = 25;
  s.saturation = 10;
  s.curve.rgb = {{0, 0}, {0.25f, 0.2f}, {0.75f, 0.8f}, {1, 1}};
  s.hsl.hue[settings::Blues] = -10;
  s.grading.shadows = {220, 20, 0};
  s.calibration.red_hue = 10;
  s.detail.sharpen = 60;
  s.detail.noise = 20;
  s.detail.color_noise = 25;
  s.lens.remove_fringes = true;
  s.lens.purple = 5;
  s.lens.vignette = 20;
  s.lens.distortion = 10;
  s.transform.vertical = 10;
  s.crop = {0.05f, 0.05f, 0.95f, 0.9f, 2.0f};
  s.effects.vignette = -25;
  s.effects.grain = 30;
  settings::Mask mask;
  mask.area = settings::Area::Linear{0.2f, 0.0f, 0.2f, 0.6f};
  mask.adjust.exposure = -0.5f;
  mask.adjust.sharpness = -30;
  s.masks = {mask};
  settings::Spot spot;
  spot.x = 0.3f;
  spot.y = 0.7f;
  spot.radius = 0.03f;
  spot.source_x = 0.4f;
  spot.source_y = 0.7f;
  s.spots = {spot};
  return s;
}

}  // namespace photo_app::develop::testing
