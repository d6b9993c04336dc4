/*
 * Draws the land, lakes and boundaries that meet a view rectangle into a BGRA image. The paths are
 * gathered into a vector document, one node per kind, and stay in map units; a single transform
 * takes them to device pixels. The renderer first covers the image with the water colour, then
 * draws the layers, and the resulting premultiplied pixels are converted in place. Unusable sizes
 * give no image.
 */
#include "photo_app/map/render.h"

#include <cmath>

#include "photo_app/vector/renderer.h"

namespace photo_app::map {

using namespace photo_app::vector;

namespace {

Rgba opaque(Rgb c) { return {c.r, c.g, c.b, 1}; }

VectorNode path_node(VectorDocument& document, Path path, StyleEntry style) {
  VectorNode node;
  // Ids come from the document's own counter, so a node must be made with the document it will be
  // added to.
  node.id = document.next_id++;
  node.kind = PathData{std::move(path), 0, {std::move(style)}};
  return node;
}

// Compares boxes only, with 1e-6 map units of slack so that a path touching the edge is kept. A
// path may pass this test without entering the view, and one without a box is left out.
bool meets(const Path& path, const Rect& view) {
  const auto box = control_bounds(path);
  return box && box->y0 - 1e-6 <= view.y1 && box->x0 - 1e-6 <= view.x1 && box->x1 + 1e-6 >= view.x0 &&
         box->y1 + 1e-6 >= view.y0;
}

Path joined_paths(const Rect& view, std::span<const Path> paths) {
  Path joined;
  for (const Path& path : paths)
    if (meets(path, view)) joined.insert(joined.end(), path.begin(), path.end());
  return joined;
}

}  // namespace

VectorDocument default_document() {
  VectorDocument document;
  document.pages = {Page{"1", 612, 792}};
  auto layer = std::make_shared<VectorNode>();
  layer->name = "Layer 1";
  layer->id = 1;
  layer->kind = LayerData{};
  document.layers = {layer};
  // The layer already has id 1.
  document.next_id = 2;
  return document;
}

void add_node(VectorDocument& document, VectorNode node) {
  if (document.layers.empty()) {
    auto layer = std::make_shared<VectorNode>();
    layer->name = "Layer 1";
    layer->id = document.next_id++;
    layer->kind = LayerData{};
    document.layers.push_back(layer);
  }
  // A reference into the document, so the assignment at the end replaces the layer there, while
  // anyone else holding the old layer still sees it unchanged.
  NodeRef& first = document.layers.front();
  if (!first || !node_children(*first)) return;
  // Nodes are shared and never changed: the layer is copied with the node added.
  auto copy = std::make_shared<VectorNode>(*first);
  // The copy is ours, so its child list may change.
  auto* children = const_cast<std::vector<NodeRef>*>(node_children(*copy));
  children->push_back(std::make_shared<const VectorNode>(std::move(node)));
  first = std::move(copy);
}

void add_fill_node(const Rect& view, VectorDocument& document, std::span<const Path> paths, Rgb colour) {
  Path joined = joined_paths(view, paths);
  if (joined.empty()) return;
  add_node(document, path_node(document, std::move(joined), FillStyle{opaque(colour), 1, true, BlendMode::Normal}));
}

void unpremultiply_to_bgra(std::span<std::uint8_t> px) {
  // An incomplete pixel at the end of the span is left untouched.
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned r = px[i], g = px[i + 1], b = px[i + 2], a = px[i + 3];
    if (a == 255) {  // every pixel of a finished map: only reordered
      px[i] = static_cast<std::uint8_t>(b), px[i + 2] = static_cast<std::uint8_t>(r);
    } else if (a == 0) {
      px[i] = px[i + 1] = px[i + 2] = 0;
    } else {
      // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 = 128. The
      // cap matters when a colour exceeds its alpha, where the quotient would not fit in a byte.
      auto straight = [a](unsigned c) { return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a)); };
      px[i] = straight(b), px[i + 1] = straight(g), px[i + 2] = straight(r);
    }
  }
}

std::optional<BaseMapImage> render_base_map(const BaseMapRequest& request, const BaseMap& map,
                                            RasteriserFactory factory) {
  const double span_x = request.x1 - request.x0;
  // Written as a negated comparison so that a NaN span is refused too, before it is used as a
  // divisor.
  if (request.width == 0 || request.height == 0 || !(span_x > 0)) return std::nullopt;
  const double scale = request.width / span_x;
  const Rect view{request.x0, request.y0, request.x1, request.y1};

  VectorDocument document = default_document();
  // Land goes in before the lakes, since lakes are filled with the water colour and have to lie
  // over it.
  add_fill_node(view, document, map.land, request.colours.land);
  add_fill_node(view, document, map.lakes, request.colours.water);
  Path lines = joined_paths(view, map.boundaries);
  if (!lines.empty()) {
    StrokeStyle stroke;
    stroke.paint = opaque(request.colours.line);
    // In map units: 1000 pixels over a span of 0.5 give scale 2000 and a width of 0.0005, which
    // the view transform turns back into one pixel.
    stroke.width = 1 / scale;
    add_node(document, path_node(document, std::move(lines), std::move(stroke)));
  }

  // Worked out from the view rather than taken from the request, so that a
  // view and a pixel size that disagree are caught here. In exact arithmetic
  // this is the requested size; the rounding of the sums can leave it a hair
  // above a whole number, which must not add a row or column of pixels.
  auto side = [](double exact) { return std::ceil(exact * (1 - 1e-12)); };
  // For example, 800.0000000001 shrinks to just under 800 and rounds up to 800, not 801.
  const double w = side(((request.x0 + request.width / scale) - request.x0) * scale);
  const double h = side(((request.y0 + request.height / scale) - request.y0) * scale);
  // The upper limit also keeps both sides within 16 bits for the casts below; NaN fails the test.
  if (!(w >= 1 && w <= kMaxBaseMapSide && h >= 1 && h <= kMaxBaseMapSide)) return std::nullopt;
  const auto width = static_cast<std::uint16_t>(w), height = static_cast<std::uint16_t>(h);

  // Moves the view's top-left corner to pixel (0, 0): with x0 = 0.25 and scale 2000, x = 0.5 lands
  // at 500.
  const Affine view_transform{scale, 0, 0, scale, -scale * request.x0, -scale * request.y0};
  RenderOptions options;
  options.background = opaque(request.colours.water);
  // The document is moved from here, so all nodes must have been added by now.
  auto shared = std::make_shared<const VectorDocument>(std::move(document));
  VectorRenderer renderer = factory ? new_renderer(shared, options, width, height, view_transform, factory)
                                    : new_renderer(shared, options, width, height, view_transform);
  // Must precede the layers, or it would cover them. Filling the whole image with an opaque colour
  // is also what lets unpremultiply_to_bgra take its reordering branch.
  renderer.context->set_paint(opaque(request.colours.water));
  renderer.context->fill_rect({0, 0, static_cast<double>(width), static_cast<double>(height)});
  for (const NodeRef& layer : shared->layers) draw_node(renderer, *layer, view_transform, 0);
  Pixmap pixels = renderer.context->render();
  unpremultiply_to_bgra(pixels.rgba);
  return BaseMapImage{pixels.width, pixels.height, std::move(pixels.rgba)};
}

std::optional<BaseMapImage> render_base_map(const BaseMapRequest& request) {
  return render_base_map(request, base_map());
}

}  // namespace photo_app::map
