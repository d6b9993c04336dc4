/*
 * Renders the shown photo at a small size for measuring, with whatever settings the caller passes
 * in. source_loaded is the gate: without a loaded image of real size the render returns nothing
 * and the pipeline is not started.
 */
#include "photo_app/editor/panels/measure_render.h"

#include "photo_app/develop/render.h"

namespace photo_app::editor::panels {

bool source_loaded(const ShownPhoto& shown) {
  // Each test guards the next one, so the order matters; an image with a zero side counts as not
  // loaded.
  return shown.preview && shown.preview->image && shown.preview->image->width > 0 && shown.preview->image->height > 0;
}

std::optional<imaging::FloatImage> measurement_render(const ShownPhoto& shown, const settings::Settings& settings) {
  if (!source_loaded(shown)) return std::nullopt;
  develop::SourceImage source{shown.preview->image, shown.preview->full_width, shown.preview->full_height};
  develop::RenderOptions options;
  options.has_long_edge = true;
  options.long_edge = kMeasureLongEdge;
  return develop::render_photo(source, settings, options);
}

}  // namespace photo_app::editor::panels
