#pragma once
// Noise reduction on the detail planes: a guided filter of the encoded
// luminance by itself, and a blur of the colour differences.

#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// noise and color_noise are the sliders (0..100); scale is the output scale
// (output pixels per full-size pixel). Clips the image to 0..1.
void apply_noise_reduction(imaging::FloatImage& image, float noise, float color_noise, double scale,
                           const TransferTables& tables);

}  // namespace photo_app::develop
