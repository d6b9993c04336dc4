#pragma once
// Bringing photos in and the end of the window's jobs: the sources chosen
// for an import, the import sheet's "import-go", the export sheet's saved
// presets and a job of the window that ended.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/store/export_options.h"

namespace photo_app::editor::commands {

// What the chosen sources hold, as the file collection counted it.
struct ImportSelection {
  std::vector<std::filesystem::path> paths;  // as chosen
  std::size_t photos = 0;
  std::size_t raw_skipped = 0;
  bool truncated = false;
};
// The chooser's answer: the import sheet over the sources when they hold
// photos, else "No photos there that the app can open." (or, when only raw
// files were there, why those cannot be opened).
void import_sources_chosen(Editor& editor, const ImportSelection& chosen);

// "import-go": a chosen copy folder is remembered in photo.json, the
// preference to copy follows the choice, the import starts and the sheet closes.
void start_import(Editor& editor, const std::vector<std::filesystem::path>& paths,
                  const std::optional<std::filesystem::path>& copy_folder);

// "save-export-preset": the sheet's whole new list, the first 100 kept.
void save_export_presets(Editor& editor, std::vector<store::Preset> presets);

// A job of the window ended: finished jobs leave the job list, and the photos
// it changed are read again.
void job_finished(Editor& editor, const std::vector<std::int64_t>& changed);

}  // namespace photo_app::editor::commands
