/*
 * Makes sure a library is open, choosing a place for one when none is remembered, and imports a
 * single photo's folder with a follow-up for that photo. `import_then` calls `ensure_library_open`
 * first, then starts the job and leaves a `PendingImport` on the editor that ties path, job and
 * follow-up together.
 */
#include "photo_app/editor/default_library.h"

#include <string>
#include <system_error>

#include "photo_app/editor/jobs.h"
#include "photo_app/editor/open_library.h"
#include "shell/app_info.h"
#include "shell/data_dir.h"

namespace photo_app::editor {
namespace {

bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

std::optional<std::filesystem::path> default_library_folder(const char* home, const char* user_profile,
                                                            const std::optional<std::filesystem::path>& data_dir) {
  // `user_profile` counts only when `home` is null; an empty base, or one without a Pictures
  // folder, leads to `data_dir`.
  const char* base = home != nullptr ? home : user_profile;
  if (base != nullptr && base[0] != '\0') {
    std::filesystem::path pictures = std::filesystem::path(base) / "Pictures";
    if (is_folder(pictures)) return pictures;
  }
  return data_dir;
}

bool ensure_library_open(Editor& editor) {
  if (editor.library) return true;
  // The result is returned as it is: a remembered library that fails to open is not replaced by
  // the default one.
  if (editor.store.library && is_folder(*editor.store.library)) return open_library(editor, *editor.store.library);
  const auto folder = default_library_folder(std::getenv("HOME"), std::getenv("USERPROFILE"), shell::app_data_dir());
  if (!folder) return false;
  return open_library(editor, *folder / (std::string(shell::app_info().display_name) + ".lumfold"));
}

void import_then(Editor& editor, const std::filesystem::path& path, ImportFollowUp follow_up) {
  if (!ensure_library_open(editor)) return;
  const std::filesystem::path folder = path.parent_path();
  // A bare file name has no parent folder and a root is its own parent, so neither gives a folder
  // to import.
  if (folder.empty() || path == path.root_path()) return;
  const auto id = start_import_job(editor, {folder}, std::nullopt);
  if (!id) return;
  doc::jobs::JobRef job;
  // Finds the row of the job just started by its id; `job` stays empty if no row matches.
  for (const WindowJob& row : editor.window_jobs)
    if (row.job_id() == *id) job = row.job;
  // Replaces any pending import already held. The path is captured by value because the follow-up
  // runs after this call has returned.
  editor.pending_import = PendingImport{path.string(), std::move(job),
                                        [path, follow_up = std::move(follow_up)](Editor& e) {
                                          if (follow_up) follow_up(e, path);
                                        }};
}

}  // namespace photo_app::editor
