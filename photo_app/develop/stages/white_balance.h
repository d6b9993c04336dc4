#pragma once
// White balance, exposure and calibration folded into one 3 × 3 matrix that
// every pixel of the warped image is multiplied by.

#include <array>

#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace photo_app::develop {

// Hue and saturation shifts of the three primaries (sliders, −100..100); its
// shadow tint belongs to the colour stage.
using Calibration = settings::Calibration;

// True when none of the six primary shifts is set.
bool calibration_neutral(const Calibration& calibration);

// Row-major, m[c * 3 + k]: output channel c from input channel k.
struct ColorMatrix {
  std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
  // True when applying the matrix would change nothing (the stage is skipped).
  bool identity = true;
};

// Per-channel gains of a temperature and tint (sliders), divided by their
// luminance so that a grey of luminance 1 keeps it.
std::array<float, 3> white_balance_gains(float temperature, float tint);

// Columns are the adjusted primaries; rows are normalised so grey stays grey.
std::array<float, 9> calibration_matrix(const Calibration& calibration);

// temperature and tint are the values the white-balance choice selected.
ColorMatrix build_color_matrix(float temperature, float tint, float exposure, const Calibration& calibration);

// out[c] = max(Σ m[c][k]·in[k], 0) for every pixel.
void apply_color_matrix(imaging::FloatImage& image, const ColorMatrix& matrix);

// The same for the n pixels at px, so a pass that has just written them can
// apply the matrix while they are in cache.
void apply_color_matrix_run(const ColorMatrix& matrix, float* px, uint32_t n);

}  // namespace photo_app::develop
