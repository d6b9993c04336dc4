/*
 * Default host behaviour for running without a window: picture work is passed to the imaging and
 * render functions, and finished jobs just lose their row. The finishing steps ignore the job's
 * result, so they act alike on success and failure.
 */
#include "photo_app/editor/host.h"

#include <QThreadPool>

#include "photo_app/editor/jobs.h"
#include "photo_app/editor/photo_render.h"

namespace photo_app::editor {

imaging::LoadResult<imaging::LoadedPhoto> EditorHost::load_photo(const std::string& path,
                                                                 std::optional<std::uint32_t> max_side) const {
  return imaging::load_photo(path, max_side);
}

std::optional<RenderedPicture> EditorHost::render_view(const RenderJob& job) const {
  // The qualified name is needed: a plain render_view would find this member and call itself
  // without end.
  return photo_app::editor::render_view(job);
}

void EditorHost::finish_import(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ImportMessage>&,
                               std::uint64_t) {
  // The row goes first, so the follow-up runs after this import has left the job list.
  remove_job_row(editor, job_id);
  run_import_follow_up(editor, job_id);
}

void EditorHost::finish_export(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ExportResult>&,
                               const std::filesystem::path&, const ExportReply&) {
  remove_job_row(editor, job_id);
}

void EditorHost::finish_print(Editor& editor, std::uint64_t job_id, const std::optional<transfer::PrintMessage>&,
                              const std::filesystem::path&, int, bool) {
  remove_job_row(editor, job_id);
}

void EditorHost::run_in_background(std::function<void()> work) {
  // Returns at once; the work waits in the pool's queue when all its threads are busy.
  QThreadPool::globalInstance()->start(std::move(work));
}

}  // namespace photo_app::editor
