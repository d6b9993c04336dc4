#pragma once
// The row-parallel loop of every develop stage: one row is one unit of work on
// the process-wide oneTBB pool, which starts with a piece per thread and splits
// further on demand. A call from outside the pool blocks until all rows are done.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <type_traits>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "photo_app/imaging/float_image.h"
#include "photo_app/imaging/page_release.h"

namespace photo_app::develop {

// Calls fn(y) for every y in [begin, end).
template <class Fn>
void parallel_rows(size_t begin, size_t end, Fn&& fn) {
  if (begin >= end) return;
  tbb::parallel_for(tbb::blocked_range<size_t>(begin, end), [&](const tbb::blocked_range<size_t>& r) {
    for (size_t y = r.begin(); y != r.end(); ++y) fn(y);
  });
}

// Calls fn(y) for every row y of an image of the given height.
template <class Fn>
void parallel_rows(size_t height, Fn&& fn) {
  parallel_rows(size_t(0), height, fn);
}

// Longest run of pixels the per-pixel stages work on at once: a run's
// working values stay in the first-level cache.
inline constexpr uint32_t kPixelRun = 256;

// Calls fn(pixels, n, y, x0) for runs of n <= kPixelRun pixels starting at
// column x0 of row y, covering the image; rows run in parallel. Per-pixel
// stages that follow one another share one such pass, so the image goes
// through memory once for all of them.
template <class Fn>
void parallel_runs(imaging::FloatImage& image, Fn&& fn) {
  const uint32_t w = image.width;
  parallel_rows(image.height, [&](size_t y) {
    float* row = image.row(uint32_t(y));
    for (uint32_t x0 = 0; x0 < w; x0 += kPixelRun) fn(row + 3 * size_t(x0), std::min(kPixelRun, w - x0), y, x0);
  });
}

// Calls fn with std::true_type or std::false_type as flag says, so a stage can
// compile its pixel loop once per setting instead of testing it per pixel.
template <class Fn>
void with_flag(bool flag, Fn&& fn) {
  if (flag)
    fn(std::true_type{});
  else
    fn(std::false_type{});
}

// Copies source into target row by row in parallel, keeping target's buffer
// when it already has the size, so a copy made again within one render
// touches no new pages.
inline void copy_image_into(const imaging::FloatImage& source, imaging::FloatImage& target) {
  if (target.pixels.size() != source.pixels.size()) target.pixels = imaging::PixelBuffer(source.pixels.size());
  target.width = source.width;
  target.height = source.height;
  const size_t row = size_t(source.width) * 3;
  parallel_rows(source.height, [&](size_t y) {
    const float* in = source.pixels.data() + y * row;
    std::copy(in, in + row, target.pixels.data() + y * row);
  });
}

// Frees a large buffer after giving its pages back to the system a stretch
// per task: the kernel's freeing of the pages then runs on the pool's threads
// instead of all in the one call that frees the buffer.
template <class Buffer>
void free_in_parallel(Buffer&& buffer) {
  constexpr size_t kStretch = size_t(1) << 20;
  const size_t bytes = buffer.size() * sizeof(buffer[0]);
  if (bytes >= 4 * kStretch) {
    const auto* data = buffer.data();
    parallel_rows((bytes + kStretch - 1) / kStretch, [&](size_t k) {
      imaging::release_pages(data, k * kStretch, std::min(bytes, (k + 1) * kStretch));
    });
  }
  std::remove_cvref_t<Buffer>().swap(buffer);
}

}  // namespace photo_app::develop
