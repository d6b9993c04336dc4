#pragma once
// Thumbnails for every view that draws a photo small (grid tiles, strips,
// the print sheet, the navigator, large views until their render is in).
// A view asks with the photo's thumbnail key from the photo list and the
// longer side it draws at; the answer comes at once from the cache, and
// when the cached picture is missing, made for another key or smaller than
// asked, the package's thumbnail file is decoded at that size on a worker
// (libjpeg's DCT scaling, then an area average) while the view keeps
// drawing what it has. Two keys name no file: the empty key (no thumbnail
// yet) and "unreadable" (the photo could not be read); neither ever
// touches the disk. The cache holds at most its byte limit, dropping the
// least recently drawn pictures first.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

#include "canvas/types.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// The cached picture of the photo (an older one while the new key's file
// loads), or none. Never waits; starts at most one load per photo. `edge`
// is the longer side the view draws at in device pixels (0: the stored size);
// a picture decoded at least that large serves.
canvas::SharedImage thumbnail_image(Editor& editor, std::int64_t id, std::string_view key, std::uint32_t edge = 0);

// The end of a load, on the main thread: a picture is kept under the key it
// was read for and `Editor::thumbnail_arrived` raised; a failed load is
// remembered for that key and redraws nothing. Dropped when another library was opened since the
// load started (`library_serial`).
void keep_loaded_thumbnail(Editor& editor, std::uint64_t library_serial, std::int64_t id, std::string key,
                           canvas::SharedImage image, std::uint32_t edge = 0);

// Forgets the loads still waiting for a worker of every photo `wanted` does
// not hold: a view calls it with the photos it draws, so rows scrolled away
// cost nothing. Their next request loads them again.
void drop_thumbnail_requests(Editor& editor, const std::unordered_set<std::int64_t>& wanted);

// Reads and decodes a thumbnail file (a regular file of at most 4 MiB),
// fitted within `edge` pixels (0: as stored); none when it cannot be read or
// decoded.
canvas::SharedImage load_thumbnail_file(const std::filesystem::path& file, std::uint32_t edge = 0);
// Decodes JPEG bytes into B, G, R, A fitted within `edge` pixels.
canvas::SharedImage decode_thumbnail(const std::uint8_t* data, std::size_t size, std::uint32_t edge);

}  // namespace photo_app::editor
