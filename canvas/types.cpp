/*
 * Normalises rectangles, inverts affine maps and converts rotations to and from the bits stored in
 * tile keys.
 */
#include "canvas/types.h"

#include <algorithm>
#include <bit>

namespace canvas {

Rect ordered(Rect r) {
  return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

std::optional<Affine> Affine::inverse() const {
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-300) return std::nullopt;
  const double k = 1.0 / det;
  // Scaling by 2 with e = 10 gives k = 0.25, a = 0.5 and e = -5.
  return Affine{d * k, -b * k, -c * k, a * k, (c * f - d * e) * k, (b * e - a * f) * k};
}

// Compares exactly: 0.0 and -0.0 give different keys.
uint64_t rotation_bits(double rotation) { return std::bit_cast<uint64_t>(rotation); }
double rotation_from_bits(uint64_t bits) { return std::bit_cast<double>(bits); }

}  // namespace canvas
