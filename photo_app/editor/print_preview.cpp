/*
 * Turns a list of photo ids into drawable preview items by joining two sources. The in-memory
 * library list gives the size and thumbnail key, and the catalog row gives the caption. Without an
 * open library each id still yields an item with its default values.
 */
#include "photo_app/editor/print_preview.h"

#include <unordered_map>

#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/library/photo.h"
#include "photo_app/library/text.h"

namespace photo_app::editor {

std::vector<PrintPreviewItem> print_preview_items(Editor& editor, const std::vector<std::int64_t>& ids) {
  std::vector<PrintPreviewItem> items;
  items.reserve(ids.size());
  // Indexing by id once spares a scan of the whole list for each requested photo.
  std::unordered_map<std::int64_t, const library::PhotoEntry*> listed;
  if (editor.library)
    for (const library::PhotoEntry& entry : editor.library->entries) listed.emplace(entry.id, &entry);
  for (std::int64_t id : ids) {
    PrintPreviewItem item;
    std::string key;
    if (auto found = listed.find(id); found != listed.end()) {
      key = found->second->thumb;
      item.width = found->second->width;
      item.height = found->second->height;
    }
    if (editor.library) {
      if (auto row = library::load_photo_row(editor.library->catalog, id)) {
        const std::string_view title = library::trim_white_space(row->meta.title);
        item.caption = title.empty() ? row->file_name : std::string(title);
      }
      item.thumbnail = thumbnail_image(editor, id, key);
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace photo_app::editor
