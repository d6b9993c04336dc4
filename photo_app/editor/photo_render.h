#pragma once
// The shown photo's render for the canvas, run on a background thread: the
// canvas preview of the previews library (the edit at the job's long edge in
// B, G, R, A with its histogram, clipping colours, the selected mask's tint
// and the "before" picture) as the shown photo keeps it.

#include <optional>

#include "photo_app/editor/shown_photo.h"

namespace photo_app::editor {

// None when the render was overtaken by a newer one of the record (or the
// record was dropped) or failed.
std::optional<RenderedPicture> render_view(const RenderJob& job);

}  // namespace photo_app::editor
