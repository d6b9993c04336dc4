#pragma once
// crop_straighten: the crop box (fractions of the straightened photo) and
// the straighten angle of one photo, as one undo step "Crop (AI)". The
// values go into the crop settings as given; bringing them into range makes
// a box narrower than 0.01 the whole photo.

#include <optional>

#include "photo_app/ai/frame.h"
#include "photo_app/settings/settings.h"

namespace photo_app::ai {

struct CropChange {
  std::optional<float> left, top, right, bottom, angle;
};

void apply_crop_change(const CropChange& change, settings::Settings& settings);

ToolCallOutcome crop_straighten(editor::Editor& editor, const DispatchState& state, CropArgs args);

}  // namespace photo_app::ai
