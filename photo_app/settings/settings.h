#pragma once
// The edit record of one photo: every adjustment, the local masks and the spot
// corrections. A plain value: every record owns its lists, texts and
// sub-records, and copying one shares nothing.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "photo_app/masks/area.h"
#include "photo_app/masks/pack.h"

namespace photo_app::settings {

using masks::Area;
using masks::DetectTarget;
using masks::Point;
using masks::Stroke;
using DetectedKind = masks::DetectTarget;
using masks::pack_mask;
using masks::unpack_mask;

enum class WhiteBalance : uint8_t {
  AsShot = 0,
  Auto = 1,
  Daylight = 2,
  Cloudy = 3,
  Shade = 4,
  Tungsten = 5,
  Fluorescent = 6,
  Flash = 7,
  Custom = 8,
};

enum class SpotMode : uint8_t { Heal = 0, Clone = 1, RedEye = 2 };

// The written names, indexed by value.
inline constexpr std::array<std::string_view, 9> kWhiteBalances = {
    "as_shot", "auto", "daylight", "cloudy", "shade", "tungsten", "fluorescent", "flash", "custom"};
inline constexpr std::array<std::string_view, 3> kSpotModes = {"heal", "clone", "red_eye"};

// Index of every eight-value array: one colour band.
enum Band : int { Reds, Oranges, Yellows, Greens, Aquas, Blues, Purples, Magentas, BandCount };

using Bands = std::array<float, 8>;

struct ToneCurve {
  float highlights = 0.0f;
  float lights = 0.0f;
  float darks = 0.0f;
  float shadows = 0.0f;
  std::array<float, 3> splits{25.0f, 50.0f, 75.0f};
  std::vector<Point> rgb;
  std::vector<Point> red;
  std::vector<Point> green;
  std::vector<Point> blue;
  friend bool operator==(const ToneCurve&, const ToneCurve&) = default;
};

struct Hsl {
  Bands hue{};
  Bands saturation{};
  Bands luminance{};
  friend bool operator==(const Hsl&, const Hsl&) = default;
};

struct Wheel {
  float hue = 0.0f;  // degrees, 0..360
  float saturation = 0.0f;
  float luminance = 0.0f;
  friend bool operator==(const Wheel&, const Wheel&) = default;
};

struct Grading {
  Wheel shadows;
  Wheel midtones;
  Wheel highlights;
  Wheel global;
  float blending = 50.0f;
  float balance = 0.0f;
  friend bool operator==(const Grading&, const Grading&) = default;
};

struct Calibration {
  float shadow_tint = 0.0f;
  float red_hue = 0.0f;
  float red_saturation = 0.0f;
  float green_hue = 0.0f;
  float green_saturation = 0.0f;
  float blue_hue = 0.0f;
  float blue_saturation = 0.0f;
  friend bool operator==(const Calibration&, const Calibration&) = default;
};

struct Detail {
  float sharpen = 0.0f;
  float radius = 1.0f;
  float masking = 0.0f;
  float noise = 0.0f;
  float color_noise = 0.0f;
  friend bool operator==(const Detail&, const Detail&) = default;
};

struct Lens {
  bool remove_fringes = false;
  float purple = 0.0f;
  float green = 0.0f;
  float distortion = 0.0f;
  float vignette = 0.0f;
  float vignette_midpoint = 50.0f;
  friend bool operator==(const Lens&, const Lens&) = default;
};

struct Transform {
  float vertical = 0.0f;
  float horizontal = 0.0f;
  float rotate = 0.0f;  // degrees
  float aspect = 0.0f;
  float scale = 100.0f;  // per cent
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Transform&, const Transform&) = default;
};

// Fractions of the photo's width and height; angle in degrees.
struct Crop {
  float left = 0.0f;
  float top = 0.0f;
  float right = 1.0f;
  float bottom = 1.0f;
  float angle = 0.0f;
  friend bool operator==(const Crop&, const Crop&) = default;
};

