#pragma once
// The pick flag and colour label as the catalog stores them.

#include <cstdint>

namespace photo_app::library {

enum class Flag : std::int8_t { None = 0, Pick = 1, Reject = -1 };
enum class Label : std::uint8_t { None = 0, Red, Yellow, Green, Blue, Purple };

// Stored values outside the known numbers read as None; ratings clamp to 0..5.
inline Flag flag_from_stored(std::int64_t v) { return v == 1 ? Flag::Pick : v == -1 ? Flag::Reject : Flag::None; }
inline Label label_from_stored(std::int64_t v) {
  return v >= 0 && v <= 5 ? static_cast<Label>(v) : Label::None;
}
inline std::uint8_t rating_from_stored(std::int64_t v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 5 ? 5 : v);
}
inline std::int64_t flag_to_stored(Flag f) { return static_cast<std::int64_t>(f); }
inline std::int64_t label_to_stored(Label l) { return static_cast<std::int64_t>(l); }

}  // namespace photo_app::library
