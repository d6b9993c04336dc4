#pragma once
// Sharpening: an unsharp mask on the encoded luminance, optionally limited to
// edges, so colour fringes are not amplified.

#include <cstdint>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// amount 0..150; radius in output pixels (raised to at least 0.35); masking
// 0..100 (0: no edge mask). Clips the image to 0..1.
void apply_sharpen(imaging::FloatImage& image, float amount, float radius, float masking,
                   const TransferTables& tables, PlanePool* pool = nullptr);

// True when apply_sharpen's blur would hand back its input (small radii
// without masking): the stage then changes each pixel on its own, and a render
// may run it per run of pixels with sharpen_run_per_pixel.
bool sharpen_is_per_pixel(float radius, float masking);
void sharpen_run_per_pixel(float* px, uint32_t n, float amount, const TransferTables& tables);

}  // namespace photo_app::develop
