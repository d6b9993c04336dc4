#pragma once
// Paints: a style entry's paint as the drawing context's current paint.

#include <cstdint>

#include "photo_app/vector/renderer.h"

namespace photo_app::vector {

inline constexpr uint32_t kMaxFreeformSide = 512;
inline constexpr uint32_t kMaxTileSide = 2048;

// Sets the paint and paint transform for the next fill or stroke of `path`
// (node units) under node transform `t`; false when nothing is to be drawn.
bool apply_paint(VectorRenderer& r, const Paint& paint, const Path& path, const Affine& t, float opacity);

PixmapRef pattern_tile_get(const RenderScratch& cache, uint64_t pattern_id, uint32_t width, uint32_t height);
void pattern_tile_insert(RenderScratch& cache, uint64_t pattern_id, uint32_t width, uint32_t height, PixmapRef tile);

// The gradient's stops as the context takes them: offsets clamped, stably
// sorted, midpoints as extra stops, opacity applied (opaque black without stops).
std::vector<RasterStop> gradient_stops(const std::vector<GradientStop>& stops, float opacity);

}  // namespace photo_app::vector
