#pragma once
// Where the application keeps its own files: the data folder (named after the
// bundle id under $XDG_DATA_HOME, by default ~/.local/share), its logs folder
// and the models folder beside it. None of these functions creates a folder.

#include <filesystem>
#include <optional>
#include <string_view>

namespace shell {

// HOME when set and not empty, else the user database's home of the real
// user id; none when neither gives a path.
std::optional<std::filesystem::path> home_dir();

std::optional<std::filesystem::path> app_data_dir();
// The data folder of the given bundle id (app_data_dir is this for the
// application record's).
std::optional<std::filesystem::path> app_data_dir_for(std::string_view bundle_id);
std::optional<std::filesystem::path> logs_dir();
std::optional<std::filesystem::path> models_dir();

// The models folder's name for a bundle id: the id up to its last "." and
// ".models" ("app.orvek.photo" gives "app.orvek.models").
std::string models_folder_name(std::string_view bundle_id);

}  // namespace shell
