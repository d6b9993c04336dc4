#pragma once
// The library buttons of the photo preferences page: "lib-open" and
// "lib-new" choose a folder to open or start a library in, "lib-backup"
// backs the open library up and "lib-check" checks it, both on a catalog
// connection of their own away from the window thread. The page is not part
// of the window: the buttons find the main window through the application's
// handle and do nothing while there is none.

#include <cstdint>

namespace photo_app::editor::window {

enum class LibraryButton : std::uint8_t { Open, New, Backup, Check };

void library_button_clicked(LibraryButton button);

}  // namespace photo_app::editor::window
