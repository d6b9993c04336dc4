#pragma once
// Versions of the shown photo that the user keeps ("Keep this version").

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// Keeps the shown photo's working settings as the snapshot "Version {n}" (n
// one more than its snapshots so far), selects the Versions tab and shows
// "Kept: {name}". No undo step: a snapshot is not an edit.
void take_snapshot(Editor& editor);

}  // namespace photo_app::editor
