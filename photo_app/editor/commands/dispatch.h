#pragma once
// Where each photo action goes: the one body that runs on the Editor when
// the action fires (from a key, a menu item or a control).

#include "photo_app/editor/commands/photo_actions.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor::commands {

// Runs the action's body on the Editor. photo::Rate takes its byte as stars
// (above 5 is 5), photo::SetLabel as the label (above 5 removes it).
void run_photo_action(Editor& editor, ActionValue value);

}  // namespace photo_app::editor::commands
