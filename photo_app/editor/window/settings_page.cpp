/*
 * Turns a click on a library button into work on the main window: Open and New share one folder
 * chooser, told apart by a flag that is true for New, while Backup and Check run as editor updates
 * through the window's handle.
 */
#include "photo_app/editor/window/settings_page.h"

#include "photo_app/editor/commands/window_tasks.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/window/choosers.h"
#include "photo_app/editor/window/main_window.h"

namespace photo_app::editor::window {

void library_button_clicked(LibraryButton button) {
  MainWindow* window = main_window();
  if (!window) return;
  switch (button) {
    case LibraryButton::Open:
    case LibraryButton::New:
      choose_library_folder(*window, button == LibraryButton::New);
      return;
    case LibraryButton::Backup:
      update_editor(window->editor_handle(), commands::back_up_library);
      return;
    case LibraryButton::Check:
      update_editor(window->editor_handle(), commands::check_library);
      return;
  }
}

}  // namespace photo_app::editor::window
