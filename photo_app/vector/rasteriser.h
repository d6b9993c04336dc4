#pragma once
// The drawing context the scene walk paints through: anti-aliased fills and
// strokes of paths with solid, gradient and image paints, layers with a blend
// mix, opacity and coverage mask, clip layers, and read-back into
// premultiplied 8-bit RGBA. Cairo provides it (cairo_rasteriser.h); a
// recording context serves tests of the walk (recording_rasteriser.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "photo_app/vector/document.h"
#include "photo_app/vector/geometry.h"

namespace photo_app::vector {

// Premultiplied 8-bit RGBA, rows top to bottom with no gaps.
struct Pixmap {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> rgba;
};
using PixmapRef = std::shared_ptr<const Pixmap>;

// Width × height coverage bytes, 0 hides and 255 shows.
struct Mask {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> coverage;
};
using MaskRef = std::shared_ptr<const Mask>;

inline MaskRef make_mask(uint16_t width, uint16_t height, std::vector<uint8_t> coverage) {
  return std::make_shared<const Mask>(Mask{width, height, std::move(coverage)});
}

enum class Extend : uint8_t { Pad = 0, Repeat = 1, Reflect = 2 };
enum class SamplingQuality : uint8_t { Low, Medium, High };

struct RasterStop {
  float offset = 0;
  Rgba colour;
  friend bool operator==(const RasterStop&, const RasterStop&) = default;
};

// Linear from start to end; radial from a circle of radius 0 at `focal` to
// the circle of `radius` around `start`.
struct RasterGradient {
  bool radial = false;
  Point start, end, focal;
  float radius = 0;
  std::vector<RasterStop> stops;
  Extend extend = Extend::Pad;
};

struct RasterImagePaint {
  PixmapRef image;
  Extend extend_x = Extend::Pad;
  Extend extend_y = Extend::Pad;
  SamplingQuality quality = SamplingQuality::Medium;
  float alpha = 1;
};

using RasterPaint = std::variant<Rgba, RasterGradient, RasterImagePaint>;

enum class LineJoin : uint8_t { Bevel, Miter, Round };
enum class LineCap : uint8_t { Butt, Square, Round };

struct StrokeParams {
  double width = 1;
  LineJoin join = LineJoin::Miter;
  double miter_limit = 4;
  LineCap start_cap = LineCap::Butt;
  LineCap end_cap = LineCap::Butt;
  std::vector<double> dash_pattern;  // empty: solid
  double dash_offset = 0;
  friend bool operator==(const StrokeParams&, const StrokeParams&) = default;
};

class Rasteriser {
 public:
  virtual ~Rasteriser() = default;

  virtual uint16_t width() const = 0;
  virtual uint16_t height() const = 0;

  // State that the next drawing operations use.
  virtual void set_transform(const Affine& t) = 0;
  virtual void set_paint(const RasterPaint& paint) = 0;
  // Maps paint space into the space of the path being drawn.
  virtual void set_paint_transform(const Affine& t) = 0;
  virtual void set_fill_rule(FillRule rule) = 0;
  virtual void set_blend(BlendMode mode) = 0;
  virtual void set_stroke(const StrokeParams& stroke) = 0;

  virtual void fill_path(const Path& path) = 0;
  virtual void stroke_path(const Path& path) = 0;
  virtual void fill_rect(const Rect& rect) = 0;

  // A layer composed onto what lies below when popped, with the blend mix,
  // opacity and (device-aligned) coverage mask.
  virtual void push_layer(BlendMode mode, float opacity, const MaskRef& mask) = 0;
  // A layer that keeps only what falls inside `path` under the current
  // transform and fill rule.
  virtual void push_clip(const Path& path) = 0;
  virtual void pop_layer() = 0;

  // Premultiplied RGBA of the whole canvas; open layers are not included.
  virtual Pixmap render() = 0;
};

// Makes the drawing context of a scene or of an offscreen sub-scene.
using RasteriserFactory = std::function<std::unique_ptr<Rasteriser>(uint16_t width, uint16_t height)>;

}  // namespace photo_app::vector
