#pragma once
// Boolean combination of filled paths that keeps curves as curves: the work is
// done on flattened polygons, and each result edge is traced back to the
// source segment it lies on, so straight source edges come back as lines and
// cut curves as one cubic each.

#include <optional>
#include <vector>

#include "photo_app/vector/geometry.h"

namespace photo_app::vector {

inline constexpr size_t kMaxCombineInputs = 500;
inline constexpr double kMaxCoordinate = 1e9;

struct FilledPath {
  Path path;
  uint8_t fill_rule = 0;  // 0 non-zero, 1 even-odd
};

enum class CombineMode : uint8_t {
  Union = 0,             // of all inputs
  Subtract = 1,          // the first minus the union of the others
  SubtractFromLast = 2,  // the last minus the union of the others
  Intersect = 3,         // the first intersected with each following one in turn
};

// Closed subpaths of move-to, line-tos and cubics, filled under non-zero;
// empty for no inputs or no area. Only the first 500 inputs count.
Path combine_shapes(CombineMode mode, const std::vector<FilledPath>& inputs);

// Nothing when a coordinate is not finite or beyond ±1e9; otherwise the path
// with a move-to before every drawing element that follows no open subpath and
// without closes outside a subpath.
std::optional<Path> sanitize_path(const Path& path);

// A new subpath at every move-to; elements before the first move-to form the
// first subpath.
std::vector<Path> split_subpaths(const Path& path);

}  // namespace photo_app::vector
