#pragma once
// The plain values the photo canvas works in: points, sizes and rectangles of
// photo units or logical pixels, affine maps, tile keys and BGRA pictures.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "photo_app/imaging/float_image.h"

namespace canvas {

struct Point {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Window positions and element bounds are 32-bit, as pointer events give them.
struct PointF {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const PointF&, const PointF&) = default;
};

struct Size {
  double width = 1.0;
  double height = 1.0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The same rectangle with x0 <= x1 and y0 <= y1.
Rect ordered(Rect r);

// The bounds of the photo area in window pixels, from its last layout.
struct ElementBounds {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const ElementBounds&, const ElementBounds&) = default;
};

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

  Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // None when the map cannot be inverted: |det| < 1e-300 or det not finite.
  std::optional<Affine> inverse() const;
};

// R(t) p: the rotation with rows (cos t, -sin t) and (sin t, cos t).
inline Point rotate(double t, Point p) {
  const double c = std::cos(t), s = std::sin(t);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Pointer modifiers as the canvas reads them. `super` is the Super (Windows)
// key; Ctrl, Alt and Super each turn a scroll into a zoom.
struct Modifiers {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool super = false;
};

// A tile's identity: the view rotation it was rendered for (the bit pattern of
// the 64-bit float), its level and its column and row in that level's grid.
struct TileKey {
  uint64_t rotation_bits = 0;
  int32_t level = 0;
  int32_t column = 0;
  int32_t row = 0;
  friend bool operator==(const TileKey&, const TileKey&) = default;
};

struct TileKeyHash {
  std::size_t operator()(const TileKey& k) const noexcept {
    uint64_t h = k.rotation_bits * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(uint32_t(k.level)) << 40) ^ (uint64_t(uint32_t(k.column)) << 20) ^ uint64_t(uint32_t(k.row));
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return std::size_t(h);
  }
};

uint64_t rotation_bits(double rotation);
double rotation_from_bits(uint64_t bits);

// Columns x0..x1 and rows y0..y1 of one level, inclusive.
struct TileRange {
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  int64_t count() const { return (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1); }
  friend bool operator==(const TileRange&, const TileRange&) = default;
};

// Four bytes per pixel, rows from the top: three colour bytes, then alpha.
// The photo view's pictures and every tile keep the byte order B, G, R, A.
using PixelBytes = photo_app::imaging::PixelBytes;  // not zero-filled when sized

struct RgbaImage {
  PixelBytes pixels;
  uint32_t width = 0;
  uint32_t height = 0;
};

using SharedImage = std::shared_ptr<const RgbaImage>;

}  // namespace canvas
