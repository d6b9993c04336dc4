#pragma once
// The slideshow's controls and the learn panel button.

#include "photo_app/editor/editor.h"

namespace photo_app::editor::commands {

// "slide-prev", "slide-next": the photo before or after (held at the ends);
// the slide's time starts again either way.
void step_slide(Editor& editor, int offset);
// "slide-play": playing from now, or paused.
void toggle_slideshow(Editor& editor);
// The title and caption switch.
void toggle_slide_text(Editor& editor);
// "slide-seconds".
void set_slide_seconds(Editor& editor, double seconds);
// "help" of the title bar: the learn panel column.
void toggle_learn_panel(Editor& editor);

}  // namespace photo_app::editor::commands
