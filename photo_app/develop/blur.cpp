#include "photo_app/develop/blur.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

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

namespace {

// The box of radius r > 0 with edge repetition over kRows rows side by side,
// each row as a running sum in doubles (long rows keep free of drift) that
// adds the entering sample and subtracts the leaving one. Each row's sum
// takes its own additions in its own order; several rows at once let the
// processor work on their sums at the same time.
template <int kRows>
void box_blur_side_by_side(const float* const in[], float* const out[], int64_t n, int64_t r) {
  const double inv = 1.0 / double(2 * r + 1);
  auto at = [&](int j, int64_t k) { return double(in[j][std::clamp<int64_t>(k, 0, n - 1)]); };
  double sum[kRows] = {};
  for (int64_t k = -r; k <= r; ++k)
    for (int j = 0; j < kRows; ++j) sum[j] += at(j, k);
  // Only the ends need clamped reads; the middle walks the rows directly.
  const int64_t lo = std::min(r, n), hi = std::max(lo, n - r - 1);
  int64_t k = 0;
  for (; k < lo; ++k)
    for (int j = 0; j < kRows; ++j) {
      out[j][k] = float(sum[j] * inv);
      sum[j] += at(j, k + r + 1) - at(j, k - r);
    }
  for (; k < hi; ++k)
    for (int j = 0; j < kRows; ++j) {
      out[j][k] = float(sum[j] * inv);
      sum[j] += double(in[j][k + r + 1]) - double(in[j][k - r]);
    }
  for (; k < n; ++k)
    for (int j = 0; j < kRows; ++j) {
      out[j][k] = float(sum[j] * inv);
      sum[j] += at(j, k + r + 1) - at(j, k - r);
    }
}

void box_blur_row(const float* in, float* out, int64_t n, int64_t r) {
  box_blur_side_by_side<1>(&in, &out, n, r);
}

}  // namespace