struct Orientation {
  uint8_t turns = 0;  // quarter turns, 0..3
  bool flip = false;
  friend bool operator==(const Orientation&, const Orientation&) = default;
};

struct Effects {
  float vignette = 0.0f;
  float midpoint = 50.0f;
  float roundness = 0.0f;
  float feather = 50.0f;
  float grain = 0.0f;
  float grain_size = 25.0f;
  float roughness = 50.0f;
  friend bool operator==(const Effects&, const Effects&) = default;
};

// The adjustments inside one mask.
struct Local {
  float exposure = 0.0f;  // stops
  float contrast = 0.0f;
  float highlights = 0.0f;
  float shadows = 0.0f;
  float whites = 0.0f;
  float blacks = 0.0f;
  float temperature = 0.0f;
  float tint = 0.0f;
  float saturation = 0.0f;
  float texture = 0.0f;
  float clarity = 0.0f;
  float dehaze = 0.0f;
  float sharpness = 0.0f;
  friend bool operator==(const Local&, const Local&) = default;
};

struct Mask {
  uint32_t id = 0;
  std::string name;
  Area area = Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50.0f};
  bool invert = false;
  bool visible = true;
  float amount = 100.0f;  // per cent
  Local adjust;
  friend bool operator==(const Mask&, const Mask&) = default;
};

struct Spot {
  float x = 0.5f;
  float y = 0.5f;
  float radius = 0.02f;
  float source_x = 0.55f;
  float source_y = 0.5f;
  SpotMode mode = SpotMode::Heal;
  float feather = 50.0f;
  float opacity = 100.0f;
  friend bool operator==(const Spot&, const Spot&) = default;
};

inline constexpr std::size_t kMaxMasks = 32;
inline constexpr std::size_t kMaxSpots = 256;
inline constexpr std::size_t kMaxCurvePoints = 16;
inline constexpr std::size_t kMaxStrokes = 512;
inline constexpr std::size_t kMaxStrokePoints = 4096;
inline constexpr std::size_t kMaxMaskName = 200;  // Unicode scalar values

struct Settings {
  bool black_white = false;
  WhiteBalance white_balance = WhiteBalance::AsShot;
  float temperature = 0.0f;
  float tint = 0.0f;
  float exposure = 0.0f;  // stops
  float contrast = 0.0f;
  float highlights = 0.0f;
  float shadows = 0.0f;
  float whites = 0.0f;
  float blacks = 0.0f;
  float texture = 0.0f;
  float clarity = 0.0f;
  float dehaze = 0.0f;
  float vibrance = 0.0f;
  float saturation = 0.0f;
  ToneCurve curve;
  Hsl hsl;
  Bands bw_mix{};
  Grading grading;
  Calibration calibration;
  Detail detail;
  Lens lens;
  Transform transform;
  Crop crop;
  Orientation orientation;
  Effects effects;
  std::vector<Mask> masks;
  std::vector<Spot> spots;
  // Top-level members of a stored form that this record does not know, in the
  // order reading left them; written back after `spots`. The entry "unread"
  // holds known members whose stored values could not be read.
  json::Object unread;

  // The equality of settings_eq.
  friend bool operator==(const Settings&, const Settings&) = default;
};

Settings default_settings();

// Brings every value into its range in place; never fails.
void sanitize_settings(Settings& settings);

// Field-by-field equality (a NaN is unequal to everything, -0 equals +0);
// unread entries compare regardless of order.
bool settings_eq(const Settings& a, const Settings& b);

// Equal to the defaults with the unread entries left out, and no masks or spots.
bool is_unedited(const Settings& settings);

Settings clone_settings(const Settings& settings);
std::vector<Mask> clone_locals(const std::vector<Mask>& masks);
Area clone_area(const Area& area);

std::string_view white_balance_name(WhiteBalance value);
std::string_view spot_mode_name(SpotMode value);

}  // namespace photo_app::settings
