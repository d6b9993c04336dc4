/*
 * Starts the window's import, export and print work and links each run to its end by the job's id.
 * A starter fills an input with the job's own data, spawns it on the Editor's queue, appends a row
 * to window_jobs and passes the spawned job to watch_job. The finishing lambda carries the id back
 * to the host, and the two functions at the end use the same id to find the row to drop or the
 * import follow-up to run.
 */
#include "photo_app/editor/jobs.h"

#include <algorithm>
#include <utility>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/job_watch.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/tick.h"
#include "photo_app/transfer/collect.h"
#include "photo_app/transfer/export_job.h"
#include "photo_app/transfer/import_job.h"
#include "photo_app/transfer/page_geometry.h"
#include "photo_app/transfer/print_job.h"
#include "shell/app_info.h"
#include "shell/language.h"
#include "shell/log.h"
#include "shell/placeholders.h"

namespace photo_app::editor {
namespace {

constexpr std::string_view kLog = "photo_app::editor";

// Clamps rather than wraps: 5,000,000,000 becomes 4,294,967,295, where a bare cast would give
// 705,032,704.
std::uint32_t count_of(std::size_t n) { return static_cast<std::uint32_t>(std::min<std::size_t>(n, UINT32_MAX)); }

// The row holds the same atomic counter as the job's input, so both see one value without a
// message passing between them.
void add_row(Editor& editor, const doc::jobs::JobRef& job, JobKind kind,
             std::shared_ptr<std::atomic<std::uint32_t>> counter, std::size_t total) {
  editor.window_jobs.push_back(WindowJob{job, kind, false, std::move(counter), count_of(total)});
}

}  // namespace

std::optional<std::uint64_t> start_import_job(Editor& editor, const std::vector<std::filesystem::path>& paths,
                                              const std::optional<std::filesystem::path>& destination) {
  if (!editor.library) return std::nullopt;
  transfer::ImportFiles found = transfer::collect_import_files(paths);
  if (found.files.empty()) {
    const EditorText text = found.raw_skipped > 0 ? EditorText::OnlyRawFiles : EditorText::NothingToImport;
    editor.host().show_status(StatusNote{std::string(editor_text(text)), false, {}, {}});
    editor.notify();
    return std::nullopt;
  }
  transfer::ImportJobInput input;
  input.package = editor.library->catalog.package;
  input.destination = destination;
  // The count is taken before the list is moved into the input, since the moved-from vector no
  // longer tells it.
  const std::size_t total = found.files.size();
  input.files = std::move(found.files);
  // This copies the shared pointer, and must come before the input is moved into the spawn call.
  auto counter = input.done;
  auto spawned = transfer::spawn_import_job(editor.jobs, std::move(input));
  const std::uint64_t id = spawned.job->id;
  // The row goes in before watch_job, which looks for a result straight away: a job that has
  // already ended can reach its finishing step during that call, and the row has to be there by
  // then. The other two starters keep the same order.
  add_row(editor, spawned.job, JobKind::Import, std::move(counter), total);
  const std::uint64_t raw_skipped = found.raw_skipped;
  watch_job<transfer::ImportMessage>(editor, std::move(spawned),
                                     [id, raw_skipped](Editor& e, std::optional<transfer::ImportMessage> message) {
                                       e.host().finish_import(e, id, message, raw_skipped);
                                     });
  editor.notify();
  return id;
}

void start_export_job(Editor& editor, std::vector<std::int64_t> ids, store::Options options,
                      std::optional<ExportReply> reply) {
  if (!options.folder || !editor.library) return;
  // The job is given the package's path and not the Editor's state, so the pending history step
  // has to be written before the job is spawned.
  commit_history(editor);
  // Sanitized first, so the stored options and the ones the job gets are the same. The folder is
  // dereferenced again below, which relies on sanitizing to keep the one checked above.
  options = store::sanitize_export_options(std::move(options));
  editor.store.export_options = options;
  editor.save_store();
  const std::filesystem::path folder = *options.folder;
  editor.last_export_folder = folder;

  transfer::ExportJobInput input;
  input.package = editor.library->catalog.package;
  const std::size_t total = ids.size();
  input.ids = std::move(ids);
  input.options = std::move(options);
  auto counter = input.done;
  auto spawned = transfer::spawn_export_job(editor.jobs, std::move(input));
  const std::uint64_t id = spawned.job->id;
  add_row(editor, spawned.job, JobKind::Export, std::move(counter), total);
  // The folder is captured by value because the options have been moved into the input. Without a
  // reply from the caller, the host gets a default-made one.
  watch_job<transfer::ExportResult>(
      editor, std::move(spawned),
      [id, folder, reply = reply.value_or(ExportReply{})](Editor& e, std::optional<transfer::ExportResult> result) {
        e.host().finish_export(e, id, result, folder, reply);
      });
  editor.notify();
}

void start_print_job(Editor& editor, std::vector<std::int64_t> ids, const store::Layout& layout, bool save_as_pdf,
                     const std::optional<std::filesystem::path>& destination) {
  if (ids.empty()) return;
  editor.store.print = layout;
  editor.save_store();
  if (!editor.library) return;
  commit_history(editor);

  std::filesystem::path pdf;
  if (save_as_pdf) {
    if (!destination) return;
    pdf = *destination;
  } else {
    // Only printing needs this file. If it can't be made, the error is logged and shown, and no
    // job or row comes into being; the layout and history written above stay.
    auto file = transfer::temporary_print_file(shell::app_info().display_name);
    if (!file) {
      shell::log::error(kLog, "could not make the print file: " + file.error().message);
      editor.host().show_status(StatusNote{
          shell::fill_placeholders(editor_text(EditorText::PrintFileFailed), {{"error", file.error().message}}),
          true,
          {},
          {}});
      editor.notify();
      return;
    }
    pdf = std::move(*file);
  }

  transfer::PrintJobInput input;
  input.package = editor.library->catalog.package;
  // The row's total stops at the layout's cap while the full id list still goes to the job: 50
  // photos with a cap of 36 give a total of 36.
  const std::size_t total = std::min<std::size_t>(ids.size(), transfer::print_cap(layout));
  input.ids = std::move(ids);
  input.layout = layout;
  input.pdf = pdf;
  auto counter = input.done;
  auto spawned = transfer::spawn_print_job(editor.jobs, std::move(input));
  const std::uint64_t id = spawned.job->id;
  add_row(editor, spawned.job, JobKind::Print, std::move(counter), total);
  // Read now and captured, so the finishing step gets the language in use when the print started,
  // even if it changes meanwhile.
  const int language = shell::language_index();
  watch_job<transfer::PrintMessage>(
      editor, std::move(spawned),
      [id, pdf, language, save_as_pdf](Editor& e, std::optional<transfer::PrintMessage> message) {
        e.host().finish_print(e, id, message, pdf, language, save_as_pdf);
      });
  editor.notify();
}

// An id with no row removes nothing, but the Editor is notified all the same.
void remove_job_row(Editor& editor, std::uint64_t job_id) {
  std::erase_if(editor.window_jobs, [job_id](const WindowJob& row) { return row.job_id() == job_id; });
  editor.notify();
}

void run_import_follow_up(Editor& editor, std::uint64_t job_id) {
  if (!editor.pending_import || !editor.pending_import->job || editor.pending_import->job->id != job_id) return;
  // The follow-up is moved out and the slot cleared before it runs, so a follow-up that sets a new
  // pending import doesn't have it wiped afterwards. Without a library it is discarded unrun.
  PendingImport pending = std::move(*editor.pending_import);
  editor.pending_import.reset();
  if (editor.library && pending.follow_up) pending.follow_up(editor);
}

}  // namespace photo_app::editor
