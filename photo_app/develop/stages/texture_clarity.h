#pragma once
// Texture and clarity: local contrast at a fine and a mid-size scale, as an
// exposure change in stops from the log luminance minus its blur.

#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// texture and clarity are sliders (−100..100); nothing happens when both are
// 0. diagonal = hypot(width, height) of the image in pixels.
void apply_texture_clarity(imaging::FloatImage& image, float texture, float clarity, double diagonal,
                           const TransferTables& tables);

}  // namespace photo_app::develop
