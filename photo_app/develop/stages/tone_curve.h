#pragma once
// The tone stage: contrast, whites, blacks, the parametric curve and the
// master point curve folded into one 1025-entry table applied to luminance
// (so hue and saturation stay), a pull of over-bright colours into range, and
// optional per-channel point curves. All tables work on sRGB-encoded values.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace photo_app::develop {

// A point of a curve as the settings record stores it, x and y in 0..1.
using CurvePoint = settings::Point;

// Monotone cubic Hermite (Fritsch–Carlson) spline through sorted points.
struct CurveSpline {
  std::vector<CurvePoint> points;  // at least 2
  std::vector<float> tangents;     // one per point
};

// Absent for fewer than two points. The curve editor draws with the same spline.
std::optional<CurveSpline> build_curve_spline(std::span<const CurvePoint> points);
float eval_curve_spline(const CurveSpline& spline, float x);

inline constexpr int kToneLutSize = 1025;

// Entries for inputs i / 1024.
struct ToneLut {
  std::array<float, kToneLutSize> entries{};
  bool identity = false;
};

ToneLut identity_tone_lut();

// Linear extension above 1; an identity table returns v unchanged.
inline float lookup_tone(const ToneLut& lut, float v) {
  if (lut.identity) return v;
  const auto& t = lut.entries;
  if (v >= 1.0f) return t[1024] + std::max(0.0f, (t[1024] - t[1023]) * 1024.0f) * (v - 1.0f);
  float u = std::fmax(v, 0.0f) * 1024.0f;
  int i = std::min(int(u), 1023);
  return t[i] + (t[i + 1] - t[i]) * (u - float(i));
}

// What the master table folds in; sliders −100..100, splits 5..95.
struct ToneCurveParams {
  float contrast = 0, whites = 0, blacks = 0;
  float highlights = 0, lights = 0, darks = 0, shadows = 0;  // parametric bands
  std::array<float, 3> splits{25, 50, 75};
  std::vector<CurvePoint> rgb;  // master point curve
};

// The identity table (flagged) when nothing asks for a curve.
ToneLut build_master_table(const ToneCurveParams& params);

// A channel's point curve as a table; absent when it has fewer than two points
// or would change nothing.
std::optional<ToneLut> build_channel_table(std::span<const CurvePoint> points);

using ChannelTables = std::array<std::optional<ToneLut>, 3>;  // red, green, blue

// The tone stage for runs of pixels, so a render can run it in one pass with
// the per-pixel stages around it. Keeps references to its arguments.
class ToneCurvePass {
 public:
  ToneCurvePass(const ToneLut& master, const ChannelTables& channels, const TransferTables& tables);
  void apply_run(float* px, uint32_t n) const;

 private:
  template <bool kMaster, bool kChannels>
  void run(float* px, uint32_t n) const;

  const ToneLut& master_;
  const ChannelTables& channels_;
  const TransferTables& tables_;
  bool use_master_, any_channel_;
};

// Runs on every render: even with an identity master and no channel tables it
// brings over-bright pixels into range.
void apply_tone_curve(imaging::FloatImage& image, const ToneLut& master, const ChannelTables& channels,
                      const TransferTables& tables);

}  // namespace photo_app::develop
