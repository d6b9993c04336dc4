#include "photo_app/editor/host.h"

#include <QThreadPool>

namespace photo_app::editor {

void EditorHost::run_in_background(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }

}  // namespace photo_app::editor
