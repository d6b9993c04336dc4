#pragma once
// Thumbnails for every view that draws a photo small (grid tiles, strips,
// the print sheet, the navigator, large views until their render is in).
// A view asks with the photo's thumbnail key from the photo list; the answer
// comes at once from the cache, and when the cached picture is missing or
// made for another key the package's thumbnail file is read in the
// background while the view keeps drawing what it has. Two keys name no
// file: the empty key (no thumbnail yet) and "unreadable" (the photo could
// not be read); neither ever touches the disk.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "canvas/types.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// The cached picture of the photo (an older one while the new key's file
// loads), or none. Never waits; starts at most one load per photo.
canvas::SharedImage thumbnail_image(Editor& editor, std::int64_t id, std::string_view key);

// The end of a load, on the main thread: a picture is kept under the key it
// was read for and the window redrawn; a failed load is remembered for that
// key and redraws nothing. Dropped when another library was opened since the
// load started (`library_serial`).
void keep_loaded_thumbnail(Editor& editor, std::uint64_t library_serial, std::int64_t id, std::string key,
                           canvas::SharedImage image);

// Reads and decodes a thumbnail file (a regular file of at most 4 MiB);
// none when it cannot be read or decoded.
canvas::SharedImage load_thumbnail_file(const std::filesystem::path& file);

}  // namespace photo_app::editor
