#pragma once
// The photo actions that reach beyond the window: taking photos out of the
// library (asked first when the preferences say so), writing sidecars,
// looking for new files in a folder, showing a file in the file manager,
// opening libraries, importing, exporting and printing.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/store/export_options.h"
#include "photo_app/store/print_layout.h"

namespace photo_app::editor::commands {

// photo::RemoveFromLibrary: with "confirm_remove" on, asks "Take photos out
// of the library: {n}?" first and, on "Remove from library", takes out the
// photos it counted (those still in the library then).
void remove_from_library_action(Editor& editor);
// photo::WriteSidecars: the XMP sidecars of the target photos, whatever the
// preference says: "XMP files written: {n}", or the failures.
void write_sidecars_action(Editor& editor);
// photo::SyncFolder: imports what is new in the folder the list shows, else in
// the folder of the current photo's file.
void sync_folder(Editor& editor);
// photo::ShowInFinder: the current photo's file in the file manager.
void show_in_file_manager(Editor& editor);
// photo::Export: the export sheet for the target photos ("No photo selected"
// without any) with the stored export options, in the folder of the last
// export started when they name none. Nothing without a library.
void open_export_sheet(Editor& editor);
// photo::ExportAgain: with a stored destination folder, exports the target
// photos with the stored options; else the export sheet.
void export_again(Editor& editor);
// The start of an assistant's export once the user chose its folder: the
// call's options (the window's export options as they were when the call
// came, with the assistant's file type, quality and size) get the folder and
// the export job starts with the call's reply slot, answered when it ends.
void start_ai_export(Editor& editor, const std::vector<std::int64_t>& ids, store::Options options,
                     const std::filesystem::path& folder, const ExportReply& reply);
// photo::Print: the print sheet for the target photos with the stored layout.
void print_action(Editor& editor);

// The stored print layout as the print sheet starts with it: the margin held
// to 0..50 mm, 10 when it is not a number.
store::Layout print_sheet_layout(store::Layout layout);

}  // namespace photo_app::editor::commands
