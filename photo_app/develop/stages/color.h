#pragma once
// The colour stage on sRGB-encoded values: saturation and vibrance, the
// eight-band colour mixer, black and white with its band mix, colour grading
// and the calibration shadow tint. Leaves linear values clamped to 0..1.

#include <array>
#include <cstdint>

#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace photo_app::develop {

using GradingWheel = settings::Wheel;  // hue in degrees

// The settings the stage reads, as the settings record holds them (sliders
// −100..100, blending 0..100; bands red, orange, yellow, green, aqua, blue,
// purple, magenta).
struct ColorParams {
  float vibrance = 0, saturation = 0;
  std::array<float, 8> hsl_hue{}, hsl_saturation{}, hsl_luminance{};
  bool black_white = false;
  std::array<float, 8> bw_mix{};
  GradingWheel shadows, midtones, highlights, global;
  float blending = 50, balance = 0;
  float shadow_tint = 0;  // calibration
};

bool grading_active(const ColorParams& params);
// False when every control is neutral: the stage is then skipped.
bool color_stage_active(const ColorParams& params);

// A wheel's tint: its fully saturated hue minus its luminance, times
// saturation / 100 × 0.25; zero for a saturation of 0 or less.
std::array<float, 3> wheel_tint(const GradingWheel& wheel);

void apply_color(imaging::FloatImage& image, const ColorParams& params, const TransferTables& tables);

// The stage for runs of pixels, so a render can run it in one pass with the
// per-pixel stages around it. Keeps references to its arguments.
class ColorPass {
 public:
  ColorPass(const ColorParams& params, const TransferTables& tables);
  void apply_run(float* px, uint32_t n) const;

 private:
  template <bool kSaturate, bool kHue, bool kRest>
  void run(float* px, uint32_t n) const;

  const ColorParams& p_;
  const TransferTables& tables_;
  float P_, V_, T_;
  bool mixer_, grading_;
  float pivot_, width_;
  std::array<float, 3> ts_, tm_, th_, tg_;
  bool saturate_ = false, need_bands_ = false, need_hue_ = false, rest_ = false;
};

}  // namespace photo_app::develop
