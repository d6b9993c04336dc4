#pragma once
// Strokes: the stroker parameters of a plain stroke, and the closed outline
// of strokes that the stroker cannot draw alone (inside or outside alignment,
// a width profile, markers), filled under the non-zero rule.

#include "photo_app/vector/document.h"
#include "photo_app/vector/rasteriser.h"

namespace photo_app::vector {

inline constexpr double kMaxDashes = 100000;
inline constexpr uint32_t kMinProfileSamples = 16;
inline constexpr uint32_t kMaxProfileSamples = 4096;

// Centred, with no width profile that changes the width and no markers.
bool is_plain_stroke(const StrokeStyle& style);

StrokeParams stroke_for_style(const StrokeStyle& style, const Path& path);
Path stroke_outline(const Path& path, uint8_t fill_rule, const StrokeStyle& style);

Point unit_tangent(const Segment& segment, double t);
Path marker_shape(MarkerKind kind, Point point, Point direction, double size, double width);

// The base tolerance for a path of this size: 1/10000 of it within 0.0001..0.05.
double size_tolerance(double size);
// The width multiplier of a profile at fraction f of the arc length (1 when
// the profile has no usable entry).
double profile_value(const std::vector<WidthStop>& profile, double f);

// The outline of a stroke drawn with `params`, flattened at `tolerance`: one
// positively wound polygon per straight piece, join and cap, to be filled
// under the non-zero rule.
Path stroke_to_polygons(const Path& path, const StrokeParams& params, double tolerance);

}  // namespace photo_app::vector
