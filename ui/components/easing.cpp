/*
 * Bisects for the curve parameter whose x matches the clamped progress, then returns its y; 24
 * halvings leave an interval of about 6e-8.
 */
#include "ui/components/easing.h"

#include <algorithm>

namespace ui::components {

float ease_out_emphasized(float p) {
  p = std::clamp(p, 0.0f, 1.0f);
  auto x = [](float t) { return 3 * (1 - t) * (1 - t) * t * 0.2f + t * t * t; };
  auto y = [](float t) { return 3 * (1 - t) * t * t + t * t * t; };
  float lo = 0, hi = 1;
  for (int i = 0; i < 24; ++i) {
    const float mid = (lo + hi) * 0.5f;
    if (p > x(mid)) lo = mid;
    else hi = mid;
  }
  return y((lo + hi) * 0.5f);
}

}  // namespace ui::components
