#pragma once
// The entrance easing of toasts and tour cards: a cubic Bézier through
// (0.2, 0) and (0, 1) that starts fast and settles slowly.

namespace ui::components {

float ease_out_emphasized(float progress);
inline float ease_standard(float progress) { return ease_out_emphasized(progress); }

}  // namespace ui::components
