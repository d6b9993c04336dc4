#pragma once
// The row-parallel loop of every develop stage: one row is one unit of work on
// the process-wide oneTBB pool, which starts with a piece per thread and splits
// further on demand. A call from outside the pool blocks until all rows are done.

#include <cstddef>
#include <cstdint>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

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

}  // namespace photo_app::develop
