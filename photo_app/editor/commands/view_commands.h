#pragma once
// What the main window shows: the Library view, the Edit tool, the compare
// views of the shown photo, zoom, side panels, filmstrip, slideshow and the
// keyboard shortcuts sheet. None of these edits a photo.

#include "photo_app/editor/editor.h"

namespace photo_app::editor::commands {

// The Library view (leaving another workspace first): the grid drops the
// shown photo, the loupe shows the current photo, compare and survey count
// as practising "compare".
void set_library_view(Editor& editor, LibraryView view);

// The Edit tool (switching to the Edit workspace first). Entering or leaving
// crop draws the photo again (crop shows the whole frame), masks chooses the
// first mask when none is chosen, any other tool hides the mask area.
void set_tool(Editor& editor, EditTool tool);
// The tool actions: the tool, or none when it is already open in Edit.
void toggle_tool(Editor& editor, EditTool tool);
// "Done" of a tool: back to no tool in the Edit workspace, the crop drawn
// again and the mask area hidden.
void close_tool(Editor& editor);
// photo::CloseTool (escape, enter): leaves the slideshow, else closes the
// open tool, else closes the learn guide.
void close_tool_action(Editor& editor);

// The three compare views of the shown photo; at most one is on. Before and
// after and side by side count as practising "compare".
void toggle_before_after(Editor& editor);
void toggle_split(Editor& editor);
void toggle_side_by_side(Editor& editor);
void toggle_clipping(Editor& editor);
// photo::FitPhoto: the whole photo in view (at once with reduced motion).
void fit_whole_photo(Editor& editor);

void toggle_panels(Editor& editor);
// Flips the filmstrip preference, with or without a library.
void toggle_filmstrip(Editor& editor);

// The Slideshow workspace, playing from now (the workspace changes only with
// a library open).
void play_slideshow(Editor& editor);

// The keyboard shortcuts sheet.
void show_shortcuts(Editor& editor);

}  // namespace photo_app::editor::commands
