#pragma once
// Fast Gaussian blur: three box blurs along the rows, then three along the
// columns (the same as along the rows of the transposed plane). O(pixels)
// whatever sigma is.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// One float per pixel, row by row. Sized without a zero-fill (see
// imaging::DefaultInitAllocator): every user writes each element before
// reading it.
using Plane = imaging::PixelBuffer;

// Planes one stage of a render hands back for the render's later stages, so
// those touch no fresh pages. Owned by one render and never shared.
class PlanePool {
 public:
  PlanePool() = default;
  PlanePool(PlanePool&&) = default;
  PlanePool& operator=(PlanePool&&) = default;
  // Frees the planes with their pages given back on the pool's threads.
  ~PlanePool();

  // A plane of n elements whose values are unset.
  Plane take(size_t n);
  void give(Plane&& plane);

 private:
  std::vector<Plane> free_;
};

// pool->take(n), or a new plane without a pool.
Plane take_plane(PlanePool* pool, size_t n);
// Hands the plane back to the pool, if there is one.
void give_plane(PlanePool* pool, Plane&& plane);

// Blurs a width × height plane with standard deviation sigma (pixels). An empty
// plane or sigma below 0.3 gives a copy. Working planes come from and go back
// to pool when one is given.
Plane gaussian_blur(std::span<const float> plane, uint32_t width, uint32_t height, float sigma,
                    PlanePool* pool = nullptr);

// gaussian_blur of the plane whose row y fill(y, row) writes (width floats),
// without that plane being stored: each row is made and taken through the
// row boxes in cache.
Plane gaussian_blur_of_rows(uint32_t width, uint32_t height, float sigma,
                            const std::function<void(size_t y, float* row)>& fill, PlanePool* pool = nullptr);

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
