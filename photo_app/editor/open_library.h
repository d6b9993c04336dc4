#pragma once
// Opening a library package in the main window, and going back to the start
// screen.

#include <filesystem>

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// Opens (or creates) the package's catalog, replacing a damaged one by its
// newest backup, loads it and makes it the window's library: the Library
// workspace in the grid, nothing shown, the package remembered in photo.json
// and at the front of the recent list. The old library's pending history
// step is written first. A failure leaves the window and its library as they
// were and shows why in a status message that stays; false then.
bool open_library(Editor& editor, const std::filesystem::path& package);

// photo::ShowStart: writes the pending history step, drops the library and
// the shown photo and gives the start screen the focus.
void show_start_screen(Editor& editor);

}  // namespace photo_app::editor
