#pragma once
// Large working buffers that a stage writes in full before reading. A 2560 px
// image is thousands of 4 KiB pages, and faulting each one in (then unmapping
// it again) cost a render more than some of its stages; such buffers ask the
// kernel for 2 MiB pages instead.

#include <cstddef>
#include <cstdint>

#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// A buffer of n floats whose values are unset.
imaging::PixelBuffer fresh_buffer(size_t n);

// An image whose samples are unset.
imaging::FloatImage fresh_image(uint32_t width, uint32_t height);

}  // namespace photo_app::develop
