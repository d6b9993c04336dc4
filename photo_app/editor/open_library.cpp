/*
 * Swaps the window's library for another, or for none. Opening does the part that can fail first,
 * reading the catalog and replacing a damaged one, and leaves the Editor's library alone until
 * that has worked. Then the old library's pending step is written, the new one is loaded and moved
 * in, and whatever belonged to the old one is reset. Remembering the package and redrawing come
 * last.
 */
#include "photo_app/editor/open_library.h"

#include <algorithm>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/backup.h"
#include "photo_app/library/open.h"
#include "photo_app/library/photo_index.h"
#include "photo_app/previews/upkeep.h"
#include "shell/placeholders.h"

namespace photo_app::editor {

namespace lib = photo_app::library;

namespace {

void show_open_failure(Editor& editor, const lib::LibraryError& error) {
  std::string text =
      error.kind == lib::LibraryError::Kind::TooNew
          ? std::string(editor_text(EditorText::TooNew))
          : shell::fill_placeholders(editor_text(EditorText::CouldNotOpen), {{"error", error.message()}});
  editor.host().show_status(StatusNote{std::move(text), true, {}, {}});
  editor.notify();
}

// The catalog of the package, set aside and replaced by its newest backup
// when it is damaged.
lib::Result<lib::Catalog> open_catalog_for_window(Editor& editor, const std::filesystem::path& package) {
  auto opened = lib::open_or_create_catalog(package);
  // Only damage leads on to the backup; any other failure goes back to the caller as it is.
  if (opened || !opened.error().is_damage()) return opened;
  auto replaced = lib::replace_damaged_catalog(package, opened.error());
  if (!replaced) return base::fail(replaced.error());
  // When the replacement does not apply, the caller gets the first error, which tells what is
  // wrong with the catalog.
  if (!replaced->applicable) return opened;
  auto again = lib::open_or_create_catalog(package);
  if (!again) return again;
  // The note waits until the new catalog has opened, so it is not shown for a replacement that
  // then fails.
  const EditorText note = replaced->backup_restored ? EditorText::DamagedRestored : EditorText::DamagedEmpty;
  editor.host().show_status(StatusNote{std::string(editor_text(note)), false, {}, {}});
  return again;
}

}  // namespace

bool open_library(Editor& editor, const std::filesystem::path& package) {
  // The photo list's columns are read on a thread of their own while the
  // opening checks the catalog.
  lib::PreparedPhotoIndex index = lib::PreparedPhotoIndex::start(package);
  auto catalog = open_catalog_for_window(editor, package);
  if (!catalog) {
    show_open_failure(editor, catalog.error());
    return false;
  }
  // The pending step belongs to the old library, so it has to be written while the Editor still
  // holds that library.
  commit_history(editor);
  const shell::settings::Preferences preferences = editor.host().preferences();

  lib::Library opened;
  opened.catalog = std::move(*catalog);
  // Attached before the reload, so that the first load can already use the columns read in the
  // meantime.
  lib::attach_photo_index(opened.catalog, std::move(index));
  opened.sort = static_cast<lib::SortOrder>(static_cast<std::uint8_t>(preferences.sort));
  reload_library(opened);
  editor.library = std::move(opened);

  editor.missing_check_generation = 0;
  editor.missing_check_at = editor.now();
  // The task keeps its own copy of the path, since it may run after this function has returned.
  editor.host().run_in_background([package] { (void)previews::tidy_previews(package); });
  // A fresh scheduler and memory, so that no thumbnails or requests of the old library carry over.
  editor.thumbnail_scheduler = previews::ThumbnailScheduler{};
  editor.thumbnail_memory = std::make_shared<previews::ThumbnailMemory>();

  editor.library_replaced();
  editor.shown.reset();
  editor.applied_look.reset();
  editor.workspace = Workspace::Library;
  editor.library_view = LibraryView::Grid;
  editor.tool = EditTool::None;

  editor.store.library = package;
  editor.save_store();
  // A limit of 0 is raised to 1, so the library just opened always has a place in the list.
  const std::size_t limit = static_cast<std::size_t>(std::max<std::uint64_t>(preferences.recent_limit, 1));
  shell::push_recent_library(editor.recent, package, limit);
  if (editor.data_dir()) (void)shell::save_recent_files(editor.recent, *editor.data_dir());

  editor.host().focus_content();
  editor.host().rebuild_menus();
  editor.notify();
  return true;
}

void show_start_screen(Editor& editor) {
  commit_history(editor);
  // Noted before the reset, because library_replaced is called only if there was a library, and
  // only after it and the shown photo are gone.
  const bool had_library = editor.library.has_value();
  editor.library.reset();
  editor.shown.reset();
  if (had_library) editor.library_replaced();
  editor.host().end_task_guide();
  editor.host().focus_start_screen();
  editor.notify();
}

}  // namespace photo_app::editor