void box_blur_rows(std::span<const float> source, std::span<float> target, uint32_t row_width,
                   uint32_t radius) {
  if (row_width == 0) return;
  size_t rows = source.size() / row_width;
  parallel_rows(rows, [&](size_t y) {
    const float* in = source.data() + y * row_width;
    float* out = target.data() + y * row_width;
    if (radius == 0)
      std::copy(in, in + row_width, out);
    else
      box_blur_row(in, out, row_width, radius);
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

// Columns of a block are blurred together: kColumns of them, held as rows of
// kColumns values so that each pass walks contiguous memory in cache.
constexpr size_t kColumns = 32;

// The vertical box of radius r > 0 over a block held as height rows of n
// values (stride kColumns): the same running sums as box_blur_row, down each
// column, starting at row 0.
void box_blur_block(const float* in, float* out, int64_t h, size_t n, int64_t r) {
  const double inv = 1.0 / double(2 * r + 1);
  auto row = [&](int64_t j) { return in + std::clamp<int64_t>(j, 0, h - 1) * int64_t(kColumns); };
  double sum[kColumns] = {};
  for (int64_t j = -r; j <= r; ++j) {
    const float* p = row(j);
    for (size_t x = 0; x < n; ++x) sum[x] += double(p[x]);
  }
  for (int64_t y = 0; y < h; ++y) column_step(sum, row(y + r + 1), row(y - r), out + y * int64_t(kColumns), n, inv);
}

// Hands out row y of the plane being blurred: a pointer into a stored plane,
// or the row made in `scratch` (width floats).
using RowOf = std::function<const float*(size_t y, float* scratch)>;

// The three row boxes four rows at a time: the rows go through all their
// passes in cache. Radii of 0 copy and are skipped.
void blur_rows_fused(const RowOf& row_of, std::span<float> target, uint32_t width, uint32_t height,
                     const BoxRadii& radii) {
  constexpr int kRows = 4;
  int last = -1;
  for (int k = 0; k < 3; ++k)
    if (radii.r[k] != 0) last = k;
  tbb::parallel_for(tbb::blocked_range<size_t>(0, height), [&](const tbb::blocked_range<size_t>& rows) {
    Plane a(kRows * width), b(kRows * width), made(kRows * width);
    for (size_t y0 = rows.begin(); y0 < rows.end(); y0 += kRows) {
      const size_t m = std::min(size_t(kRows), rows.end() - y0);
      const float* in[kRows];
      float* out[kRows];
      for (size_t j = 0; j < size_t(kRows); ++j) {
        // Short groups repeat their last row; its result is written twice.
        const size_t y = y0 + std::min(j, m - 1);
        in[j] = row_of(y, made.data() + j * width);
        out[j] = target.data() + y * width;
      }
      const float* const* current = in;
      float* ta[kRows];
      float* tb[kRows];
      for (size_t j = 0; j < size_t(kRows); ++j) ta[j] = a.data() + j * width, tb[j] = b.data() + j * width;
      for (int k = 0; k <= last; ++k) {
        if (radii.r[k] == 0) continue;
        float* const* next = k == last ? out : current == ta ? tb : ta;
        box_blur_side_by_side<kRows>(current, next, width, radii.r[k]);
        current = next;
      }
      if (last < 0)
        for (size_t j = 0; j < m; ++j) std::copy(in[j], in[j] + width, out[j]);
    }
  });
}

// The three column boxes over blocks of neighbouring columns: a block is
// copied into a buffer of its own, goes through its passes there and is
// written to target, which may be the source itself. Gives the same values as
// transposing, blurring rows and transposing back.
void blur_columns_fused(std::span<const float> source, std::span<float> target, uint32_t width, uint32_t height,
                        const BoxRadii& radii) {
  const size_t blocks = (size_t(width) + kColumns - 1) / kColumns;
  tbb::parallel_for(tbb::blocked_range<size_t>(0, blocks, 1), [&](const tbb::blocked_range<size_t>& range) {
    Plane a(size_t(height) * kColumns), b(size_t(height) * kColumns);
    for (size_t block = range.begin(); block != range.end(); ++block) {
      const size_t x0 = block * kColumns, n = std::min<size_t>(kColumns, width - x0);
      for (size_t y = 0; y < height; ++y) {
        const float* in = source.data() + y * width + x0;
        std::copy(in, in + n, a.data() + y * kColumns);
      }
      float* current = a.data();
      for (uint32_t r : radii.r) {
        if (r == 0) continue;
        float* next = current == a.data() ? b.data() : a.data();
        box_blur_block(current, next, height, n, r);
        current = next;
      }
      for (size_t y = 0; y < height; ++y) {
        const float* in = current + y * kColumns;
        std::copy(in, in + n, target.data() + y * width + x0);
      }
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

namespace {

// The blur of a width × height plane given row by row; `stored` is the plane
// when there is one, so that a blur that changes nothing can hand back a copy.
Plane blur_plane(const RowOf& row_of, std::span<const float> stored, uint32_t width, uint32_t height, float sigma,
                 PlanePool* pool) {
  const size_t n = size_t(width) * height;
  BoxRadii along_rows{}, along_columns{};
  if (width > 0 && height > 0 && sigma >= 0.3f) {
    const BoxRadii radii = gaussian_box_radii(sigma);
    for (int k = 0; k < 3; ++k) {
      along_rows.r[k] = std::min(radii.r[k], width);
      along_columns.r[k] = std::min(radii.r[k], height);
    }
  }
  auto any = [](const BoxRadii& r) { return r.r[0] != 0 || r.r[1] != 0 || r.r[2] != 0; };
  if (!any(along_rows) && !any(along_columns) && stored.size() == n) return Plane(stored.begin(), stored.end());
  // The row passes write the result plane, the column passes then work in it.
  Plane out = take_plane(pool, n);
  std::span<const float> columns_from = stored;
  if (any(along_rows) || stored.size() != n) {
    if (any(along_rows)) {
      blur_rows_fused(row_of, out, width, height, along_rows);
    } else {
      parallel_rows(height, [&](size_t y) {
        float* row = out.data() + y * width;
        const float* made = row_of(y, row);
        if (made != row) std::copy(made, made + width, row);
      });
    }
    columns_from = out;
  }
  if (any(along_columns)) blur_columns_fused(columns_from, out, width, height, along_columns);
  return out;
}

}  // namespace

Plane gaussian_blur(std::span<const float> plane, uint32_t width, uint32_t height, float sigma,
                    PlanePool* pool) {
  if (width == 0 || height == 0) return Plane(plane.begin(), plane.end());
  return blur_plane([&](size_t y, float*) { return plane.data() + y * width; }, plane, width, height, sigma, pool);
}

Plane gaussian_blur_of_rows(uint32_t width, uint32_t height, float sigma,
                            const std::function<void(size_t y, float* row)>& fill, PlanePool* pool) {
  return blur_plane(
      [&](size_t y, float* scratch) {
        fill(y, scratch);
        return static_cast<const float*>(scratch);
      },
      {}, width, height, sigma, pool);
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
