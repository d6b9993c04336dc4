#pragma once
// Albums: asking for a new album's name, choosing an album for the target
// photos, taking them out of the album shown, renaming and deleting albums,
// and what the name sheet's and album picker's buttons do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "photo_app/editor/commands/sheets.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor::commands {

// photo::NewAlbum and photo::NewSmartAlbum: the name sheet for a new album
// (with the selected photos) or smart album. Nothing without a library.
void open_name_sheet(Editor& editor, NamePurpose purpose);
// photo::AddToAlbum: the album picker over the plain albums, or the new-album
// name sheet when there is none.
void add_to_album_action(Editor& editor);
// photo::RemoveFromAlbum: the target photos out of the album the list shows,
// then the list again. Nothing outside an album.
void remove_from_album(Editor& editor);

// "Rename" of an album row: the name sheet filled with the current name.
void open_rename_sheet(Editor& editor, std::int64_t album, const std::string& name);
// "Delete album": the album goes; when the list showed it, the list shows all
// photos with nothing selected.
void delete_album(Editor& editor, std::int64_t album);

// The name sheet's OK with the trimmed name: renames (cut to 200 characters)
// or creates the album, with the target photos when `with_selected`; a new
// album becomes the list's source. Counts as practising "album".
void name_sheet_ok(Editor& editor, NamePurpose purpose, std::optional<std::int64_t> album, std::string_view name,
                   bool with_selected);

// An album of the album picker: adds the target photos and says how many
// were new there ("Added to “{name}”: {n}").
void add_to_album(Editor& editor, std::int64_t album, const std::string& name);

}  // namespace photo_app::editor::commands
