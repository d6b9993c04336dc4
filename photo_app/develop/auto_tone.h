#pragma once
// Proposed tone settings for a photo, measured from a small render of it with
// the user's other settings.

#include "photo_app/develop/render.h"
#include "photo_app/settings/settings.h"

namespace photo_app::develop {

// The vibrance auto tone gives a photo that has none.
inline constexpr float kAutoToneVibrance = 12.0f;

// The settings with exposure, contrast, highlights, shadows, whites, blacks
// and (when it was 0) vibrance worked out from the photo; every other field
// is the input's.
settings::Settings auto_tone(const SourceImage& source, const settings::Settings& settings);

// The slider values of auto tone from the luminances of a render (any order).
struct ToneProposal {
  float exposure = 0, contrast = 0, highlights = 0, shadows = 0, whites = 0, blacks = 0;
};
ToneProposal propose_tone(std::vector<float> luminances);

}  // namespace photo_app::develop
