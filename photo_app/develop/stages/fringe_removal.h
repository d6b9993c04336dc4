#pragma once
// Fringe removal: desaturates purple and green fringes along strong edges of
// the encoded luminance.

#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// purple and green are the sliders (0..20). Clips the image to 0..1.
void apply_fringe_removal(imaging::FloatImage& image, float purple, float green, const TransferTables& tables);

// Weights of a hue (degrees) in the purple (255..340) and green (70..165) ranges.
float purple_fringe_weight(float hue);
float green_fringe_weight(float hue);

}  // namespace photo_app::develop
