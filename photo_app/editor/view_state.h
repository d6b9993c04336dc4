#pragma once
// The library view: which photos are listed, selected and current, how
// clicks and moves change that, which photo is shown, and the switch between
// the four workspaces.

#include <cstdint>
#include <set>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/library/library.h"

namespace photo_app::editor {

// Rebuilds the model from the catalog: the photo list of the current
// source, filter and sort (a failed query keeps the old list and is logged),
// the sidebar lists and counts, then repairs the selection and the current
// photo against the list; the anchor is left alone. Raises both revisions.
void reload_library(library::Library& library);
// Only the photo list, for a change that leaves the sidebar's lists and
// counts as they are (the search text): the query, then the selection
// repaired as above.
void reload_photo_list(library::Library& library);

// Room for at least `n` entries, with some to spare for photos still coming in.
void reserve_list_room(std::vector<library::PhotoEntry>& entries, std::size_t n);

// Puts `middle` (whose entries are moved) in place of the entries of
// [begin, end); the entries after them move up or back to make room, long
// runs on several hands.
void splice_entries(std::vector<library::PhotoEntry>& entries, std::size_t begin, std::size_t end,
                    std::vector<library::PhotoEntry>& middle);

// Sets each entry's missing mark to whether `missing` holds its id. Every
// change of the library's `missing` set marks the whole list so, which lets
// a list that only gains entries mark just those.
void mark_missing(std::vector<library::PhotoEntry>& entries, const std::set<std::int64_t>& missing);

// Moves the current photo by `offset` in the list, clamped to its ends, and
// makes it the only selected photo and the anchor. False (nothing changed)
// when there is no current photo or it is not listed.
bool move_current_photo(library::Library& library, std::int64_t offset);

// The previous or next photo (offset -1 or +1), shown where the loupe or the
// Edit workspace shows one. Writes the pending history step first.
void step_photo(Editor& editor, int offset);

// A mouse press on a photo tile: Ctrl (or Super) toggles the photo, Shift
// selects the range from the anchor (else the current photo) in list order,
// a right press on a selected photo keeps the selection; any other press
// selects the photo alone. A left double press opens it in the Edit workspace.
void select_on_click(Editor& editor, std::int64_t id, const MouseDown& press);

// Chooses what the list shows; the list starts again at its first photo and
// the window returns to the Library workspace.
void set_source(Editor& editor, library::Source source);

// Loads the current photo into `shown` unless it is shown already; a row that
// cannot be read leaves `shown` as it was.
void show_current_photo(Editor& editor);
// The same for the Edit workspace, which returns to Library when there is no
// current photo.
void show_current_for_edit(Editor& editor);

// Writes the pending history step, drops the applied look, closes the tool
// and shows the workspace. Nothing without a library.
void switch_workspace(Editor& editor, Workspace target);

// The bodies of photo::GridView and photo::LoupeView (a second press leaves
// the loupe).
void grid_view_action(Editor& editor);
void loupe_view_action(Editor& editor);

}  // namespace photo_app::editor
