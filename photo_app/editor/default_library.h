#pragma once
// Bringing photos in while no library is open: the last library is opened
// again, else the default library ("<display name>.lumfold" in the Pictures
// folder, or in the data folder), which is made when it is not there yet.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// The folder of the default library: HOME (else USERPROFILE) followed by
// "Pictures" when that is an existing folder, else the data folder. Nothing
// is created. `data_dir` is the data folder, none without a home.
std::optional<std::filesystem::path> default_library_folder(const char* home, const char* user_profile,
                                                            const std::optional<std::filesystem::path>& data_dir);

// True when a library is open afterwards.
bool ensure_library_open(Editor& editor);

using ImportFollowUp = std::function<void(Editor&, const std::filesystem::path&)>;

// Imports the folder of the photo at `path` (opening a library first when
// none is open) and remembers `follow_up`, which the import's finishing step
// runs for `path`. A later call replaces what an earlier one remembered.
void import_then(Editor& editor, const std::filesystem::path& path, ImportFollowUp follow_up);

}  // namespace photo_app::editor
