#pragma once
// The last stage: an elliptical vignette and film grain whose pattern is tied
// to the photo's full-size pixels, so it keeps its size at every output size.

#include <cstdint>

#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

struct EffectsParams {
  float amount = 0;     // vignette / 100
  float midpoint = 0;   // inner radius m
  float feather = 0;    // width f
  float roundness = 0;  // q, 0..1
  float grain = 0;      // g
  float grain_size = 1; // cell size z in full-size pixels
  float roughness = 0;  // u, 0..1
  float aspect = 1;     // output width / height
  double scale = 1;     // full-size pixels per output pixel
};

// From the sliders of the effects group, the output size and the natural long
// edge of the edit in full-size pixels.
EffectsParams make_effects_params(float vignette, float midpoint, float feather, float roundness, float grain,
                                  float grain_size, float roughness, uint32_t width, uint32_t height,
                                  double natural_long_edge);

// The grain lattice value of a cell, in 0..1 (wrapping unsigned 64-bit hash).
float grain_lattice(int64_t ix, int64_t iy);

void apply_effects(imaging::FloatImage& image, const EffectsParams& params, const TransferTables& tables);

}  // namespace photo_app::develop
