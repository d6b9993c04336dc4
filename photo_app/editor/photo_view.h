#pragma once
// The shown photo on the canvas: its first preview load, the preview size the
// view needs, renders requested, run in the background and stored, the
// render handed to the tile canvas, the fit / actual-pixels toggle and the
// compare views. Everything that changes the shown photo's settings or view
// flags ends by setting `render_again` and calling request_preview.
//
// Loads and renders run on the host's background threads with copies of what
// they need. Their results come back through the Editor's update path and
// are dropped unless the record they were started for is still the shown
// one, told apart by the record's own render counter; dropping a record
// moves its counter on, which stops its render.

#include <cstdint>

#include "canvas/preview_plan.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// The crop tool of the Edit workspace shows the whole straightened frame.
bool shows_uncropped(const Editor& editor);

// Starts the first load of the shown photo, at most 2560 pixels long.
void spawn_preview_load(Editor& editor);

// The long edge the shown photo should be rendered at for the current view.
std::uint32_t wanted_preview_size(const Editor& editor, bool uncropped);

// Makes sure a render at the wanted size is under way or done, loading the
// full-size photo when the view needs more pixels than the preview has.
// True when it started a render or a load.
bool request_preview(Editor& editor);

// Hands the tile canvas the last render: its pictures, extent, bounds and a
// new content generation; fits the photo until its view is placed.
void sync_canvas(Editor& editor);

// Between fitting the photo and one photo unit per device pixel, animated
// unless the preferences ask for reduced motion.
void fit_photo(Editor& editor);

// The half-second tick's look: asks for a sharper render when the view needs
// a longer edge than the one on screen.
void preview_tick(Editor& editor);

// Turns a compare view over (before, split, side by side) and asks for the
// renders it needs.
void toggle_compare(Editor& editor, canvas::CompareView view);

}  // namespace photo_app::editor
