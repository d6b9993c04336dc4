#pragma once
// Colour spaces: where a picture's numbers live. The process-wide spaces are
// built once on first use and shared for the life of the process.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace photo_app::color {

enum class ColorModel : uint8_t { Gray = 0, Rgb = 1, Cmyk = 2, Lab = 3 };

inline constexpr size_t channel_count_of(ColorModel model) {
  return model == ColorModel::Gray ? 1 : model == ColorModel::Cmyk ? 4 : 3;
}

enum class SpaceKind : uint8_t { Profile, LabD50, BuiltinCmyk };

using Xyz = std::array<float, 3>;

inline constexpr Xyz kD50White = {0.9642f, 1.0f, 0.8249f};

// An engine profile handle (lcms2's cmsHPROFILE), kept opaque so that callers
// need not include the engine's headers.
using ProfileHandle = void*;

class ColorSpace {
 public:
  ColorSpace(SpaceKind kind, ProfileHandle profile, std::string name,
             std::optional<std::shared_ptr<const std::vector<uint8_t>>> icc, Xyz white,
             ColorModel model);
  ~ColorSpace();
  ColorSpace(const ColorSpace&) = delete;
  ColorSpace& operator=(const ColorSpace&) = delete;

  SpaceKind kind() const { return kind_; }
  ProfileHandle profile() const { return profile_; }
  const std::string& name() const { return name_; }
  uint64_t id() const { return id_; }
  // The ICC encoding for embedding in output files; null for the built-in kinds.
  const std::shared_ptr<const std::vector<uint8_t>>& icc() const { return icc_; }
  const Xyz& white() const { return white_; }
  ColorModel model() const { return model_; }

  // The black level cache (see transforms.h).
  std::optional<float> cached_black_level() const;
  void store_black_level(float level) const;

 private:
  SpaceKind kind_;
  ProfileHandle profile_;
  std::string name_;
  uint64_t id_;
  std::shared_ptr<const std::vector<uint8_t>> icc_;
  Xyz white_;
  ColorModel model_;
  mutable std::mutex cache_lock_;
  mutable std::optional<float> black_level_;
};

using ColorSpaceRef = std::shared_ptr<const ColorSpace>;

ColorSpaceRef srgb();
ColorSpaceRef display_p3();
ColorSpaceRef lab_d50();
// Absent where the system profile file is not there (every Linux system).
std::optional<ColorSpaceRef> system_generic_cmyk();
ColorSpaceRef generic_cmyk();
// Reads `path` as the system CMYK profile would be read: absent when missing,
// 8 MiB or larger, or not a usable profile.
std::optional<ColorSpaceRef> profile_from_file(const std::string& path);

base::Result<ColorSpaceRef> from_icc(const uint8_t* data, size_t size);
inline base::Result<ColorSpaceRef> from_icc(const std::vector<uint8_t>& bytes) {
  return from_icc(bytes.data(), bytes.size());
}

// An RGB space by its CIE 1931 xy chromaticities.
struct RgbPrimaries {
  std::array<double, 2> red, green, blue, white;
};
// A decoding curve, encoded value V to linear L, in the engine's parametric
// form 4: L = (a V + b)^gamma for V >= d, L = c V below d.
struct TransferCurve {
  double gamma = 1, a = 1, b = 0, c = 0, d = 0;
  bool operator==(const TransferCurve&) const = default;
};
inline constexpr RgbPrimaries kSrgbPrimaries = {{0.640, 0.330}, {0.300, 0.600}, {0.150, 0.060}, {0.3127, 0.3290}};
inline constexpr TransferCurve kSrgbCurve = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
// Display P3: the DCI-P3 primaries with a D65 white.
inline constexpr RgbPrimaries kDisplayP3Primaries = {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.3127, 0.3290}};

// The ICC bytes of a matrix/curve RGB profile with these primaries and the
// same curve on all three channels, described by `description`; nothing when
// the engine refuses them (primaries that span no colour space).
std::optional<std::vector<uint8_t>> rgb_profile_icc(const RgbPrimaries& primaries, const TransferCurve& curve,
                                                    const std::string& description);

// Whether a profile-kind space's data colour space is RGB (the model says RGB
// for every profile that is neither grey nor CMYK).
bool profile_data_is_rgb(const ColorSpace& space);

// The built-in printing model, to and from D50 XYZ.
Xyz cmyk_to_xyz(const std::array<float, 4>& inks);
std::array<float, 4> xyz_to_cmyk(const Xyz& xyz);
// CIE L*a*b* (D50) and D50 XYZ.
Xyz lab_to_xyz(const Xyz& lab);
Xyz xyz_to_lab(const Xyz& xyz);

// The model's Lab grid: 17 x 17 x 17 entries of C, M, Y, K.
struct CmykModel {
  std::array<Xyz, 16> primaries;  // stored raised to 1/1.8
  Xyz paper;
  std::vector<std::array<float, 4>> lut;
};
const CmykModel& cmyk_model();

}  // namespace photo_app::color
