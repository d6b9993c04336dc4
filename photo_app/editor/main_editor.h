#pragma once
// The application's handle of the main window's Editor, for code outside
// the window (the preferences page, the start screen's tasks, the assistant's
// tools). It never keeps the Editor alive: once the window closed it gives
// nothing.

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// Set by the main window when it is made; null forgets it.
void set_main_editor(Editor* editor);
// The main window's Editor while it exists, else null.
Editor* main_editor();

}  // namespace photo_app::editor
