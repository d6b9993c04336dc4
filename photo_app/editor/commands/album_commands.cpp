/*
 * Carries out the album commands by writing to the library's catalog and then bringing the editor
 * back in line with it. The sheet openers only collect input and change no data; name_sheet_ok and
 * add_to_album do the writing once the user has answered. The photos acted on come from target_ids
 * at the moment of the write, not from when the sheet was opened. Where a command changes the
 * list's source or selection, it does so before reload_library, so that the reload works from the
 * new source, and editor.notify comes last.
 */
#include "photo_app/editor/commands/album_commands.h"

#include <string>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/albums.h"
#include "photo_app/library/text.h"
#include "shell/placeholders.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;

namespace {

// In all three statements ?1 is the album id, which run_with binds first; ?2, where there is one,
// is a photo id or the new name.
constexpr std::string_view kRemoveFromAlbum = "DELETE FROM collection_photos WHERE collection = ?1 AND photo = ?2";
constexpr std::string_view kDeleteAlbum = "DELETE FROM collections WHERE id = ?1";
constexpr std::string_view kRenameAlbum = "UPDATE collections SET name = ?2 WHERE id = ?1";
// Applied in this code to renames only; a new album's name is handed to lib::create_album as it
// came.
constexpr std::size_t kMaxAlbumNameChars = 200;

// Empty when the list shows something other than an album, such as all photos.
std::optional<std::int64_t> shown_album(const lib::Library& library) {
  if (const auto* album = std::get_if<lib::Source::Album>(&library.source.kind)) return album->id;
  return std::nullopt;
}

// Used for failures. The note for a successful add_to_album passes false where this one passes
// true.
void show_kept(Editor& editor, std::string text) { editor.host().show_status(StatusNote{std::move(text), true, {}, {}}); }

// Give at most one of second_text and second_id, since both bind to ?2; a statement with only ?1
// takes neither. The first step that fails, whether preparing, binding or running, ends the call
// and its error is returned.
lib::sqlite::Status run_with(lib::sqlite::Connection& db, std::string_view sql, std::int64_t first,
                             std::optional<std::string_view> second_text = std::nullopt,
                             std::optional<std::int64_t> second_id = std::nullopt) {
  auto stmt = db.cached(sql);
  if (!stmt) return base::fail(stmt.error());
  if (auto bound = stmt->bind(1, first); !bound) return bound;
  if (second_text)
    if (auto bound = stmt->bind(2, *second_text); !bound) return bound;
  if (second_id)
    if (auto bound = stmt->bind(2, *second_id); !bound) return bound;
  return stmt->run();
}

}  // namespace

// Meant for the two creating purposes: anything but NewAlbum gets the smart album placeholder and
// leaves the selected photos out. Renaming has its own opener because it also needs an id and a
// name.
void open_name_sheet(Editor& editor, NamePurpose purpose) {
  if (!editor.library) return;
  NameSheet sheet;
  sheet.purpose = purpose;
  const bool album = purpose == NamePurpose::NewAlbum;
  sheet.placeholder = text_of(album ? CommandText::AlbumPlaceholder : CommandText::SmartAlbumPlaceholder);
  sheet.with_selected = album;
  command_host(editor).open_sheet(SheetRequest{std::move(sheet), kNameSheetWidth});
}

void add_to_album_action(Editor& editor) {
  if (!editor.library) return;
  AlbumPickerSheet picker;
  // Smart albums are skipped, so a library that has only smart ones counts as having none and goes
  // to the name sheet below.
  for (const lib::Album& album : editor.library->albums)
    if (!album.smart) picker.albums.push_back({album.id, album.name});
  if (picker.albums.empty()) {
    open_name_sheet(editor, NamePurpose::NewAlbum);
    return;
  }
  command_host(editor).open_sheet(SheetRequest{std::move(picker), kAlbumPickerWidth});
}

