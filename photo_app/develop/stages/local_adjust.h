#pragma once
// Local adjustments: the tone stage a mask's copy receives, the softening of a
// negative sharpness, and the mix of the adjusted copy back by the mask's
// weight plane.

#include <array>
#include <span>

#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace photo_app::develop {

// True when none of a mask's 13 adjustment values is set.
bool local_neutral(const settings::Local& values);

struct LocalToneParams {
  std::array<float, 3> gains{1, 1, 1};  // white balance of the mask's temperature and tint
  float exposure = 1;                   // 2^exposure
  float contrast = 0, highlights = 0, shadows = 0, whites = 0, blacks = 0;  // slider / 100
  float saturation = 1;                                                     // 1 + slider / 100
};

LocalToneParams local_tone_params(const settings::Local& values);

void apply_local_tone(imaging::FloatImage& image, const LocalToneParams& params, const TransferTables& tables);

// Runs on a mask's copy, in order: local tone, dehaze, texture and clarity,
// sharpness. scale = output pixels per full-size pixel; diagonal =
// hypot(width, height) of the output.
void adjust_mask_copy(imaging::FloatImage& copy, const settings::Local& values, double scale, double diagonal,
                      const TransferTables& tables);

// Moves each sample towards its channel's blur: v − (blur − v)·sharpness / 100
// for a negative sharpness.
void soften(imaging::FloatImage& image, float sharpness, double scale);

// image + (adjusted − image)·t where the weight t is above 0.
void mix_by_weight(imaging::FloatImage& image, const imaging::FloatImage& adjusted, std::span<const float> weights);

}  // namespace photo_app::develop
