#pragma once
// The large pictures of the Library views (loupe, compare, survey): the
// photo rendered with its edit at up to 2048 pixels, at most twelve kept,
// the least recently used leaving first. A render that gives no picture is
// remembered for the photo's thumbnail key and not tried again until the key
// changes; meanwhile, and while a render runs, the views show the thumbnail.

#include <cstdint>
#include <string>
#include <string_view>

#include "canvas/types.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor {

struct LargeImage {
  canvas::SharedImage image;
  bool rendered = false;  // false: the thumbnail (or nothing) stands in
};

// What a Library view draws for a photo of the list: its render when one is
// cached for the current key (it becomes the most recently used), else the
// thumbnail, starting a render when none runs and none failed for the key.
// Missing photos and photos without a thumbnail key only get the thumbnail.
LargeImage library_large_image(Editor& editor, const library::PhotoEntry& entry);

// Starts the render of a listed photo (its stored settings, its file, its
// current key) in the background.
void start_library_preview(Editor& editor, const library::PhotoEntry& entry);

// The end of a render on the main thread; dropped when another library was
// opened since it started.
void store_library_preview(Editor& editor, std::uint64_t library_serial, std::int64_t id, std::string key,
                           canvas::SharedImage image);

}  // namespace photo_app::editor
