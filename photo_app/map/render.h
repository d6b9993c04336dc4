#pragma once
// The base map under the pins: land filled, lakes filled with the water
// colour and country boundaries stroked one device pixel wide, drawn through
// the vector scene into an opaque BGRA image for one view rectangle.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "photo_app/map/base_map.h"
#include "photo_app/map/colours.h"
#include "photo_app/vector/document.h"
#include "photo_app/vector/rasteriser.h"

namespace photo_app::map {

inline constexpr std::uint32_t kMaxBaseMapSide = 16384;

struct BaseMapRequest {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the view in map units
  std::uint32_t width = 0, height = 0;    // device pixels
  BaseMapColours colours;
};

// Blue, green, red, alpha per pixel (alpha not premultiplied), rows top to
// bottom with no gaps.
struct BaseMapImage {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> bgra;
};
using BaseMapImageRef = std::shared_ptr<const BaseMapImage>;

// One page "1" of 612 × 792 points and one empty layer "Layer 1".
vector::VectorDocument default_document();
// Appends a node to the children of the first layer (a layer is made when
// there is none); dropped when the first layer cannot hold children.
void add_node(vector::VectorDocument& document, vector::VectorNode node);
// One fill node for the paths of `paths` whose box meets `view`; nothing
// when none does.
void add_fill_node(const vector::Rect& view, vector::VectorDocument& document, std::span<const vector::Path> paths,
                   Rgb colour);

// Premultiplied RGBA into straight-alpha BGRA, in place.
void unpremultiply_to_bgra(std::span<std::uint8_t> pixels);

// The image of `request` drawn from `map`; nothing for an unusable size.
// `factory` makes the drawing context (Cairo when empty).
std::optional<BaseMapImage> render_base_map(const BaseMapRequest& request, const BaseMap& map,
                                            vector::RasteriserFactory factory = {});
// The same from the built-in map, decoding it on first use.
std::optional<BaseMapImage> render_base_map(const BaseMapRequest& request);

}  // namespace photo_app::map
