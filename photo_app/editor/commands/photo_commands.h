#pragma once
// Selection, flags and quick edits of the target photos (the selection, else
// the current photo), and the virtual copy of the current photo.

#include <cstdint>

#include "photo_app/editor/editor.h"
#include "photo_app/library/photo_types.h"

namespace photo_app::editor::commands {

// Every photo of the list, in list order.
void select_all(Editor& editor);
// The current photo alone (none without one).
void select_none(Editor& editor);

// The flag of the target photos: "Picked", "Marked not used" or "Flag
// cleared"; a pick that made a step counts as practising "pick".
void flag_photos(Editor& editor, library::Flag flag);

// Switches each target photo between colour and black and white on its own:
// "Colour or black and white"; counts as practising "bw".
void black_white(Editor& editor);

// A new version of the current photo: a second row of the catalog on the same
// file with the same edits, marks and keywords (no albums), named "Version
// {n}" after the copies of its base photo. It becomes the selected and
// current photo. Not an undo step: it is taken away by removing it.
void virtual_copy(Editor& editor);

}  // namespace photo_app::editor::commands
