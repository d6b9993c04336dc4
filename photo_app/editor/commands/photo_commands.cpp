/*
 * Changes the selection directly, and flags or black and white through the shared edit path, which
 * takes the target photos and a label for the step. The virtual copy goes another way: it writes
 * rows to the catalog itself, then reads the list again and makes the new row the current photo.
 * Commands that only change the selection end by notifying the editor, with or without a library.
 */
#include "photo_app/editor/commands/photo_commands.h"

#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/text.h"
#include "shell/placeholders.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;

// The old selection is replaced, not added to, so no id appears twice and the order is that of the
// entries.
void select_all(Editor& editor) {
  if (editor.library) {
    lib::Library& library = *editor.library;
    library.selected.clear();
    library.selected.reserve(library.entries.size());
    for (const lib::PhotoEntry& entry : library.entries) library.selected.push_back(entry.id);
  }
  editor.notify();
}

void select_none(Editor& editor) {
  if (editor.library) {
    lib::Library& library = *editor.library;
    library.selected.clear();
    if (library.current) library.selected.push_back(*library.current);
  }
  editor.notify();
}

void flag_photos(Editor& editor, lib::Flag flag) {
  const EditorText label = flag == lib::Flag::Pick     ? EditorText::Picked
                           : flag == lib::Flag::Reject ? EditorText::MarkedNotUsed
                                                       : EditorText::FlagCleared;
  // The label names the step; the stored result decides whether the pick counts as practice, so a
  // pick that stored nothing records no skill.
  const bool stored = set_flag(editor, std::string(editor_text(label)), flag);
  if (stored && flag == lib::Flag::Pick) editor.host().record_skill("pick");
}

void black_white(Editor& editor) {
  // The change runs per photo and flips that photo's own value, so a selection of one colour and
  // one black and white photo ends with the two swapped.
  apply_edit(editor, EditRequest::for_targets(text_of(CommandText::ColourOrBlackWhite),
                                              [](std::int64_t, lib::PhotoMeta& meta) {
                                                meta.settings.black_white = !meta.settings.black_white;
                                              }));
  editor.host().record_skill("bw");
}

namespace {

// COALESCE(copy_of, id) yields the base photo's id whether ?1 is the base or one of its copies.
// With base 7 and copies 9 and 12, asking for 9 resolves to 7 and counts 2; the base has no
// copy_of and is not counted itself.
constexpr std::string_view kFamilyCount =
    "SELECT COUNT(*) FROM photos WHERE copy_of = (SELECT COALESCE(copy_of, id) FROM photos WHERE id = ?1)";
constexpr std::string_view kBasePhoto = "SELECT COALESCE(copy_of, id) FROM photos WHERE id = ?1";
// Values are matched to columns by position alone, so both lists must change together. ?1 is the
// row copied, ?2 the base photo, ?3 the import time and ?4 the copy's name; the other photo
// columns named in both lists come from the source row.
constexpr std::string_view kInsertCopy =
    "INSERT INTO photos (folder, path, file_name, size, modified, hash, width, height, format, taken, camera, lens, "
    "iso, aperture, shutter, focal, lat, lon, batch, rating, flag, label, title, caption, settings, edited, "
    "edited_at, imported, thumb, copy_of, copy_name) "
    "SELECT folder, path, file_name, size, modified, hash, width, height, format, taken, camera, lens, iso, "
    "aperture, shutter, focal, lat, lon, batch, rating, flag, label, title, caption, settings, edited, edited_at, "
    "?3, '', ?2, ?4 FROM photos WHERE id = ?1";
constexpr std::string_view kCopyKeywords =
    "INSERT INTO photo_keywords (photo, keyword) SELECT ?2, keyword FROM photo_keywords WHERE photo = ?1";
constexpr std::size_t kMaxCopyNameChars = 100;

// The number in "Version {n}": one after the copies of the photo's base
// photo, 1 when they cannot be counted.
std::int64_t next_version_number(lib::sqlite::Connection& db, std::int64_t id) {
  auto stmt = db.cached(kFamilyCount);
  if (!stmt || !stmt->bind(1, id)) return 1;
  auto count = lib::sqlite::first_integer(*stmt);
  // Two copies give 3. A failed or empty count falls back to 1 rather than stopping the copy,
  // because the number only goes into the name.
  return count && *count ? **count + 1 : 1;
}

// Writes the photo row, then its keywords, and returns the new row's id. The copy points at the
// base photo even when made from another copy, which keeps a family one level deep and lets one
// query count it. It is meant to run inside a transaction, since it makes two inserts.
lib::Result<std::int64_t> insert_copy(lib::sqlite::Connection& db, std::int64_t id, const std::string& name,
                                      std::int64_t imported) {
  auto base_stmt = db.cached(kBasePhoto);
  if (!base_stmt) return base::fail(lib::LibraryError(base_stmt.error()));
  if (auto bound = base_stmt->bind(1, id); !bound) return base::fail(lib::LibraryError(bound.error()));
  auto base_id = lib::sqlite::first_integer(*base_stmt);
  if (!base_id) return base::fail(lib::LibraryError(base_id.error()));
  // A row that exists has an id, so an empty result means that no photo has this id.
  if (!*base_id) return base::fail(lib::LibraryError::no_such_photo());

  auto insert = db.cached(kInsertCopy);
  if (!insert) return base::fail(lib::LibraryError(insert.error()));
  for (auto bound : {insert->bind(1, id), insert->bind(2, **base_id), insert->bind(3, imported), insert->bind(4, name)})
    if (!bound) return base::fail(lib::LibraryError(bound.error()));
  if (auto ran = insert->run(); !ran) return base::fail(lib::LibraryError(ran.error()));
  // Read before the keywords are inserted, as that insert can change the connection's last row id.
  const std::int64_t copy = db.last_insert_rowid();

  auto keywords = db.cached(kCopyKeywords);
  if (!keywords) return base::fail(lib::LibraryError(keywords.error()));
  for (auto bound : {keywords->bind(1, id), keywords->bind(2, copy)})
    if (!bound) return base::fail(lib::LibraryError(bound.error()));
  if (auto ran = keywords->run(); !ran) return base::fail(lib::LibraryError(ran.error()));
  return copy;
}

}  // namespace

void virtual_copy(Editor& editor) {
  if (!editor.library || !editor.library->current) return;
  lib::Library& library = *editor.library;
  const std::int64_t id = *library.current;
  lib::sqlite::Connection& db = library.catalog.db();

  const std::string n = std::to_string(next_version_number(db, id));
  const std::string name(
      lib::first_chars(shell::fill_placeholders(editor_text(EditorText::Version), {{"n", n}}), kMaxCopyNameChars));
  const std::int64_t imported = editor.unix_now();
  // Both inserts share one transaction, so the row and its keywords are stored as one unit.
  auto copy = lib::sqlite::in_transaction(db, [&] { return insert_copy(db, id, name, imported); });
  if (!copy) {
    editor.host().show_status(StatusNote{copy.error().message(), true, {}, {}});
    editor.notify();
    return;
  }
  // The list is read again before the selection, current photo and anchor move to the copy, so
  // that the new row can be listed when they point at it.
  reload_library(library);
  library.selected = {*copy};
  library.current = *copy;
  library.anchor = *copy;
  // In the Edit workspace the photo on screen has to follow the current one; otherwise the source
  // photo would still be shown.
  if (editor.workspace == Workspace::Edit) show_current_for_edit(editor);
  editor.last_change_at = editor.now();
  editor.host().show_status(StatusNote{text_of(CommandText::CopyVersionMade), false, {}, {}});
  editor.notify();
}

}  // namespace photo_app::editor::commands
