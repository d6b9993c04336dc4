#pragma once
// Conversion of decoded samples to the linear working image, reduced by a
// whole factor, in one parallel pass over the rows.

#include <cstdint>
#include <memory>
#include <optional>

#include "photo_app/color/transforms.h"

#include "photo_app/imaging/float_image.h"
#include "photo_app/imaging/image.h"
#include "photo_app/imaging/load.h"

namespace photo_app::imaging {

// The smallest whole factor that brings the longer side to at most max_side.
uint32_t reduction_factor(uint32_t width, uint32_t height, std::optional<uint32_t> max_side);

LoadResult<FloatImage> convert_to_working_image(const PixelImage& pixels, const std::optional<Bytes>& icc,
                                                std::optional<uint32_t> max_side);

// The fixed part of one conversion (factor, colour transform), and the
// conversion of a range of output rows. Rows may be converted in any order
// and from several threads, as soon as their source rows hold their samples.
class ConversionPlan {
 public:
  static LoadResult<ConversionPlan> make(const PixelImage& pixels, const std::optional<Bytes>& icc, uint32_t factor);
  uint32_t factor() const { return factor_; }
  uint32_t output_width() const;
  uint32_t output_height() const;
  void convert_rows(const PixelImage& pixels, FloatImage& out, uint32_t first, uint32_t end) const;

 private:
  uint32_t factor_ = 1, width_ = 0, height_ = 0;
  std::shared_ptr<const photo_app::color::ColorTransform> transform_;
};

// A zeroed working image of that size (see zeroed_vector).
FloatImage make_float_image(uint32_t width, uint32_t height);

float srgb_decode(float v);

}  // namespace photo_app::imaging
