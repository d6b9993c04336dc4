#pragma once
// What the main window puts on disk before the program ends.

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// With a library open its pending history step is written; photo.json is
// saved in every case.
void prepare_quit(Editor& editor);

}  // namespace photo_app::editor
