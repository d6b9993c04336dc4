/*
 * Turns file-level photo actions into prompts, sheets, status notes and jobs. Most handlers work
 * out the photos concerned from the library's present state, then hand the list to the command
 * host or to the library and sidecar functions. The ids are gathered when the action starts, so
 * what a sheet or prompt holds does not follow later changes of the selection. Stored export and
 * print options are copied before they are adjusted, which leaves the store as it was.
 */
#include "photo_app/editor/commands/file_commands.h"

#include <algorithm>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/update.h"
#include "photo_app/imaging/sidecars.h"
#include "shell/placeholders.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;

void remove_from_library_action(Editor& editor) {
  // With the question turned off, remove_from_library acts at once and no list of ids is gathered
  // here.
  if (!editor.host().preferences().confirm_remove) {
    remove_from_library(editor);
    return;
  }
  // The photos counted now are the ones taken out: the selection may change
  // while the question is open.
  std::vector<std::int64_t> ids = editor.library ? target_ids(*editor.library) : std::vector<std::int64_t>{};
  const std::string n = std::to_string(ids.size());
  Prompt prompt;
  prompt.level = Prompt::Level::Warning;
  prompt.message = shell::fill_placeholders(command_text(CommandText::RemovePrompt), {{"n", n}});
  prompt.detail = text_of(CommandText::RemoveDetail);
  // The order matters: the callback below takes answer 0 as the removal, so putting Cancel first
  // would turn its meaning round.
  prompt.answers = {{text_of(CommandText::RemoveButton), false}, {text_of(CommandText::Cancel), true}};
  // Taken together with the ids, since they mean something only in the library they were read
  // from.
  const std::uint64_t serial = editor.library_serial();
  command_host(editor).ask(std::move(prompt),
                           [weak = QPointer<Editor>(&editor), ids = std::move(ids), serial](std::size_t answer) {
                             if (answer != 0) return;
                             // The serial is compared inside the deferred update, not when the
                             // button is pressed, so a library opened in between is noticed too.
                             // Asked at serial 4 and run at serial 5, nothing is removed.
                             defer_editor_update(weak, [ids, serial](Editor& e) {
                               // Ids of another library name other photos.
                               if (e.library_serial() == serial) remove_photos(e, ids);
                             });
                           });
}

void write_sidecars_action(Editor& editor) {
  std::vector<std::int64_t> ids = editor.library ? target_ids(*editor.library) : std::vector<std::int64_t>{};
  const imaging::SidecarCounts counts =
      editor.library ? imaging::write_sidecars(&*editor.library, ids) : imaging::SidecarCounts{};
  // One failure outweighs the successes: with 8 written and 2 not written, the failure report gets
  // 2 and the note about written files is not shown.
  if (counts.not_written > 0) {
    report_sidecar_failures(editor, static_cast<std::uint32_t>(counts.not_written));
    return;
  }
  const std::string n = std::to_string(counts.written);
  editor.host().show_status(
      StatusNote{shell::fill_placeholders(command_text(CommandText::SidecarsWritten), {{"n", n}}), false, {}, {}});
  editor.notify();
}

namespace {

// Picks the folder for sync_folder: the list's folder source first, else the parent folder of the
// current photo's file. An empty result means there is nothing to import from.
std::optional<std::filesystem::path> folder_to_sync(const lib::Library& library) {
  if (const auto* folder = std::get_if<lib::Source::Folder>(&library.source.kind)) {
    const auto found = std::find_if(library.folders.begin(), library.folders.end(),
                                    [&](const lib::Folder& f) { return f.id == folder->id; });
    // A folder source whose id is not in the list ends here; it does not fall back to the current
    // photo, which could lie in another folder.
    if (found == library.folders.end()) return std::nullopt;
    return std::filesystem::path(found->path);
  }
  if (!library.current) return std::nullopt;
  const auto entry = std::find_if(library.entries.begin(), library.entries.end(),
                                  [&](const lib::PhotoEntry& e) { return e.id == *library.current; });
  if (entry == library.entries.end()) return std::nullopt;
  const std::filesystem::path path(entry->path);
  // A bare file name has no parent, and a root directory is its own parent; neither names a folder
  // to import. For /photos/a.jpg the result is /photos.
  if (!path.has_parent_path() || path.parent_path() == path) return std::nullopt;
  return path.parent_path();
}

}  // namespace

void sync_folder(Editor& editor) {
  if (!editor.library) return;
  if (auto folder = folder_to_sync(*editor.library))
    (void)command_host(editor).start_import_job(editor, {*folder}, std::nullopt);
}

void show_in_file_manager(Editor& editor) {
  if (!editor.library || !editor.library->current) return;
  const lib::Library& library = *editor.library;
  const auto entry = std::find_if(library.entries.begin(), library.entries.end(),
                                  [&](const lib::PhotoEntry& e) { return e.id == *library.current; });
  // The current id may have no entry in the list, and then nothing is revealed.
  if (entry != library.entries.end()) command_host(editor).reveal_path(entry->path);
}

void open_export_sheet(Editor& editor) {
  if (!editor.library) return;
  std::vector<std::int64_t> ids = target_ids(*editor.library);
  if (ids.empty()) {
    editor.host().show_status(StatusNote{text_of(CommandText::NoPhotoSelected), false, {}, {}});
    editor.notify();
    return;
  }
  store::Options options = editor.store.export_options;
  // The last export folder only fills a gap; a folder in the stored options wins. The change is
  // made to the sheet's copy.
  if (!options.folder && editor.last_export_folder) options.folder = editor.last_export_folder;
  command_host(editor).open_sheet(SheetRequest{ExportSheet{std::move(ids), std::move(options)}, kExportSheetWidth});
}

void export_again(Editor& editor) {
  if (!editor.library) return;
  const store::Options options = editor.store.export_options;
  // Only the stored folder counts here. The last export folder does not start a job directly,
  // though the sheet may offer it.
  if (options.folder)
    command_host(editor).start_export_job(editor, target_ids(*editor.library), options);
  else
    command_host(editor).open_export_sheet(editor);
}

void start_ai_export(Editor& editor, const std::vector<std::int64_t>& ids, store::Options options,
                     const std::filesystem::path& folder, const ExportReply& reply) {
  // Replaces any folder the options already carried. They were passed by value, so neither the
  // caller's nor the stored options change.
  options.folder = folder;
  command_host(editor).start_export_job(editor, ids, options, reply);
}

store::Layout print_sheet_layout(store::Layout layout) {
  // The finite test must come first, because std::clamp hands a NaN back unchanged. A margin of 80
  // becomes 50, -5 becomes 0, and NaN or infinity becomes 10.
  layout.margin_mm = std::isfinite(layout.margin_mm) ? std::clamp(layout.margin_mm, 0.0, 50.0) : 10.0;
  return layout;
}

void print_action(Editor& editor) {
  if (!editor.library) return;
  PrintSheet sheet{target_ids(*editor.library), print_sheet_layout(editor.store.print)};
  command_host(editor).open_sheet(SheetRequest{std::move(sheet), kPrintSheetWidth});
}

}  // namespace photo_app::editor::commands
