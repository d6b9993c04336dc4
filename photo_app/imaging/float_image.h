#pragma once
// The working image: linear-light RGB with the sRGB primaries (D65 white),
// three floats per pixel, rows top to bottom with no gaps. Nominally 0..1;
// develop stages may leave that range and only the output conversion clamps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace photo_app::imaging {

// An allocator whose value-less construct() default-initialises, so a vector
// of floats sized by count is not zero-filled: the stage that writes it first
// touches its pages, on the worker that uses them.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() noexcept = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <class T, class U>
bool operator==(const DefaultInitAllocator<T>&, const DefaultInitAllocator<U>&) noexcept {
  return true;
}

using PixelBuffer = std::vector<float, DefaultInitAllocator<float>>;

// The bytes of an 8-bit picture, likewise not zero-filled when sized.
using PixelBytes = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

struct FloatImage {
  PixelBuffer pixels;  // width * height * 3
  uint32_t width = 0;
  uint32_t height = 0;

  enum Fill { kZeroed };

  FloatImage() = default;
  // Values are left unset: the caller writes every sample.
  FloatImage(uint32_t w, uint32_t h) : pixels(size_t(w) * h * 3), width(w), height(h) {}
  // Every sample starts at 0.
  FloatImage(uint32_t w, uint32_t h, Fill) : pixels(size_t(w) * h * 3, 0.0f), width(w), height(h) {}

  float* row(uint32_t y) { return pixels.data() + size_t(y) * width * 3; }
  const float* row(uint32_t y) const { return pixels.data() + size_t(y) * width * 3; }
  bool empty() const { return width == 0 || height == 0; }
};

}  // namespace photo_app::imaging
