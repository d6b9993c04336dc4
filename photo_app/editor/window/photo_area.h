#pragma once
// The photo area of the main window: the photo canvas widget over the
// Editor's tile canvas, filled from the shown photo and synced after every
// change of the Editor. The Editor must outlive the area (the window is
// destroyed before its Editor).

#include <QWidget>

#include "canvas/view/photo_area.h"
#include "photo_app/editor/editor.h"
#include "photo_app/editor/photo_area_model.h"

namespace photo_app::editor::window {

canvas::view::PhotoArea* make_photo_area(Editor& editor, QWidget* parent, ThumbnailLookup thumbnail = {});

}  // namespace photo_app::editor::window
