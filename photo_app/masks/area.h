#pragma once
// Where one local adjustment applies. Positions are fractions of the photo's
// source frame (before the edit's own geometry); lengths are fractions of its
// longer side. An area owns its strokes and its coverage text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace photo_app::masks {

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Stroke {
  std::vector<Point> points;
  float size = 0.05f;
  float feather = 50.0f;
  float flow = 100.0f;
  bool erase = false;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Which finder made a detected area.
enum class DetectTarget : uint8_t { Subject = 0, People = 1 };

struct Area {
  struct Linear {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    friend bool operator==(const Linear&, const Linear&) = default;
  };
  struct Radial {
    float cx = 0.5f;
    float cy = 0.5f;
    float rx = 0.2f;
    float ry = 0.2f;
    float feather = 50.0f;
    friend bool operator==(const Radial&, const Radial&) = default;
  };
  struct Brush {
    std::vector<Stroke> strokes;
    friend bool operator==(const Brush&, const Brush&) = default;
  };
  struct Detected {
    DetectTarget what = DetectTarget::Subject;
    uint32_t width = 1;
    uint32_t height = 1;
    std::string coverage;  // packed bitmap, see pack_mask
    friend bool operator==(const Detected&, const Detected&) = default;
  };
  using Variant = std::variant<Linear, Radial, Brush, Detected>;

  Variant value = Radial{};

  Area() = default;
  Area(Linear v) : value(std::move(v)) {}
  Area(Radial v) : value(std::move(v)) {}
  Area(Brush v) : value(std::move(v)) {}
  Area(Detected v) : value(std::move(v)) {}

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  T* get() {
    return std::get_if<T>(&value);
  }
  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }

  // Same member with equal fields; floats compare as IEEE values.
  friend bool operator==(const Area&, const Area&) = default;
};

// The JSON tags of the members and of the finders, indexed by value.
inline constexpr std::array<std::string_view, 4> kAreaKinds = {"linear", "radial", "brush", "detected"};
inline constexpr std::array<std::string_view, 2> kDetectTargets = {"subject", "people"};

inline std::string_view area_kind_name(const Area& area) { return kAreaKinds[area.value.index()]; }
inline std::string_view detect_target_name(DetectTarget target) {
  return kDetectTargets[target == DetectTarget::People ? 1 : 0];
}

}  // namespace photo_app::masks
