#pragma once
// The strength of a local adjustment at each place: a resolved mask area (in
// full-size source pixels) evaluated at the source position each output pixel
// shows, so the mask stays on its subject whatever the crop or perspective.

#include <cstdint>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/geometry.h"
#include "photo_app/masks/geometry.h"

namespace photo_app::develop {

// Weight 0..1 of the area at a full-size source position.
float mask_weight_at(const masks::ResolvedArea& area, double x, double y);

// One weight per output pixel: the area's weight at the pixel's source
// position (0 where it has none), inverted when asked, times strength.
Plane mask_weight_plane(const Geometry& geometry, const masks::ResolvedArea& area, bool invert, float strength,
                        uint32_t width, uint32_t height, PlanePool* pool = nullptr);

}  // namespace photo_app::develop
