/*
 * Takes an import from the chosen sources to a running job, and updates the window when a job
 * ends. import_sources_chosen opens the sheet with the counts and the remembered copy settings;
 * start_import stores the user's choice, starts the job and closes the sheet. job_finished later
 * prunes the job list and refreshes the changed photos. The export presets are saved here as well.
 */
#include "photo_app/editor/commands/import_commands.h"

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/edit.h"

namespace photo_app::editor::commands {

void import_sources_chosen(Editor& editor, const ImportSelection& chosen) {
  if (chosen.photos == 0) {
    // Reached only without any photo: 0 photos and 3 raw files give the raw message, while 5
    // photos and 3 raw files open the sheet with both counts.
    const CommandText why = chosen.raw_skipped > 0 ? CommandText::OnlyRawThere : CommandText::NoPhotosThere;
    editor.host().show_status(StatusNote{text_of(why), false, {}, {}});
    editor.notify();
    return;
  }
  ImportSheet sheet{chosen.paths,          chosen.photos, chosen.raw_skipped, chosen.truncated,
                    editor.store.import_folder, editor.host().preferences().import_copy};
  command_host(editor).open_sheet(SheetRequest{std::move(sheet), kImportSheetWidth});
}

void start_import(Editor& editor, const std::vector<std::filesystem::path>& paths,
                  const std::optional<std::filesystem::path>& copy_folder) {
  CommandHost& host = command_host(editor);
  // Importing without a copy leaves the remembered folder alone, so the sheet can offer it again
  // next time.
  if (copy_folder) {
    editor.store.import_folder = copy_folder;
    editor.save_store();
  }
  const bool copy = copy_folder.has_value();
  host.change_preferences([copy](shell::settings::Preferences& p) { p.import_copy = copy; });
  (void)host.start_import_job(editor, paths, copy_folder);
  host.close_sheet();
  editor.notify();
}

void save_export_presets(Editor& editor, std::vector<store::Preset> presets) {
  // Cut before storing, so the list in memory and the saved one have the same length; the presets
  // at the end are the ones dropped.
  if (presets.size() > store::kMaxPresets) presets.resize(store::kMaxPresets);
  editor.store.export_presets = std::move(presets);
  editor.save_store();
  editor.notify();
}

void job_finished(Editor& editor, const std::vector<std::int64_t>& changed) {
  doc::jobs::prune_finished_jobs(editor.jobs);
  // The library is tested again because a job can end when none is open.
  if (!changed.empty() && editor.library) refresh_photos(*editor.library, changed);
  editor.notify();
}

}  // namespace photo_app::editor::commands
