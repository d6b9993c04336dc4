#pragma once
// Pointer gestures on the photo area as updates of the Editor: the press
// decides what the gesture grips (or creates a spot or a brush stroke), the
// moves carry it on, the release saves what it changed as one history step.

#include "canvas/photo_area.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// The shown frame of the last render as the gestures and overlays see it.
canvas::PhotoFrame shown_frame(const ShownPhoto& shown);

// A left press on the photo area; a double press without a tool toggles
// between fit and actual pixels instead.
void pointer_down(Editor& editor, const canvas::PointerEvent& event);

// A pointer move anywhere in the window while the button is held.
void continue_drag(Editor& editor, const canvas::PointerEvent& event);

// The release: clears the gesture; when it changed the working settings they
// are saved as one history step named after the gesture.
void end_drag(Editor& editor);

}  // namespace photo_app::editor
