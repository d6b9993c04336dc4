#pragma once
// Dehaze: a dark-channel estimate of haze transmission with an airlight colour
// taken from the haziest blurred pixels, on sRGB-encoded values.

#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// amount is the dehaze slider (−100..100, not 0); diagonal = hypot(width,
// height) of the image in pixels. Leaves every value clamped to 0..1.
void apply_dehaze(imaging::FloatImage& image, float amount, double diagonal, const TransferTables& tables);

}  // namespace photo_app::develop
