#pragma once
// The photo area of the main window: the photo canvas widget over the
// Editor's tile canvas, filled from the shown photo and synced after every
// change of the Editor; its navigator shows the photo's thumbnail from the
// window's thumbnail cache unless another lookup is given. The Editor must
// outlive the area (the window is destroyed before its Editor).

#include <QWidget>

#include "canvas/view/photo_area.h"
#include "photo_app/editor/editor.h"
#include "photo_app/editor/photo_area_model.h"

namespace photo_app::editor::window {

canvas::view::PhotoArea* make_photo_area(Editor& editor, QWidget* parent, ThumbnailLookup thumbnail = {});

// The shown photo's thumbnail from the window's cache (loaded when needed).
ThumbnailLookup cached_thumbnails(Editor& editor);

}  // namespace photo_app::editor::window
