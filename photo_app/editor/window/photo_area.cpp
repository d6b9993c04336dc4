#include "photo_app/editor/window/photo_area.h"

namespace photo_app::editor::window {

canvas::view::PhotoArea* make_photo_area(Editor& editor, QWidget* parent, ThumbnailLookup thumbnail) {
  auto* area = new canvas::view::PhotoArea(*editor.canvas,
                                           std::make_unique<EditorPhotoArea>(editor, std::move(thumbnail)), parent);
  QObject::connect(&editor, &Editor::changed, area, &canvas::view::PhotoArea::sync);
  return area;
}

}  // namespace photo_app::editor::window
