#include "photo_app/develop/blur.h"

#include <algorithm>
#include <cmath>

#include "base/multiversion.h"
#include "photo_app/develop/parallel.h"

namespace photo_app::develop {

BoxRadii gaussian_box_radii(float sigma) {
  double s2 = double(sigma) * double(sigma);
  double ideal = std::sqrt(12.0 * s2 / 3.0 + 1.0);
  int wl = int(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  if (wl < 1) wl = 1;
  int wu = wl + 2;
  double m = std::round((12.0 * s2 - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0));
  BoxRadii radii{};
  for (int k = 0; k < 3; ++k) {
    int size = k < m ? wl : wu;
    radii.r[k] = uint32_t((size - 1) / 2);
  }
  return radii;
}

void box_blur_rows(std::span<const float> source, std::span<float> target, uint32_t row_width,
                   uint32_t radius) {
  if (row_width == 0) return;
  size_t rows = source.size() / row_width;
  const int64_t n = row_width;
  const int64_t r = radius;
  const double inv = 1.0 / double(2 * r + 1);
  parallel_rows(rows, [&](size_t y) {
    const float* in = source.data() + y * row_width;
    float* out = target.data() + y * row_width;
    if (r == 0) {
      std::copy(in, in + n, out);
      return;
    }
    auto at = [&](int64_t j) { return double(in[std::clamp<int64_t>(j, 0, n - 1)]); };
    // Double accumulation keeps long rows free of running-sum drift.
    double sum = 0.0;
    for (int64_t j = -r; j <= r; ++j) sum += at(j);
    // Only the ends need clamped reads; the middle walks the row directly.
    const int64_t lo = std::min(r, n), hi = std::max(lo, n - r - 1);
    int64_t k = 0;
    for (; k < lo; ++k) {
      out[k] = float(sum * inv);
      sum += at(k + r + 1) - at(k - r);
    }
    for (; k < hi; ++k) {
      out[k] = float(sum * inv);
      sum += double(in[k + r + 1]) - double(in[k - r]);
    }
    for (; k < n; ++k) {
      out[k] = float(sum * inv);
      sum += at(k + r + 1) - at(k - r);
    }
  });
}

Plane transpose_plane(std::span<const float> plane, uint32_t width, uint32_t height) {
  Plane out(size_t(width) * height);
  // Output rows in tiles of 32 keep the reads from striding through memory.
  constexpr size_t kTile = 32;
  size_t tiles = (size_t(width) + kTile - 1) / kTile;
  parallel_rows(tiles, [&](size_t t) {
    size_t i0 = t * kTile, i1 = std::min<size_t>(i0 + kTile, width);
    for (size_t j0 = 0; j0 < height; j0 += kTile) {
      size_t j1 = std::min<size_t>(j0 + kTile, height);
      for (size_t i = i0; i < i1; ++i) {
        float* o = out.data() + i * height;
        for (size_t j = j0; j < j1; ++j) o[j] = plane[j * width + i];
      }
    }
  });
  return out;
}

namespace {

// One step down a block of columns: writes the mean of the window and moves
// the window's sums one row on. Kept apart so an AVX2 copy can be picked at
// run time; it does the same operations, so the values are the same.
LF_AVX2_CLONES void column_step(double* __restrict sum, const float* __restrict enter,
                               const float* __restrict leave, float* __restrict out, size_t n, double inv) {
  for (size_t x = 0; x < n; ++x) {
    out[x] = float(sum[x] * inv);
    sum[x] += double(enter[x]) - double(leave[x]);
  }
}

// The vertical counterpart of box_blur_rows: the same running sums, walked
// down blocks of neighbouring columns so every step reads whole cache lines.
// Gives the same values as transposing, blurring rows and transposing back.
void box_blur_columns(std::span<const float> source, std::span<float> target, uint32_t width, uint32_t height,
                      uint32_t radius) {
  constexpr size_t kBlock = 64;
  const int64_t h = height, r = radius;
  const double inv = 1.0 / double(2 * r + 1);
  const size_t blocks = (size_t(width) + kBlock - 1) / kBlock;
  parallel_rows(blocks, [&](size_t b) {
    const size_t x0 = b * kBlock, n = std::min<size_t>(kBlock, width - x0);
    const float* in = source.data() + x0;
    float* out = target.data() + x0;
    if (r == 0) {
      for (int64_t y = 0; y < h; ++y) std::copy(in + y * width, in + y * width + n, out + y * width);
      return;
    }
    auto row = [&](int64_t j) { return in + std::clamp<int64_t>(j, 0, h - 1) * int64_t(width); };
    double sum[kBlock] = {};
    for (int64_t j = -r; j <= r; ++j) {
      const float* p = row(j);
      for (size_t x = 0; x < n; ++x) sum[x] += double(p[x]);
    }
    for (int64_t y = 0; y < h; ++y) {
      float* o = out + y * int64_t(width);
      column_step(sum, row(y + r + 1), row(y - r), o, n, inv);
    }
  });
}

}  // namespace

bool gaussian_blur_copies(float sigma) {
  if (!(sigma >= 0.3f)) return true;
  const BoxRadii radii = gaussian_box_radii(sigma);
  return radii.r[0] == 0 && radii.r[1] == 0 && radii.r[2] == 0;
}

Plane PlanePool::take(size_t n) {
  for (auto it = free_.begin(); it != free_.end(); ++it)
    if (it->capacity() >= n) {
      Plane p = std::move(*it);
      free_.erase(it);
      p.resize(n);
      return p;
    }
  return Plane(n);
}

PlanePool::~PlanePool() {
  for (Plane& plane : free_) free_in_parallel(plane);
}

void PlanePool::give(Plane&& plane) {
  if (plane.capacity() > 0) free_.push_back(std::move(plane));
}

Plane take_plane(PlanePool* pool, size_t n) { return pool ? pool->take(n) : Plane(n); }

void give_plane(PlanePool* pool, Plane&& plane) {
  if (pool) pool->give(std::move(plane));
}

Plane gaussian_blur(std::span<const float> plane, uint32_t width, uint32_t height, float sigma,
                    PlanePool* pool) {
  if (width == 0 || height == 0 || !(sigma >= 0.3f)) return Plane(plane.begin(), plane.end());
  const BoxRadii radii = gaussian_box_radii(sigma);
  // A box of radius 0 copies its input, so such passes are skipped; the other
  // passes alternate between two buffers, the first reading the caller's plane.
  const size_t n = plane.size();
  Plane a, b;
  Plane* last = nullptr;
  std::span<const float> current = plane;
  auto pass = [&](uint32_t radius, bool columns) {
    if (radius == 0) return;
    Plane& target = last == &a ? b : a;
    if (target.size() != n) target = take_plane(pool, n);
    if (columns)
      box_blur_columns(current, target, width, height, radius);
    else
      box_blur_rows(current, target, width, radius);
    last = &target;
    current = target;
  };
  for (uint32_t r : radii.r) pass(std::min(r, width), false);
  for (uint32_t r : radii.r) pass(std::min(r, height), true);
  if (!last) return Plane(plane.begin(), plane.end());
  give_plane(pool, std::move(last == &a ? b : a));
  return std::move(*last);
}

Plane extract_channel(const imaging::FloatImage& image, int channel) {
  Plane out(size_t(image.width) * image.height);
  parallel_rows(image.height, [&](size_t y) {
    const float* in = image.row(uint32_t(y));
    float* o = out.data() + y * image.width;
    for (uint32_t x = 0; x < image.width; ++x) o[x] = in[3 * x + channel];
  });
  return out;
}

void store_channel(imaging::FloatImage& image, int channel, std::span<const float> plane) {
  parallel_rows(image.height, [&](size_t y) {
    float* o = image.row(uint32_t(y));
    const float* in = plane.data() + y * image.width;
    for (uint32_t x = 0; x < image.width; ++x) o[3 * x + channel] = in[x];
  });
}

imaging::FloatImage gaussian_blur(const imaging::FloatImage& image, float sigma) {
  if (image.empty() || !(sigma >= 0.3f)) return image;
  // Every channel is stored below, so the output starts unset.
  imaging::FloatImage out(image.width, image.height);
  for (int c = 0; c < 3; ++c) {
    Plane p = extract_channel(image, c);
    store_channel(out, c, gaussian_blur(p, image.width, image.height, sigma));
  }
  return out;
}

}  // namespace photo_app::develop
