#pragma once
// Sample buffers: allocation under the memory limit and value-by-value access.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

// A zero-filled vector (also with an allocator that leaves values unset).
template <class T, class Alloc = std::allocator<T>>
std::vector<T, Alloc> zeroed_vector(size_t count) {
  return std::vector<T, Alloc>(count, T());
}

// A zero-filled buffer of `count` samples, or TooLarge when its bytes exceed
// `max_alloc` or overflow.
ImageResult<Samples> alloc_samples(SampleKind kind, uint64_t count, uint64_t max_alloc);

float read_sample(const Samples& samples, size_t index);
void write_sample(Samples& samples, size_t index, float value);

// Converts up to `count` samples from `start` (as many as exist) into `out`;
// returns how many were written.
size_t samples_to_f32(const Samples& samples, size_t start, float* out, size_t count);

// Straight alpha from premultiplied RGBA, only where 0 < alpha < full.
void unpremultiply_u8(uint8_t* rgba, size_t pixels);
void unpremultiply_u16(uint16_t* rgba, size_t pixels);

float half_to_float(uint16_t bits);
uint16_t float_to_half(float value);

}  // namespace photo_app::imaging
