#pragma once
// Conversions of colour spaces to and from the D50 XYZ connection space, black
// levels and the black-point scaling between two spaces.

#include <array>
#include <memory>

#include "base/result.h"
#include "photo_app/color/color_space.h"

namespace photo_app::color {

// A float transform of the engine; freed when the last reference goes.
class EngineTransform;
using EngineTransformRef = std::shared_ptr<const EngineTransform>;

// Converts `pixels` pixels from `in` to `out`, with the channel counts the
// transform was built for. Safe from several threads at once.
void run_transform(const EngineTransform& transform, const float* in, float* out, size_t pixels);

struct SpaceConversions {
  ColorModel model = ColorModel::Rgb;
  EngineTransformRef to_connection;    // profile kind only, when asked for
  EngineTransformRef from_connection;  // profile kind only, when asked for
};

base::Result<SpaceConversions> space_conversions(const ColorSpace& space, bool to_connection,
                                                 bool from_connection);

base::Result<float> black_level(const ColorSpace& space);

struct BlackPointScaling {
  std::array<float, 3> scale = {1.0f, 1.0f, 1.0f};
  std::array<float, 3> offset = {0.0f, 0.0f, 0.0f};
  bool is_identity() const;  // within 1e-6 / 1e-7
};

base::Result<BlackPointScaling> black_point_scaling(const ColorSpace& source,
                                                    const ColorSpace& destination);

size_t channel_count(ColorModel model);

// A source-to-destination conversion of pixel runs, colour channels only.
class ColorTransform {
 public:
  // The transform writes destination values; run length in pixels. Returns
  // false when a step of the engine failed on this run.
  bool apply(const float* in, float* out, size_t pixels) const;
  size_t in_channels() const { return channel_count(source_->model()); }
  size_t out_channels() const { return channel_count(destination_->model()); }

  ColorTransform(ColorSpaceRef source, ColorSpaceRef destination) :
      source_(std::move(source)), destination_(std::move(destination)) {}
  ColorSpaceRef source_;
  ColorSpaceRef destination_;
  EngineTransformRef direct_;
  SpaceConversions source_conv_;
  SpaceConversions destination_conv_;
  BlackPointScaling scaling_;
};

// Builds the transform: a direct engine transform when both are profiles and
// no scaling is needed, otherwise through the connection space.
base::Result<ColorTransform> make_transform(ColorSpaceRef source, ColorSpaceRef destination);

}  // namespace photo_app::color
