#pragma once
// Runs work over [0, n) in contiguous ranges on up to eight threads, the
// calling one among them, and returns once all are done: a step of the
// window stays the window's, it only has more hands for long lists.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace photo_app::library {

template <class Work>
void in_ranges(std::size_t n, std::size_t grain, Work&& work) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t parts = std::min<std::size_t>({8, cores, n / std::max<std::size_t>(grain, 1)});
  if (parts < 2) return work(std::size_t{0}, n);
  std::vector<std::thread> helpers;
  helpers.reserve(parts - 1);
  for (std::size_t p = 1; p < parts; ++p)
    helpers.emplace_back([&work, n, parts, p] { work(n * p / parts, n * (p + 1) / parts); });
  work(std::size_t{0}, n / parts);
  for (std::thread& t : helpers) t.join();
}

}  // namespace photo_app::library
