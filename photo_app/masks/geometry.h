#pragma once
// Mask areas in pixel geometry: an Area's resolution-free units (fractions of
// the image, brush strokes, a packed bitmap) resolved for one image size, so
// the renderer can evaluate coverage per pixel without re-reading the record.

#include <cstdint>
#include <variant>
#include <vector>

#include "photo_app/masks/area.h"

namespace photo_app::masks {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

struct ResolvedLinear {
  Vec2 origin;
  Vec2 direction;
  double length_sq = 1e-9;  // never below 1e-9, so degenerate gradients divide safely
};

struct ResolvedRadial {
  Vec2 centre;
  Vec2 radii{1e-6, 1e-6};
  double feather = 0.0;  // fraction 0..1
};

struct ResolvedBrush {
  std::vector<float> grid;  // coverage 0..1, row by row
  uint32_t grid_width = 1;
  uint32_t grid_height = 1;
  double scale = 1.0;  // grid cells per image pixel
};

struct ResolvedDetected {
  std::vector<uint8_t> coverage;  // row by row
  uint32_t mask_width = 1;
  uint32_t mask_height = 1;
  Vec2 scale;  // bitmap cells per image pixel on each axis
};

using ResolvedArea = std::variant<ResolvedLinear, ResolvedRadial, ResolvedBrush, ResolvedDetected>;

// Resolves an area for an image of width × height pixels. Never fails: a
// detected mask that cannot be unpacked selects nothing.
ResolvedArea resolve_area(const Area& area, double width, double height);

// The brush coverage grid of a list of strokes for an image of width × height.
ResolvedBrush rasterize_strokes(const std::vector<Stroke>& strokes, double width, double height);

}  // namespace photo_app::masks
