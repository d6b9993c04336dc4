#pragma once
// The views of the import, export and print sheets the commands open over
// the main window, and the export sheet's opener: each sheet's buttons start
// the window's jobs on the Editor that opened it.

namespace photo_app::editor {
class Editor;
}

namespace shell::app {

// Registers the three views with the window's sheet dialogs; once, before
// the main window opens.
void register_sheet_views();

// The export sheet for the target photos of the open library with the stored
// export options; the status line says so when no photo is selected.
void open_export_sheet(photo_app::editor::Editor& editor);

}  // namespace shell::app
