#pragma once
// Sample buffers: allocation under the memory limit and value-by-value access.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/mman.h>

#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

// A zero-filled vector whose large buffer is backed by huge pages where the
// system allows it: a full-size picture's first touch then costs a few
// hundred page faults instead of tens of thousands.
template <class T, class Alloc = std::allocator<T>>
std::vector<T, Alloc> zeroed_vector(size_t count) {
  std::vector<T, Alloc> v;
  v.reserve(count);
  if (count * sizeof(T) >= (size_t(4) << 20)) {
    const uintptr_t start = (reinterpret_cast<uintptr_t>(v.data()) + 4095) & ~uintptr_t(4095);
    const uintptr_t end = reinterpret_cast<uintptr_t>(v.data() + count) & ~uintptr_t(4095);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }
  v.resize(count, T());
  return v;
}

// A zero-filled buffer of `count` samples, or TooLarge when its bytes exceed
// `max_alloc` or overflow.
ImageResult<Samples> alloc_samples(SampleKind kind, uint64_t count, uint64_t max_alloc);

float read_sample(const Samples& samples, size_t index);
void write_sample(Samples& samples, size_t index, float value);

// Converts up to `count` samples from `start` (as many as exist) into `out`;
// returns how many were written.
size_t samples_to_f32(const Samples& samples, size_t start, float* out, size_t count);

float half_to_float(uint16_t bits);
uint16_t float_to_half(float value);

}  // namespace photo_app::imaging
