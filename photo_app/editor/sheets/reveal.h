#pragma once
// Shows a folder in the desktop's file manager: the freedesktop FileManager1
// ShowItems call over the session bus, else the folder opened by its default
// application. Never through a shell.

#include <filesystem>

namespace photo_app::editor::sheets {

void show_in_file_manager(const std::filesystem::path& path);

}  // namespace photo_app::editor::sheets
