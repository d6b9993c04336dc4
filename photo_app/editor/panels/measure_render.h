#pragma once
// The small render the measuring commands look at: the shown photo's loaded
// source through the develop pipeline, at most 320 pixels on its long edge.

#include <optional>

#include "photo_app/editor/shown_photo.h"
#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor::panels {

inline constexpr std::uint32_t kMeasureLongEdge = 320;

// None when the source is not loaded yet or the render fails.
std::optional<imaging::FloatImage> measurement_render(const ShownPhoto& shown, const settings::Settings& settings);

// Whether the shown photo's source is loaded, so a measurement can run.
bool source_loaded(const ShownPhoto& shown);

}  // namespace photo_app::editor::panels
