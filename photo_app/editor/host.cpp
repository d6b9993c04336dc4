#include "photo_app/editor/host.h"

#include <QThreadPool>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/photo_render.h"

namespace photo_app::editor {

imaging::LoadResult<imaging::LoadedPhoto> EditorHost::load_photo(const std::string& path,
                                                                 std::optional<std::uint32_t> max_side) const {
  return imaging::load_photo(path, max_side);
}

std::optional<RenderedPicture> EditorHost::render_view(const RenderJob& job) const {
  return photo_app::editor::render_view(job);
}

bool EditorHost::ensure_library_open(Editor& editor) { return editor.library.has_value(); }

void EditorHost::run_in_background(std::function<void()> work) {
  QThreadPool::globalInstance()->start(std::move(work));
}

}  // namespace photo_app::editor
