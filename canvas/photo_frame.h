#pragma once
// The shown photo's frame as the overlays and pointer tools see it: the
// geometry of the last render (absent until one exists), its extent in photo
// units and the source image's full size.

#include <cstdint>

#include "canvas/types.h"
#include "photo_app/develop/geometry.h"

namespace canvas {

struct PhotoFrame {
  const photo_app::develop::Geometry* geometry = nullptr;  // null while no render exists
  double width = 1.0;   // W, the edited frame in photo units
  double height = 1.0;  // H
  bool uncropped = false;  // the render shows the whole straightened frame
  uint32_t full_width = 1;
  uint32_t full_height = 1;

  bool rendered() const { return geometry != nullptr; }
  // A point in fractions of the source image, in photo units; not finite
  // when it has no place in the frame.
  Point from_source(double fx, double fy) const;
  // A photo point in fractions of the source image; not finite when the
  // point has no source.
  Point to_source(Point p) const;
  // max(W, H) over the geometry's larger output side (rounded, at least 1):
  // full-size source pixels to photo units.
  double units_per_source_pixel() const;
};

}  // namespace canvas
