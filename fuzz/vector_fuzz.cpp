// Paths, strokes and boolean modes read from the bytes and drawn on a small
// canvas: whatever the numbers, the outlines and the scene walk must finish in
// bounded time and memory and touch nothing out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "photo_app/vector/combine.h"
#include "photo_app/vector/renderer.h"
#include "photo_app/vector/stroke.h"

namespace {

using namespace photo_app::vector;

struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t byte() { return size ? (--size, *data++) : 0; }
  double number() {
    double v = 0;
    if (size >= 8) {
      std::memcpy(&v, data, 8);
      data += 8, size -= 8;
    }
    return v;
  }
};

Path read_path(Reader& in, size_t max_elements) {
  Path p;
  size_t n = in.byte() % (max_elements + 1);
  for (size_t i = 0; i < n; ++i) {
    PathElement el;
    el.kind = static_cast<ElementKind>(in.byte() % 5);
    for (int k = 0; k < el.point_count(); ++k) el.p[k] = {in.number(), in.number()};
    p.push_back(el);
  }
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  Path path = read_path(in, 24);
  StrokeStyle style;
  style.paint = Rgba{0, 0, 0, 1};
  style.width = in.number();
  style.miter_limit = in.number();
  style.cap = in.byte() % 3;
  style.join = in.byte() % 3;
  style.alignment = in.byte() % 3;
  for (int i = in.byte() % 4; i > 0; --i) style.dashes.push_back(in.number());
  style.dash_offset = in.number();
  if (in.byte() & 1) {
    style.width_profile.emplace();
    for (int i = in.byte() % 4; i > 0; --i) style.width_profile->push_back({in.number(), in.number()});
  }
  style.start_marker = {uint8_t(in.byte() % 7 == 6 ? kNoMarker : in.byte() % 6), in.number()};
  style.end_marker = {uint8_t(in.byte() % 7 == 6 ? kNoMarker : in.byte() % 6), in.number()};
  uint8_t rule = in.byte() & 1;
  Path outline = stroke_outline(path, rule, style);

  std::vector<FilledPath> inputs = {{path, rule}, {read_path(in, 24), uint8_t(in.byte() & 1)}, {outline, 0}};
  Path combined = combine_shapes(static_cast<CombineMode>(in.byte() % 4), inputs);

  auto doc = std::make_shared<VectorDocument>();
  Affine t{in.number(), in.number(), in.number(), in.number(), in.number(), in.number()};
  // The combination is filled and the read path stroked: an outline of
  // thousands of elements stroked again wider than its detail costs time
  // quadratic in its pieces, which says nothing new.
  auto filled = std::make_shared<VectorNode>();
  filled->transform = t;
  filled->kind = PathData{combined, rule, {FillStyle{Rgba{1, 0, 0, 1}, 1, true}}};
  auto stroked = std::make_shared<VectorNode>();
  stroked->transform = t;
  stroked->kind = PathData{path, rule, {style}};
  auto layer = std::make_shared<VectorNode>();
  layer->kind = LayerData{{filled, stroked}};
  doc->layers = {layer};
  VectorRenderer r = new_renderer(doc, {}, 32, 32, {});
  draw_node(r, *layer, {}, 0);
  Pixmap px = r.context->render();
  (void)px;
  return 0;
}
