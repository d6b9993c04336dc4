#pragma once
// Fast Gaussian blur: three box blurs along the rows, then three along the
// columns (the same as along the rows of the transposed plane). O(pixels)
// whatever sigma is.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// Leaves new elements uninitialised when no value is given, so a plane sized
// for a stage costs no zero-fill pass; the parallel loop that fills it is what
// first touches its pages. Every user writes each element before reading it.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// One float per pixel, row by row.
using Plane = std::vector<float, UninitializedAllocator<float>>;

// Blurs a width × height plane with standard deviation sigma (pixels). An empty
// plane or sigma below 0.3 gives a copy.
Plane gaussian_blur(std::span<const float> plane, uint32_t width, uint32_t height, float sigma);

// True when gaussian_blur with this sigma gives back its input unchanged (too
// small a sigma, or boxes that all have radius 0).
bool gaussian_blur_copies(float sigma);

// Blurs each channel of an RGB image the same way.
imaging::FloatImage gaussian_blur(const imaging::FloatImage& image, float sigma);

// target[k] = mean of source[clamp(j)] for j in k − radius .. k + radius, for
// every row of row_width values; the edge values repeat beyond the row ends.
void box_blur_rows(std::span<const float> source, std::span<float> target, uint32_t row_width,
                   uint32_t radius);

// Output row i, column j = input row j, column i.
Plane transpose_plane(std::span<const float> plane, uint32_t width, uint32_t height);

// The three box radii that approximate a Gaussian of this sigma.
struct BoxRadii {
  uint32_t r[3];
};
BoxRadii gaussian_box_radii(float sigma);

// One channel of an RGB image as a plane, and back.
Plane extract_channel(const imaging::FloatImage& image, int channel);
void store_channel(imaging::FloatImage& image, int channel, std::span<const float> plane);

}  // namespace photo_app::develop
