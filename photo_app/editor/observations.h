#pragma once
// What the Editor does when state outside it changes: the preferences, the
// window's light or dark appearance, the AI Connect session. The window side
// observes those and runs these bodies through the update path.

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// Preferences changed: the menus are built again, and the shown photo takes
// the canvas colour of the current palette and is drawn again.
void refresh_after_global_change(Editor& editor);

// The appearance changed (the window side has applied it to the controls'
// theme): the shown photo takes the new canvas colour and is drawn again.
void refresh_after_appearance_change(Editor& editor);

// The AI Connect session changed: the menus are built again.
void refresh_after_session_change(Editor& editor);

}  // namespace photo_app::editor
