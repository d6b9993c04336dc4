/*
 * Keeps the arguments of both draw calls in call order, so that a test can inspect them
 * afterwards.
 */
#pragma once
// An overlay painter that records what it is asked to draw.

#include <vector>

#include "canvas/overlays.h"

namespace canvas::testing {

struct RecordingPainter : OverlayPainter {
  struct Line {
    std::vector<PointF> points;
    bool closed;
    Hsla colour;
    float width;
  };
  struct Quad {
    QuadF quad;
    float radius;
    Hsla fill;
    float border_width;
    Hsla border;
  };
  std::vector<Line> lines;
  std::vector<Quad> quads;

  void stroke_polyline(std::span<const PointF> points, bool closed, Hsla colour, float width) override {
    // The span only borrows its points, so they are copied to outlive the call.
    lines.push_back({{points.begin(), points.end()}, closed, colour, width});
  }
  void fill_quad(QuadF quad, float radius, Hsla fill, float border_width, Hsla border) override {
    quads.push_back({quad, radius, fill, border_width, border});
  }
  std::size_t grips() const {
    std::size_t n = 0;
    // The border tells quads apart: wider than zero counts as a grip, exactly zero as a shade.
    for (const Quad& q : quads) n += q.border_width > 0 ? 1 : 0;
    return n;
  }
  std::vector<Quad> shades() const {
    std::vector<Quad> list;
    for (const Quad& q : quads)
      if (q.border_width == 0) list.push_back(q);
    return list;
  }
};

}  // namespace canvas::testing
