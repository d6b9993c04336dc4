/*
 * Makes the photo canvas widget for an Editor and wires it to the Editor's signals, with a
 * thumbnail lookup that falls back on the cache when the caller gives none.
 */
#include "photo_app/editor/window/photo_area.h"

#include <QPointer>
#include <algorithm>

#include "photo_app/editor/thumbnail_cache.h"

namespace photo_app::editor::window {

ThumbnailLookup cached_thumbnails(Editor& editor) {
  return [weak = QPointer<Editor>(&editor)](const Editor&, std::int64_t id) -> canvas::SharedImage {
    // The lookup may be called after the library has closed or the Editor has gone; it then gives
    // an empty image.
    if (!weak || !weak->library) return {};
    const auto& entries = weak->library->entries;
    auto entry =
        std::find_if(entries.begin(), entries.end(), [id](const library::PhotoEntry& e) { return e.id == id; });
    // An id that is not in the library is still looked up, with an empty thumb.
    return thumbnail_image(*weak, id, entry == entries.end() ? std::string_view() : std::string_view(entry->thumb));
  };
}

canvas::view::PhotoArea* make_photo_area(Editor& editor, QWidget* parent, ThumbnailLookup thumbnail) {
  if (!thumbnail) thumbnail = cached_thumbnails(editor);
  auto* area = new canvas::view::PhotoArea(*editor.canvas,
                                           std::make_unique<EditorPhotoArea>(editor, std::move(thumbnail)), parent);
  // The area is the context of both connections, so they end when it is deleted.
  QObject::connect(&editor, &Editor::changed, area, &canvas::view::PhotoArea::sync);
  // The navigator shows the shown photo's thumbnail: only that one's
  // arrival reads the model again.
  QObject::connect(&editor, &Editor::thumbnail_arrived, area, [area, weak = QPointer<Editor>(&editor)](std::int64_t id) {
    if (weak && weak->shown && weak->shown->photo_id == id) area->schedule_sync();
  });
  return area;
}

}  // namespace photo_app::editor::window
