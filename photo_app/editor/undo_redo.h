#pragma once
// Undo and redo move the top step of one stack to the other, writing the
// photos' records from before (undo) or after (redo) it; taking photos out
// of the library is one step that undo reverses until the library is next
// opened.

#include <cstdint>
#include <vector>

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

enum class UndoDirection : std::uint8_t { Redo = 0, Undo = 1 };

// "Undone: {step}" or "Redone: {step}" goes to `undo_notice`. A photo the
// catalog could not write is left out of the moved step and named in a
// status message that stays; a step of which nothing could be written stays
// where it was.
void undo_redo(Editor& editor, UndoDirection direction);

// Marks the target photos removed as one step and shows "{what}. The files
// are still on your computer." with an Undo button; a failure (nothing is
// marked then) is shown as a message that stays.
void remove_from_library(Editor& editor);
// The same for the listed photos that are still in the library (a question
// asked before the removal names the photos it counted).
void remove_photos(Editor& editor, std::vector<std::int64_t> ids);

}  // namespace photo_app::editor
