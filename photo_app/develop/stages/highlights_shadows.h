#pragma once
// Highlights and shadows: a smooth local exposure change in stops, weighted by
// a mix of each pixel's own and its heavily blurred log luminance.

#include "photo_app/develop/blur.h"
#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// highlights and shadows are the sliders (−100..100); diagonal = hypot(width,
// height) of the image in pixels.
void apply_highlights_shadows(imaging::FloatImage& image, float highlights, float shadows, double diagonal,
                              const TransferTables& tables, PlanePool* pool = nullptr);

}  // namespace photo_app::develop
