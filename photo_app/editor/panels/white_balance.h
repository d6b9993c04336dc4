#pragma once
// The light source of the shown photo: a white-balance preset with the
// temperature and tint that go with it, or the automatic one measured on a
// small render of the photo.

#include "photo_app/editor/editor.h"
#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor::panels {

struct TemperatureTint {
  float temperature = 0;
  float tint = 0;
  friend bool operator==(const TemperatureTint&, const TemperatureTint&) = default;
};

// The temperature and tint that make a linear render neutral: measured over
// its grey-looking pixels (luminance 0.03 up to 0.9, channels within half of
// the strongest), or over all pixels when fewer than 16 look grey; each
// clamped to -100..100 and rounded to a whole number.
TemperatureTint measure_white_balance(const imaging::FloatImage& render);

// Sets the preset of the shown photo as the step "Light source" (merge key
// "white-balance"); the automatic preset measures the photo as taken (its
// white balance off, every other edit kept), the custom one keeps the values.
// The active look is forgotten.
void set_white_balance(Editor& editor, settings::WhiteBalance preset);

}  // namespace photo_app::editor::panels
