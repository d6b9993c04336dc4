#pragma once
// The Cairo drawing context: an ARGB32 image surface, groups for layers,
// cairo_mask for coverage masks and the sixteen CAIRO_OPERATOR_* blend mixes.

#include <memory>

#include "photo_app/vector/rasteriser.h"

namespace photo_app::vector {

// Canvases wider or taller than Cairo's image surfaces allow (32767) give a
// context that draws nothing and renders transparent pixels of no size.
std::unique_ptr<Rasteriser> make_cairo_rasteriser(uint16_t width, uint16_t height);

}  // namespace photo_app::vector
