/*
 * Corrects round spots on a copy of the image by heal, clone or red-eye. Fractional settings
 * become pixel positions, then the spots run strictly in list order on one working image, so a
 * later spot sees what earlier ones wrote. Heal and clone take a small crop of that image before
 * writing, because source and target may overlap; red-eye needs none. The pixels inside the circle
 * are then blended towards their target colour with a weight that fades to the rim.
 */
#include "photo_app/develop/stages/spots.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/resample.h"
#include "photo_app/develop/spot_source.h"

namespace photo_app::develop {
namespace {

struct Box {
  int64_t x0, y0, x1, y1;  // end exclusive
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// floor or ceil of v as an index clamped into lo..hi; NaN gives lo.
int64_t index_in(double v, int64_t lo, int64_t hi) {
  // Both tests are negated so that NaN fails the first one and gives lo. The cast below would be
  // undefined for NaN or a value beyond int64_t.
  if (!(v >= double(lo))) return lo;
  if (!(v <= double(hi))) return hi;
  return int64_t(v);
}

Box spot_box(const imaging::FloatImage& image, const SpotParams& s) {
  const int64_t w = image.width, h = image.height;
  return {index_in(std::floor(s.cx - s.radius), 0, w), index_in(std::floor(s.cy - s.radius), 0, h),
          index_in(std::ceil(s.cx + s.radius), 0, w), index_in(std::ceil(s.cy + s.radius), 0, h)};
}

// The box must lie inside the image and not be empty: the sizes are cast to unsigned and the rows
// are copied unchecked.
imaging::FloatImage crop(const imaging::FloatImage& image, const Box& b) {
  imaging::FloatImage out(uint32_t(b.x1 - b.x0), uint32_t(b.y1 - b.y0));
  for (int64_t y = b.y0; y < b.y1; ++y) {
    const float* in = image.row(uint32_t(y)) + b.x0 * 3;
    std::copy(in, in + out.width * 3, out.row(uint32_t(y - b.y0)));
  }
  return out;
}

}  // namespace

SpotParams spot_params(const imaging::FloatImage& image, const settings::Spot& v) {
  const double w = image.width, h = image.height;
  SpotParams p;
  p.mode = v.mode;
  p.cx = double(v.x) * w;
  p.cy = double(v.y) * h;
  p.sx = double(v.source_x) * w;
  p.sy = double(v.source_y) * h;
  // The floor of 0.75 pixel keeps apply_spot from dividing by a zero radius.
  p.radius = std::max(double(v.radius) * std::max(w, h), 0.75);
  p.edge = 1.0f - v.feather / 100.0f;
  p.strength = v.opacity / 100.0f;
  // The rings are read from the image as it stands now, earlier spots included. Clone keeps the
  // zero offset and so copies as is.
  if (v.mode == SpotMode::Heal) {
    RingMean at = ring_mean(image, p.cx, p.cy, p.radius);
    RingMean from = ring_mean(image, p.sx, p.sy, p.radius);
    p.offset = {at.r - from.r, at.g - from.g, at.b - from.b};
  }
  return p;
}

void apply_spot(imaging::FloatImage& image, const imaging::FloatImage& snapshot, uint32_t origin_x,
                uint32_t origin_y, const SpotParams& s) {
  const Box box = spot_box(image, s);
  if (box.empty()) return;
  // Keeps 1 - e at about 0.001 or more, so the division for u stays finite even with feather 0.
  const float e = std::clamp(s.edge, 0.0f, 1.0f) * 0.999f;
  // Leads from a target pixel to its source in snapshot coordinates. With cx 100, sx 140 and
  // origin 130, dx is -90: pixel centre 100.5 samples 10.5 in the snapshot, which is 140.5 in the
  // image.
  const double dx = s.sx - s.cx - double(origin_x), dy = s.sy - s.cy - double(origin_y);
  parallel_rows(size_t(box.y0), size_t(box.y1), [&](size_t j) {
    float* row = image.row(uint32_t(j));
    const double py = double(j) + 0.5;
    for (int64_t i = box.x0; i < box.x1; ++i) {
      const double px = double(i) + 0.5;
      float d = float(std::hypot(px - s.cx, py - s.cy) / s.radius);
      if (d >= 1.0f) continue;
      float u = std::clamp((d - e) / (1.0f - e), 0.0f, 1.0f);
      float weight = (1.0f - smooth_step(u)) * s.strength;
      float* p = row + i * 3;
      float target[3] = {p[0], p[1], p[2]};
      if (s.mode == SpotMode::RedEye) {
        float m = (p[1] + p[2]) / 2.0f;
        // For (0.6, 0.2, 0.2), m is 0.2 and 0.6 exceeds 0.28, so the target is (0.17, 0.18, 0.18).
        // Other pixels keep themselves as target and do not change.
        if (p[0] > 1.4f * m) {
          target[0] = 0.85f * m;
          target[1] = 0.9f * p[1];
          target[2] = 0.9f * p[2];
        }
      } else {
        Rgb v = sample_float_bilinear(snapshot, px + dx, py + dy);
        // A heal offset can be negative, so the sum is held at 0; there is no upper limit here.
        for (int c = 0; c < 3; ++c) target[c] = std::max(v[c] + s.offset[c], 0.0f);
      }
      for (int c = 0; c < 3; ++c) p[c] += (target[c] - p[c]) * weight;
    }
  });
}

imaging::FloatImage apply_spots(const imaging::FloatImage& source, std::span<const settings::Spot> spots) {
  imaging::FloatImage work;
  copy_image_into(source, work);
  for (const settings::Spot& v : spots) {
    const SpotParams s = spot_params(work, v);
    const Box box = spot_box(work, s);
    if (box.empty()) continue;
    if (s.mode == SpotMode::RedEye) {
      // Red-eye reads only each pixel itself, which no other pixel writes.
      apply_spot(work, work, 0, 0, s);
      continue;
    }
    // The snapshot covers just what the box's samples read (two pixels of
    // margin for the bilinear taps); a snapshot that reaches an image edge
    // clamps there exactly as the whole image would.
    const double ox = s.sx - s.cx, oy = s.sy - s.cy;
    const int64_t w = work.width, h = work.height;
    Box snap;
    // The start stops at w - 1 and the end is at least one further, so a source wholly outside
    // still leaves an edge column to sample. With w 100, box columns 90 to 95 and ox 40, the start
    // 128 becomes 99 and the end 137 becomes 100.
    snap.x0 = index_in(std::floor(double(box.x0) + ox) - 2, 0, w - 1);
    snap.y0 = index_in(std::floor(double(box.y0) + oy) - 2, 0, h - 1);
    snap.x1 = index_in(std::ceil(double(box.x1) + ox) + 2, snap.x0 + 1, w);
    snap.y1 = index_in(std::ceil(double(box.y1) + oy) + 2, snap.y0 + 1, h);
    imaging::FloatImage snapshot = crop(work, snap);
    apply_spot(work, snapshot, uint32_t(snap.x0), uint32_t(snap.y0), s);
  }
  return work;
}

}  // namespace photo_app::develop
