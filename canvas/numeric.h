#pragma once
// Number helpers of the canvas: minimum and maximum that pass over a NaN
// operand (yielding the other one), and saturating float-to-integer steps.

#include <cmath>
#include <cstdint>
#include <limits>

namespace canvas {

inline double max_num(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a > b ? a : b;
}

inline double min_num(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a < b ? a : b;
}

// A float as a 32-bit integer, saturating at the ends; not a number gives 0.
inline int32_t saturate_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(v);
}

// Tile columns and rows stay within +-2^30, so neighbours never overflow.
inline int32_t tile_index(double v) {
  if (std::isnan(v)) return 0;
  if (v < -1073741824.0) v = -1073741824.0;
  if (v > 1073741823.0) v = 1073741823.0;
  return int32_t(v);
}

inline int32_t saturating_add(int32_t a, int32_t b) {
  const int64_t sum = int64_t(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(sum);
}

}  // namespace canvas
