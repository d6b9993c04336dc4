#pragma once
// The overlay painter on a QPainter: antialiased stroked paths and rounded
// quads in the canvas's HSLA colours.

#include "canvas/overlays.h"

class QPainter;

namespace canvas::view {

class QtOverlayPainter final : public OverlayPainter {
 public:
  explicit QtOverlayPainter(QPainter& painter);
  void stroke_polyline(std::span<const PointF> points, bool closed, Hsla colour, float width) override;
  void fill_quad(QuadF quad, float corner_radius, Hsla fill, float border_width, Hsla border) override;

 private:
  QPainter& painter_;
};

}  // namespace canvas::view
