#pragma once
// What the main window does with paths it is handed: dropped on it, sent by
// the file manager to the running application, or named at start-up. A
// library package opens; one of the sample photos is imported with its
// folder; anything else is imported into the open library (or the last or
// default one, opened first).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::window {

// An existing folder whose last component ends in ".lumfold" exactly
// ("Trip.lumfold"; not "Trip.lumfold.bak", ".lumfold" or "Trip.LUMFOLD").
bool is_library_package(const std::filesystem::path& path);

// The samples folder of the data folder, when the data folder is known.
std::optional<std::filesystem::path> samples_dir(const Editor& editor);

// A single path that is one of the sample photos (the sample set's own file
// names), one folder below the samples folder.
bool is_sample_photo(const Editor& editor, const std::filesystem::path& path);

// Opens the first library package of the list (nothing else is looked at);
// else imports a lone sample photo with its folder; else imports every path,
// files and folders alike, in one job. An empty list does nothing. The
// library is opened, and the imports started, through the Editor's command
// host.
void open_paths(Editor& editor, const std::vector<std::filesystem::path>& paths);

// The first entry of the listing whose `name` inside it holds exactly the
// expected bytes (a sample photo copied there before); entries that cannot
// be read are passed over.
std::optional<std::filesystem::path> find_named_file(const std::vector<std::filesystem::path>& listing,
                                                     std::string_view name, const std::vector<std::uint8_t>& expected);

}  // namespace photo_app::editor::window
