#pragma once
// Small scene builders shared by the vector tests.

#include <cmath>
#include <memory>
#include <vector>

#include "photo_app/vector/document.h"
#include "photo_app/vector/recording_rasteriser.h"
#include "photo_app/vector/renderer.h"

namespace photo_app::vector::testing {

inline Path square(double x, double y, double s) { return rect_path({x, y, x + s, y + s}); }

inline FillStyle solid_fill(Rgba c, float opacity = 1) { return FillStyle{c, opacity, true, BlendMode::Normal}; }

inline StrokeStyle solid_stroke(Rgba c, double width) {
  StrokeStyle s;
  s.paint = c;
  s.width = width;
  return s;
}

inline std::shared_ptr<VectorNode> node(NodeKind kind) {
  auto n = std::make_shared<VectorNode>();
  n->kind = std::move(kind);
  return n;
}

inline std::shared_ptr<VectorNode> path_node(Path path, std::vector<StyleEntry> styles, uint8_t fill_rule = 0) {
  return node(PathData{std::move(path), fill_rule, std::move(styles)});
}

inline std::shared_ptr<VectorNode> layer(std::vector<NodeRef> children) {
  LayerData l;
  l.children = std::move(children);
  return node(std::move(l));
}

inline std::shared_ptr<VectorNode> group(std::vector<NodeRef> children) {
  GroupData g;
  g.children = std::move(children);
  return node(std::move(g));
}

// The area enclosed by a path under the non-zero rule, by rasterising it on a
// fine grid of `cells` × `cells` over `box`.
double raster_area(const Path& path, const Rect& box, int cells = 400);

// Shoelace area of a flattened path, each subpath as its own polygon (signed
// by orientation, so holes that run the other way subtract).
double polygon_area(const Path& path, double tolerance = 1e-4);

struct Scene {
  std::shared_ptr<VectorDocument> doc = std::make_shared<VectorDocument>();
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  RenderOptions options;

  // Draws every layer on a recording context; returns the main renderer.
  VectorRenderer draw(uint16_t w = 100, uint16_t h = 100, Affine view = {}, Rgba render_fill = {0, 0, 0, 0}) {
    VectorRenderer r = new_renderer(doc, options, w, h, view, recording_factory(log, render_fill));
    for (const NodeRef& l : doc->layers) draw_node(r, *l, view, 0);
    return r;
  }

  std::vector<RecordedCall> calls(RecordedCall::Op op, int context = 0) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : *log)
      if (c.op == op && (context < 0 || c.context == context)) out.push_back(c);
    return out;
  }
};

}  // namespace photo_app::vector::testing
