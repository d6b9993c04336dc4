#pragma once
// The row-parallel loop of every develop stage: one row is one unit of work on
// the process-wide oneTBB pool, which starts with a piece per thread and splits
// further on demand. A call from outside the pool blocks until all rows are done.

#include <cstddef>
#include <cstdint>
#include <type_traits>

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

// Calls fn with std::true_type or std::false_type as flag says, so a stage can
// compile its pixel loop once per setting instead of testing it per pixel.
template <class Fn>
void with_flag(bool flag, Fn&& fn) {
  if (flag)
    fn(std::true_type{});
  else
    fn(std::false_type{});
}

}  // namespace photo_app::develop
