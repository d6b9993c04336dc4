#pragma once
// The window's end of every import job: its report turned into the status
// line, the new photos shown as the last import, and the sample-photo
// import's follow-up. Also the start of an import from the import sheet.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "photo_app/transfer/import_job.h"

namespace photo_app::editor {
class Editor;
}

namespace photo_app::editor::sheets {

// I imported, D duplicates, R raw files, F failures, each part a plural text:
// "3 photos imported. 2 were already in the library. 1 camera raw file
// skipped. 1 could not be read.", or "No new photos: …" when only
// duplicates came.
std::string import_status_text(const transfer::ImportReport& report, std::uint64_t raw_at_start);

// The status when nothing to import was found (no job starts).
std::string nothing_to_import_text(std::uint64_t raw);

// On the main thread, with the job's message (none: its thread ended without
// one) and the raw files the expansion skipped when the job started.
void finish_import(Editor& editor, std::uint64_t job_id, const std::optional<transfer::ImportMessage>& message,
                   std::uint64_t raw_at_start);

// import-go of the import sheet: in copy mode the folder is stored as the
// import folder of photo.json; the mode becomes the preference import_copy.
// The window's job starter is the caller's (start_import_job).
void store_import_choice(Editor& editor, const std::optional<std::filesystem::path>& folder, bool copy);

}  // namespace photo_app::editor::sheets
