/*
 * Settles a finished import job and words its result. finish_import takes the job off the editor's
 * list, reloads the library, selects the first new photo and reports the status; when the job was
 * the pending sample import, it also gathers the samples into their album and opens Edit.
 * import_status_text and nothing_to_import_text build messages, and store_import_choice keeps the
 * user's import settings.
 */
#include "photo_app/editor/sheets/import_report.h"

#include <algorithm>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/sheets/texts.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/albums.h"
#include "photo_app/previews/hash.h"
#include "photo_app/transfer/collect.h"
#include "shell/log.h"
#include "shell/placeholders.h"
#include "shell/settings/change.h"
#include "shell/settings/setters.h"

namespace photo_app::editor::sheets {
namespace {

namespace lib = photo_app::library;
namespace fs = std::filesystem;
using T = SheetText;

constexpr std::string_view kLog = "photo_app::editor";

void remove_window_job(Editor& editor, std::uint64_t job_id) {
  std::erase_if(editor.window_jobs, [&](const WindowJob& entry) { return entry.job && entry.job->id == job_id; });
}

// The sample photos: every photo of the sample's folder into the sample
// album, shown in Edit with the remembered photo current.
void complete_sample_import(Editor& editor, const PendingImport& pending) {
  if (!editor.library) return;
  std::error_code ec;
  const fs::path remembered = pending.path;
  // Stops when the remembered file is gone; the follow-up then does not run either.
  if (!fs::exists(remembered, ec) || !remembered.has_parent_path()) return;
  lib::Library& library = *editor.library;
  std::vector<std::int64_t> ids;
  std::optional<std::int64_t> shown;
  for (const fs::path& file : transfer::collect_import_files({remembered.parent_path()}).files) {
    // Photos are looked up by content hash, not taken from the import report, so samples that were
    // in the library before this import join the album too. Files that cannot be hashed or found
    // are passed over.
    auto hash = previews::content_hash(file);
    if (!hash) continue;
    auto found = lib::find_duplicate(library.catalog, *hash);
    if (!found || !*found) continue;
    ids.push_back(**found);
    if (file == remembered) shown = **found;
  }
  const std::string album_name(sheet_text(T::SampleAlbum));
  std::optional<std::int64_t> album;
  // Reuses the first ordinary album of that name, so importing the samples again does not make a
  // second one.
  if (auto albums = lib::list_albums(library.catalog)) {
    for (const lib::Album& a : *albums)
      if (!a.smart && a.name == album_name) {
        album = a.id;
        break;
      }
  }
  if (!album) {
    if (auto made = lib::create_album(library.catalog, album_name, false, {})) album = *made;
  }
  if (album) {
    (void)lib::add_to_album(library.catalog, *album, ids);
    library.source = lib::Source{lib::Source::Album{*album}};
    reload_library(library);
  }
  if (shown) {
    library.selected = {*shown};
    library.current = *shown;
    library.anchor = *shown;
  }
  switch_workspace(editor, Workspace::Edit);
  if (pending.follow_up) pending.follow_up(editor);
}

}  // namespace

// Duplicates replace the imported count only when nothing was imported: 0 imported with 3
// duplicates gives NoNewPhotos, 5 with 2 gives both counts, and 0 with 0 still gives an Imported
// count of 0. raw_at_start adds raw files that the report does not count.
std::string import_status_text(const transfer::ImportReport& report, std::uint64_t raw_at_start) {
  const std::uint64_t imported = report.imported.size(), duplicates = report.duplicates;
  const std::uint64_t raw = report.raw_skipped + raw_at_start, failed = report.failures.size();
  std::vector<std::string> parts;
  if (imported == 0 && duplicates > 0) {
    parts.emplace_back(sheet_text(T::NoNewPhotos));
  } else {
    parts.push_back(sheet_count(SheetPlural::Imported, imported));
    if (imported > 0 && duplicates > 0) parts.push_back(sheet_count(SheetPlural::AlreadyThere, duplicates));
  }
  if (raw > 0) parts.push_back(sheet_count(SheetPlural::RawSkipped, raw));
  if (failed > 0) parts.push_back(sheet_count(SheetPlural::CouldNotRead, failed));
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

std::string nothing_to_import_text(std::uint64_t raw) {
  return std::string(sheet_text(raw > 0 ? T::OnlyRawFiles : T::NothingToImport));
}

void finish_import(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ImportMessage>& message,
                   std::uint64_t raw_at_start) {
  remove_window_job(editor, job_id);
  // Points into message, and is null both when the job ended without a message and when its
  // message has no report.
  const transfer::ImportReport* report = message && message->report ? &*message->report : nullptr;
  if (!report) {
    const std::string error = message ? message->error : "the job ended without a result";
    editor.host().show_status({shell::fill_placeholders(sheet_text(T::LibraryNotOpened), {{"error", error}}), true});
  } else {
    if (editor.library) {
      lib::Library& library = *editor.library;
      // New photos switch the view to the last import, with the old selection dropped before the
      // reload and the first new photo selected after it. With none, source and selection are not
      // set here.
      if (!report->imported.empty()) {
        library.source = lib::Source{lib::Source::LastImport{}};
        library.selected.clear();
        library.current.reset();
        library.anchor.reset();
        reload_library(library);
        const std::int64_t first = report->imported.front();
        library.selected = {first};
        library.current = first;
        library.anchor = first;
      } else {
        reload_library(library);
      }
    }
    for (const auto& [path, why] : report->failures) shell::log::warn(kLog, "could not import " + path + ": " + why);
    if (!report->imported.empty()) editor.host().learn_step_done("import");
    editor.host().show_status({import_status_text(*report, raw_at_start), !report->failures.empty()});
  }
  // The job ids must match, so another import cannot finish the pending one. The entry is moved
  // out and cleared first, because its follow-up gets the editor and could set a new pending
  // import that a later reset would wipe. A failed import comes through here too.
  if (editor.pending_import && editor.pending_import->job && editor.pending_import->job->id == job_id) {
    const PendingImport pending = std::move(*editor.pending_import);
    editor.pending_import.reset();
    complete_sample_import(editor, pending);
  }
  editor.notify();
}

void store_import_choice(Editor& editor, const std::optional<fs::path>& folder, bool copy) {
  // The folder matters only for copying, so without copying the folder stored earlier stays.
  if (copy && folder) {
    editor.store.import_folder = folder;
    editor.save_store();
  }
  shell::settings::update_app_preferences(&shell::settings::set_import_copy, copy ? 1 : 0);
}

}  // namespace photo_app::editor::sheets
