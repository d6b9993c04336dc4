#pragma once
// The colours of the map view in the light and dark appearance, and the
// opaque RGB the base map is drawn with.

#include <array>

namespace photo_app::map {

// Hue in degrees; saturation, lightness and alpha 0..1.
struct Hsla {
  float h = 0, s = 0, l = 0, a = 1;
};

struct Rgb {
  float r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The standard conversion, each channel clamped to 0..1; alpha is dropped.
Rgb hsl_to_rgb(Hsla c);

// The map's own roles; accent and text on accent come from the application
// palette.
struct MapColours {
  Hsla panel;    // bottom bar, pin outline, unselected pin text
  Hsla land;
  Hsla water;    // map-area background (with its alpha); sea and lakes in its RGB
  Hsla divider;  // the bar's top border
  Hsla lines;    // country boundaries
  Hsla inverse;  // unselected pin fill
  Hsla muted;    // the bar's label
};

const MapColours& map_colours(bool dark);

struct BaseMapColours {
  Rgb water, land, line;
};

// The opaque colours of the base map over `backdrop`, the colour the map
// area lies on: the sea and lakes are the water colour laid over it, as the
// area's own background is, so that the image and the area meet without a seam.
BaseMapColours base_map_colours(bool dark, Rgb backdrop);

}  // namespace photo_app::map
