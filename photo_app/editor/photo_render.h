#pragma once
// The shown photo's render for the canvas, run on a background thread: the
// edit rendered at the job's long edge on the develop pipeline, turned into
// 8-bit B, G, R, A with its histogram, the clipping colours and the red tint
// of the selected mask when asked, the "before" picture of the compare views,
// and the edited frame's extent in photo units.

#include <optional>

#include "photo_app/editor/shown_photo.h"

namespace photo_app::editor {

// None when the job's record moved on to a newer render, was dropped, or the
// render failed; a stopped "before" render stops the whole job.
std::optional<RenderedPicture> render_view(const RenderJob& job);

// The edited frame in photo units: its long side rounded (at least 1) and the
// other side in proportion.
std::pair<double, double> frame_extent(const develop::Geometry& geometry);

}  // namespace photo_app::editor
