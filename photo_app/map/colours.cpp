/*
 * Holds the light and night palettes in HSL and turns them into the RGB of the base map.
 * base_map_colours takes its palette from map_colours, lays the water over the backdrop by its
 * alpha, and converts land and lines without theirs.
 */
#include "photo_app/map/colours.h"

#include <algorithm>
#include <cmath>

namespace photo_app::map {

Rgb hsl_to_rgb(Hsla c) {
  // The second fmod brings negative hues into range: −30 becomes 330, which is 5.5 in sixths of
  // the circle.
  const float h = std::fmod(std::fmod(c.h, 360.0f) + 360.0f, 360.0f) / 60.0f;
  const float s = std::clamp(c.s, 0.0f, 1.0f), l = std::clamp(c.l, 0.0f, 1.0f);
  const float chroma = (1 - std::fabs(2 * l - 1)) * s;
  const float x = chroma * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  // Hue 90 at full saturation and lightness 0.5 has h = 1.5, chroma 1 and x 0.5, so case 1 gives
  // (0.5, 1, 0).
  switch (static_cast<int>(h)) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
  }
  const float m = l - chroma / 2;
  auto channel = [m](float v) { return std::clamp(v + m, 0.0f, 1.0f); };
  return {channel(r), channel(g), channel(b)};
}

const MapColours& map_colours(bool dark) {
  // Values follow the field order of MapColours, so reordering its fields would swap roles without
  // an error.
  static const MapColours light{
      {240, 0.143f, 0.986f, 1}, {0, 0, 1, 1},           {0, 0, 0, 0.051f},          {240, 0.059f, 0.90f, 1},
      {240, 0.037f, 0.573f, 1}, {240, 0.059f, 0.10f, 1}, {240, 0.052f, 0.339f, 1},
  };
  static const MapColours night{
      {240, 0.053f, 0.112f, 1}, {240, 0.045f, 0.173f, 1}, {0, 0, 0, 0.278f},          {240, 0.051f, 0.19f, 1},
      {240, 0.033f, 0.471f, 1}, {240, 0.048f, 0.959f, 1}, {240, 0.056f, 0.722f, 1},
  };
  return dark ? night : light;
}

BaseMapColours base_map_colours(bool dark, Rgb backdrop) {
  const MapColours& c = map_colours(dark);
  const Rgb water = hsl_to_rgb(c.water);
  const float a = std::clamp(c.water.a, 0.0f, 1.0f);
  // Light water is black at alpha 0.051: over a white backdrop each channel becomes 0.949.
  auto over = [a](float top, float below) { return top * a + below * (1 - a); };
  return {{over(water.r, backdrop.r), over(water.g, backdrop.g), over(water.b, backdrop.b)},
          hsl_to_rgb(c.land),
          hsl_to_rgb(c.lines)};
}

}  // namespace photo_app::map
