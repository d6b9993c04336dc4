/*
 * Turns slider values into factors, then fades each pixel by its distance from the centre and
 * shifts its encoded luminance by noise. make_effects_params needs the size of the image that
 * apply_effects will get, because aspect and grain scale come from it. The vignette runs first, so
 * the grain is weighted by the vignetted luminance. Rows run in parallel, each with its own noise
 * state.
 */
#include "photo_app/develop/stages/effects.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"

namespace photo_app::develop {

EffectsParams make_effects_params(float vignette, float midpoint, float feather, float roundness, float grain,
                                  float grain_size, float roughness, uint32_t width, uint32_t height,
                                  double natural_long_edge) {
  EffectsParams p;
  p.amount = vignette / 100.0f;
  p.midpoint = midpoint / 100.0f * 0.85f + 0.15f;
  p.feather = feather / 100.0f * 0.9f + 0.05f;
  p.roundness = (roundness + 100.0f) / 200.0f;
  p.grain = grain / 100.0f * 0.22f;
  p.grain_size = grain_size / 100.0f * 3.4f + 0.6f;
  p.roughness = roughness / 100.0f;
  p.aspect = float(width) / float(std::max<uint32_t>(height, 1));
  // A 6000 pixel long edge rendered at 1500 gives 4; the inner max keeps a 0 x 0 output from
  // dividing by zero.
  p.scale = natural_long_edge / double(std::max<uint32_t>(std::max(width, height), 1));
  return p;
}

float grain_lattice(int64_t ix, int64_t iy) {
  uint64_t a = uint64_t(ix) * 0x9e3779b97f4a7c15ull;
  uint64_t b = uint64_t(iy) * 0xc2b2ae3d27d4eb4full;
  uint64_t t = a ^ b;
  // The shift by 40 leaves 24 bits, which a float holds exactly, so the scaled result stays below
  // 1.
  uint64_t v = ((t ^ (t >> 31)) * 0xbf58476d1ce4e5b9ull) >> 40;
  return float(v) * (1.0f / 16777216.0f);
}

namespace {

// Value noise along one row: neighbouring pixels mostly share their lattice
// cell, so the four corner values are kept until the cell changes.
class RowNoise {
 public:
  // The initialisers use one another, so fy_, iy_ and sy_ must stay declared in this order.
  explicit RowNoise(double y) : fy_(std::floor(y)), iy_(int64_t(fy_)), sy_(smooth_step(float(y - fy_))) {}

  float at(double x) {
    const double fx = std::floor(x);
    const int64_t ix = int64_t(fx);
    if (ix != ix_) {
      ix_ = ix;
      v00_ = grain_lattice(ix, iy_);
      v10_ = grain_lattice(ix + 1, iy_);
      v01_ = grain_lattice(ix, iy_ + 1);
      v11_ = grain_lattice(ix + 1, iy_ + 1);
    }
    const float sx = smooth_step(float(x - fx));
    const float top = v00_ + (v10_ - v00_) * sx;
    const float bottom = v01_ + (v11_ - v01_) * sx;
    return top + (bottom - top) * sy_;
  }

 private:
  double fy_;
  int64_t iy_;
  float sy_;
  int64_t ix_ = INT64_MIN;
  float v00_ = 0, v10_ = 0, v01_ = 0, v11_ = 0;
};

}  // namespace

void apply_effects(imaging::FloatImage& image, const EffectsParams& p, const TransferTables& tables) {
  const uint32_t w = image.width, h = image.height;
  if (w == 0 || h == 0) return;
  const float F = p.aspect;
  const float a = F > 1.0f ? (F - 1.0f) * p.roundness + 1.0f : 1.0f - (1.0f - p.roundness) * (1.0f - F);
  const float inner = p.midpoint - p.feather / 2.0f;
  // The ramp runs from m - f/2 to m + f: midpoint and feather sliders of 50 give m = 0.575 and f =
  // 0.5, so it starts at 0.325 and is full at 1.075.
  const float span = 1.5f * p.feather;
  const double cell = p.scale / double(p.grain_size);
  const float half_u = p.roughness / 2.0f;
  parallel_rows(h, [&](size_t row) {
    const uint32_t j = uint32_t(row);
    float* px = image.row(j);
    const float ny = ((float(j) + 0.5f) / float(h) - 0.5f) * 2.0f;
    const double gy = double(j) * cell;
    RowNoise coarse(gy), fine(2.3 * gy + 5.0);
    for (uint32_t i = 0; i < w; ++i, px += 3) {
      if (p.amount != 0.0f) {
        float nx = ((float(i) + 0.5f) / float(w) - 0.5f) * 2.0f * a;
        float d = std::hypot(nx, ny) / std::sqrt(2.0f) * 1.25f;
        float l = smooth_step(std::clamp((d - inner) / span, 0.0f, 1.0f));
        if (p.amount < 0.0f) {
          float f = 1.0f + l * p.amount;
          px[0] *= f;
          px[1] *= f;
          px[2] *= f;
        } else {
          for (int c = 0; c < 3; ++c) px[c] += (1.0f - px[c]) * p.amount * l;
        }
      }
      if (p.grain > 0.0f) {
        const double gx = double(i) * cell;
        float n = (1.0f - half_u) * coarse.at(gx) + half_u * fine.at(2.3 * gx + 17.0) - 0.5f;
        float lum = luminance(px[0], px[1], px[2]);
        // Guards the division by lum below; pixels this dark get no grain.
        if (lum > 1e-6f) {
          float e = encode_srgb(tables, std::min(lum, 1.0f));
          // The last factor is 1.2 at e = 0.5 and 0.2 at black and white, so grain is strongest in
          // the midtones. A grain slider of 100 shifts mid-grey by at most 0.22 * 0.5 * 1.2 =
          // 0.132.
          float y = clamp01(e + p.grain * n * (4.0f * e * (1.0f - e) + 0.2f));
          float f = decode_srgb(tables, y) / lum;
          px[0] *= f;
          px[1] *= f;
          px[2] *= f;
        }
      }
    }
  });
}

}  // namespace photo_app::develop
