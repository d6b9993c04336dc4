#pragma once
// The window's three user-visible background jobs: import, export and print.
// Each starter checks that there is something to do and a library to do it
// in, puts on disk what the job's thread will read, starts the job on the
// window's queue with copies of everything it needs, adds the job's row to
// the window and waits for the result, which the job kind's finishing step
// (the Editor's host) shows.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/store/export_options.h"
#include "photo_app/store/print_layout.h"

namespace photo_app::editor {

// The paths (files or folders) are expanded into the photo files to import.
// Nothing found: a status message ("No photos there…" or, when only camera
// raw files were met, "Only camera raw files there…") and no job. Returns
// the started job's id.
std::optional<std::uint64_t> start_import_job(Editor& editor, const std::vector<std::filesystem::path>& paths,
                                              const std::optional<std::filesystem::path>& destination);

// Nothing without a folder in the options or without a library; otherwise
// the pending history step is written, the options become the stored ones
// (photo.json is saved) and their folder the last export folder.
void start_export_job(Editor& editor, std::vector<std::int64_t> ids, store::Options options,
                      std::optional<ExportReply> reply = std::nullopt);

// Nothing for no photos. The layout becomes the stored one (photo.json is
// saved) before anything else is checked; then, with a library open, the
// pending history step is written. Saved as a PDF the file is the given
// destination (none: nothing starts); printed, it is the user's private
// print file.
void start_print_job(Editor& editor, std::vector<std::int64_t> ids, const store::Layout& layout, bool save_as_pdf,
                     const std::optional<std::filesystem::path>& destination);

// The finishing steps' shared part: drops the job's row.
void remove_job_row(Editor& editor, std::uint64_t job_id);
// When the import with this id is the one import_then waits for, takes the
// follow-up out of the Editor and, with a library open, runs it for its path.
void run_import_follow_up(Editor& editor, std::uint64_t job_id);

}  // namespace photo_app::editor
