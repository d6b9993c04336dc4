#pragma once
// The reading tools beside the search: app_status (the open library, its
// counts, what the user looks at, the selection and the active photo),
// get_photo (everything the catalog knows of one photo) and select_photos
// (selects photos in the window as clicking them would; nothing in the
// library changes). All answer at once, without asking the user.

#include <string_view>

#include "photo_app/ai/frame.h"

namespace photo_app::ai {

ToolCallOutcome app_status(editor::Editor& editor, const DispatchState& state, NoArgs args);
ToolCallOutcome get_photo(editor::Editor& editor, const DispatchState& state, IdArgs args);
ToolCallOutcome select_photos(editor::Editor& editor, const DispatchState& state, SelectArgs args);

// The window's selection becomes the ids in their order (repeats kept), the
// first of them the current photo; nothing else of the window changes.
void select_step(editor::Editor& editor, const PhotoIds& ids);

// "library", "edit", "map" or "slideshow".
std::string_view workspace_word(editor::Workspace workspace);

}  // namespace photo_app::ai
