/*
 * Supplies the Library views with large renders from a small cache, and makes the missing ones in
 * the background. A lookup either finds a picture for the photo's current key or starts a render;
 * the render's end comes back through post_to_editor and is filed as a picture or a failure. The
 * pending set, the cache, its usage order and the failures all live in the Editor's
 * library_previews.
 */
#include "photo_app/editor/library_previews.h"

#include <QPointer>
#include <algorithm>
#include <utility>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/editor/update.h"
#include "photo_app/library/catalog.h"
#include "photo_app/previews/renders.h"

namespace photo_app::editor {

namespace {

// Removing the id first keeps it in the list once; a second copy could evict a picture that was
// just used.
void move_to_back(std::deque<std::int64_t>& lru, std::int64_t id) {
  std::erase(lru, id);
  lru.push_back(id);
}

// An empty picture gives a null image, which store_library_preview files as a failure. The pixel
// bytes are moved, not copied.
canvas::SharedImage image_of(previews::Picture&& picture) {
  if (picture.empty()) return {};
  auto image = std::make_shared<canvas::RgbaImage>();
  image->pixels = std::move(picture.bgra);
  image->width = picture.width;
  image->height = picture.height;
  return image;
}

}  // namespace

LargeImage library_large_image(Editor& editor, const library::PhotoEntry& entry) {
  if (!editor.library) return {};
  const std::int64_t id = entry.id;
  const std::string& key = entry.thumb;
  LibraryPreviewCache& previews = editor.library_previews;
  const bool no_file = key.empty() || key == library::kUnreadableThumb || entry.missing;
  // While a render is pending the cache isn't consulted, so one photo never has two renders
  // started from here.
  if (!no_file && !previews.pending.contains(id)) {
    if (auto cached = previews.cache.find(id); cached != previews.cache.end() && cached->second.key == key) {
      move_to_back(previews.lru, id);
      return {cached->second.image, true};
    }
    // A failure blocks only the key it was recorded for: after "k1" failed, a photo now at "k2" is
    // tried again.
    const auto failed = previews.failures.find(id);
    if (failed == previews.failures.end() || failed->second != key) start_library_preview(editor, entry);
  }
  return {thumbnail_image(editor, id, key), false};
}

void start_library_preview(Editor& editor, const library::PhotoEntry& entry) {
  if (!editor.library) return;
  const std::int64_t id = entry.id;
  // The settings are loaded here, before the hand-over, so the background work uses only its own
  // copies and never touches the Editor's library.
  settings::Settings settings = load_settings(*editor.library, id);
  editor.library_previews.pending.insert(id);
  // The weak pointer lets the window close during a render, and the serial marks which library the
  // photo id belongs to.
  editor.host().run_in_background([weak = QPointer<Editor>(&editor), serial = editor.library_serial(), id,
                                   key = entry.thumb, path = entry.path, settings = std::move(settings)]() mutable {
    std::optional<previews::Picture> picture = previews::large_view_picture(path, settings);
    canvas::SharedImage image = picture ? image_of(std::move(*picture)) : canvas::SharedImage{};
    post_to_editor(std::move(weak), [serial, id, key = std::move(key), image = std::move(image)](Editor& e) mutable {
      store_library_preview(e, serial, id, std::move(key), std::move(image));
    });
  });
}

void store_library_preview(Editor& editor, std::uint64_t library_serial, std::int64_t id, std::string key,
                           canvas::SharedImage image) {
  // Checked before anything is touched, because the same id may mean another photo in the library
  // now open.
  if (library_serial != editor.library_serial()) return;
  LibraryPreviewCache& previews = editor.library_previews;
  previews.pending.erase(id);
  if (image) {
    previews.failures.erase(id);
    // Stored under the key from the render's start; if the photo's key has changed since, the next
    // lookup misses and renders again.
    previews.cache.insert_or_assign(id, KeyedPicture{std::move(key), std::move(image)});
    move_to_back(previews.lru, id);
    // The picture just stored is at the back, so older ones leave first. Cache and order list must
    // shrink together.
    while (previews.lru.size() > kLibraryPreviewLimit) {
      previews.cache.erase(previews.lru.front());
      previews.lru.pop_front();
    }
  } else {
    previews.failures.insert_or_assign(id, std::move(key));
  }
  editor.notify();
}

}  // namespace photo_app::editor
