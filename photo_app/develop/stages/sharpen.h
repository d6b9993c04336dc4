#pragma once
// Sharpening: an unsharp mask on the encoded luminance, optionally limited to
// edges, so colour fringes are not amplified.

#include "photo_app/develop/blur.h"
#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// amount 0..150; radius in output pixels (raised to at least 0.35); masking
// 0..100 (0: no edge mask). Clips the image to 0..1.
void apply_sharpen(imaging::FloatImage& image, float amount, float radius, float masking,
                   const TransferTables& tables, PlanePool* pool = nullptr);

}  // namespace photo_app::develop