void remove_from_album(Editor& editor) {
  if (!editor.library) return;
  lib::Library& library = *editor.library;
  const std::optional<std::int64_t> album = shown_album(library);
  if (!album) return;
  // Only rows of collection_photos are deleted, one statement for each target photo, so the
  // photos' own records are not touched.
  for (std::int64_t id : target_ids(library))
    if (!run_with(library.catalog.db(), kRemoveFromAlbum, *album, std::nullopt, id)) return;
  reload_library(library);
  editor.notify();
}

void open_rename_sheet(Editor& editor, std::int64_t album, const std::string& name) {
  NameSheet sheet;
  sheet.purpose = NamePurpose::Rename;
  // name_sheet_ok ignores a rename without this id.
  sheet.album = album;
  sheet.name = name;
  command_host(editor).open_sheet(SheetRequest{std::move(sheet), kNameSheetWidth});
}

void delete_album(Editor& editor, std::int64_t album) {
  if (!editor.library) return;
  lib::Library& library = *editor.library;
  // A failed delete keeps the album, so the list keeps showing it.
  if (auto deleted = run_with(library.catalog.db(), kDeleteAlbum, album); !deleted) {
    // The source is switched before the reload below, which would otherwise list an album that no
    // longer exists. With album 7 shown, deleting 7 moves to all photos, while deleting 9 keeps
    // the source and the selection.
    show_kept(editor, lib::LibraryError(deleted.error()).message());
  } else if (shown_album(library) == album) {
    library.source = lib::Source{lib::Source::AllPhotos{}};
    library.selected.clear();
    library.current.reset();
  }
  reload_library(library);
  editor.notify();
}

void name_sheet_ok(Editor& editor, NamePurpose purpose, std::optional<std::int64_t> album, std::string_view name,
                   bool with_selected) {
  if (!editor.library) return;
  lib::Library& library = *editor.library;
  if (purpose == NamePurpose::Rename) {
    if (!album) return;
    // Trimming comes before cutting, so outer spaces do not use up the limit: two leading spaces
    // and 199 letters keep all 199, where cutting first would lose the last one.
    const std::string stored(lib::first_chars(lib::trim_white_space(name), kMaxAlbumNameChars));
    if (auto renamed = run_with(library.catalog.db(), kRenameAlbum, *album, stored); !renamed)
      show_kept(editor, lib::LibraryError(renamed.error()).message());
    reload_library(library);
    editor.notify();
    return;
  }
  // Taken before the selection is cleared below, because target_ids reads it from the library.
  const std::vector<std::int64_t> photos = with_selected ? target_ids(library) : std::vector<std::int64_t>{};
  auto created = lib::create_album(library.catalog, name, purpose == NamePurpose::NewSmartAlbum, photos);
  if (created) {
    // The selection and current photo belonged to the previous list, so they go when the source
    // changes. After a failed creation all three stay as they were.
    library.source = lib::Source{lib::Source::Album{*created}};
    library.selected.clear();
    library.current.reset();
    reload_library(library);
  } else {
    show_kept(editor, lib::LibraryError(created.error()).message());
  }
  editor.host().record_skill("album");
  editor.notify();
}

void add_to_album(Editor& editor, std::int64_t album, const std::string& name) {
  if (!editor.library) return;
  lib::Library& library = *editor.library;
  auto added = lib::add_to_album(library.catalog, album, target_ids(library));
  if (!added) {
    const std::string error = lib::LibraryError(added.error()).message();
    show_kept(editor,
              shell::fill_placeholders(command_text(CommandText::NotAddedToAlbum), {{"error", error}, {"name", name}}));
    editor.notify();
    return;
  }
  reload_library(library);
  editor.host().record_skill("album");
  // The count covers new memberships only: five target photos of which two were already in the
  // album give 3.
  const std::string n = std::to_string(*added);
  editor.host().show_status(StatusNote{
      shell::fill_placeholders(command_text(CommandText::AddedToAlbum), {{"n", n}, {"name", name}}), false, {}, {}});
  editor.notify();
}

}  // namespace photo_app::editor::commands
