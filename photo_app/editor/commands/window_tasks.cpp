/*
 * Carries out the window's own tasks on the shared `Editor`: start-up, start screen buttons,
 * selection, saving before quit and results that arrive later. Start-up and selection input is
 * filtered first, so missing paths and ids that name no present photo go no further. The library
 * check and backup take only the package path to a background job, which opens its own catalog
 * connection and posts a text back to the editor. That text travels with a flag telling whether
 * the message stays on screen.
 */
#include "photo_app/editor/commands/window_tasks.h"

#include <system_error>
#include <unordered_set>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/geometry_edits.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/photo_view.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/backup.h"
#include "photo_app/library/open.h"
#include "photo_app/library/text.h"
#include "shell/recent.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;

std::string clean_notice(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  std::size_t i = 0, kept = 0;
  // The limit counts decoded characters, not bytes, so a character of several bytes uses up one of
  // the 300 and is never cut in half.
  while (i < text.size() && kept < kMaxNoticeChars) {
    const std::size_t start = i;
    // `next_char` moves `i` past the character, so `start` to `i` spans its source bytes, which
    // are copied unchanged below.
    const char32_t c = lib::next_char(text, i);
    if (c < 32 || (c >= 127 && c <= 159))
      cleaned.push_back(' ');
    else
      cleaned.append(text.substr(start, i - start));
    ++kept;
  }
  // Trimming comes after the cut, so leading blanks use up the limit: 5 spaces followed by 400
  // letters give 295 letters. Control characters at either end are spaces by now and go too.
  return std::string(lib::trim_white_space(cleaned));
}

StartArguments read_start_arguments(std::span<const std::string> arguments) {
  StartArguments read;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--import") {
      if (i + 1 >= arguments.size()) break;
      // `++i` consumes the value, so it is never read as an option itself: in "--import --notice
      // x" the path is "--notice" and "x" is ignored.
      std::filesystem::path path(arguments[++i]);
      std::error_code error;
      // The overload with an error code returns false on failure instead of throwing, so a path
      // that cannot be examined is passed over like a missing one.
      if (std::filesystem::exists(path, error)) read.imports.push_back(std::move(path));
    } else if (arguments[i] == "--notice") {
      if (i + 1 >= arguments.size()) break;
      std::string notice = clean_notice(lib::storable_text(arguments[++i]));
      // A later notice that cleans to nothing also clears an earlier one.
      read.notice = notice.empty() ? std::nullopt : std::optional<std::string>(std::move(notice));
    }
  }
  return read;
}

void window_start(Editor& editor, const WindowStart& start) {
  // The library is reopened before any paths are handed on, so `open_paths` runs with it already
  // open when the reopening succeeds.
  if (start.reopen_last_library && editor.store.library) {
    std::error_code error;
    if (std::filesystem::is_directory(*editor.store.library, error)) open_library(editor, *editor.store.library);
  }
  if (!start.launch_paths.empty()) command_host(editor).open_paths(editor, start.launch_paths);
  const StartArguments arguments = read_start_arguments(start.arguments);
  if (!arguments.imports.empty()) command_host(editor).open_paths(editor, arguments.imports);
  if (arguments.notice) editor.host().show_status(StatusNote{*arguments.notice, false, {}, {}});
  editor.notify();
}

void start_screen_task(Editor& editor, int kind) {
  CommandHost& host = command_host(editor);
  if (!host.ensure_library_open(editor)) return;
  // An empty library has nothing to edit, so every task button then leads to choosing what to
  // import.
  if (!editor.library || kind == 0 || editor.library->entries.empty()) {
    host.choose_import_sources(editor);
    return;
  }
  if (kind == 6) {
    switch_workspace(editor, Workspace::Library);
    if (editor.workspace != Workspace::Library) switch_workspace(editor, Workspace::Library);
    editor.library_view = LibraryView::Grid;
    editor.shown.reset();
    editor.host().focus_content();
    editor.notify();
    return;
  }
  switch_workspace(editor, Workspace::Edit);
  editor.host().record_skill("open");
  if (kind != 3 && kind != 5) return;
  set_tool(editor, EditTool::Crop);
  // 0.8 is 4 divided by 5. The crop tool is opened first, so the new shape is committed with Crop
  // already active.
  if (kind == 5) commit_crop(editor, 0.8f);
}

void select_photos(Editor& editor, std::vector<std::int64_t> ids) {
  if (editor.library) {
    lib::Library& library = *editor.library;
    // Ids an assistant gave that name no photo of this library are dropped.
    std::unordered_set<std::int64_t> seen;
    // Returning true drops the id. The first of several equal ids stays in its place: 7, 9, 7 with
    // photo 9 marked removed becomes just 7. A failed query counts as no such photo.
    std::erase_if(ids, [&](std::int64_t id) {
      if (!seen.insert(id).second) return true;
      auto stmt = library.catalog.db().cached("SELECT removed FROM photos WHERE id = ?1");
      if (!stmt || !stmt->bind(1, id)) return true;
      auto removed = lib::sqlite::first_integer(*stmt);
      return !removed || !removed->has_value() || **removed != 0;
    });
    // `front()` must be read before `ids` is moved from on the next line. If no id survives, both
    // the current photo and the selection become empty.
    library.current = ids.empty() ? std::nullopt : std::optional<std::int64_t>(ids.front());
    library.selected = std::move(ids);
  }
  editor.notify();
}

void flush_before_quit(Editor& editor) {
  // The history step needs an open library; the store is saved with or without one.
  if (editor.library) commit_history(editor);
  editor.save_store();
}

namespace {

void save_recent(Editor& editor) {
  // Without a data folder the list changes in memory only.
  if (editor.data_dir()) (void)shell::save_recent_files(editor.recent, *editor.data_dir());
  editor.notify();
}

}  // namespace

void clear_recent_libraries(Editor& editor) {
  editor.recent.clear();
  save_recent(editor);
}

void forget_recent_library(Editor& editor, const std::filesystem::path& path) {
  shell::remove_recent_library(editor.recent, path);
  save_recent(editor);
}

void look_previews_loaded(Editor& editor, LookPreviewKey key, LookPreviews previews,
                          std::optional<std::uint64_t> batch) {
  if (editor.shown && editor.shown->photo_id == key.photo_id) {
    ShownPhoto& shown = *editor.shown;
    // With batch 5 started on the record, pictures of batch 4 are still taken in, but the loading
    // mark stays until batch 5 reports.
    if (!batch || shown.look_previews_batch == *batch) shown.look_previews_loading = false;
    // The key keeps the version the pictures were made for, which may differ from the photo's
    // present one, as only the photo id is tested above.
    shown.look_previews_key = std::pair{key.photo_id, key.version};
    // Cleared first so that a look absent from the new set leaves no old picture behind.
    shown.look_previews.clear();
    for (auto& [name, image] : previews) shown.look_previews[name] = std::move(image);
  }
  editor.notify();
}

void look_previews_ended(Editor& editor, std::uint64_t batch) {
  if (editor.shown && editor.shown->look_previews_batch == batch) editor.shown->look_previews_loading = false;
  editor.notify();
}

std::pair<std::string, bool> check_outcome(const base::Result<std::string>& answer) {
  if (!answer) return {answer.error().message, true};
  // SQLite answers a passed check with the single row "ok"; any other text describes a problem and
  // becomes a damage message that stays on screen.
  if (*answer == "ok") return {text_of(CommandText::GoodOrder), false};
  return {lib::LibraryError::damaged(*answer).message(), true};
}

namespace {

// The package of the open library, or "No library is open." shown.
std::optional<std::filesystem::path> open_package(Editor& editor) {
  if (editor.library) return editor.library->catalog.package;
  editor.host().show_status(StatusNote{text_of(CommandText::NoLibraryOpen), false, {}, {}});
  editor.notify();
  return std::nullopt;
}

// Runs `work` on a connection of its own to the package's catalog in the
// background, and shows what it gives (text, keep) when it ends.
void run_on_job_connection(Editor& editor, std::filesystem::path package,
                           std::function<std::pair<std::string, bool>(lib::Catalog&)> work) {
  editor.host().run_in_background(
      [weak = QPointer<Editor>(&editor), package = std::move(package), work = std::move(work)] {
        std::pair<std::string, bool> shown;
        if (auto catalog = lib::open_catalog(package))
          shown = work(*catalog);
        else
          shown = {catalog.error().message(), true};
        post_to_editor(weak, [shown = std::move(shown)](Editor& e) {
          e.host().show_status(StatusNote{shown.first, shown.second, {}, {}});
          e.notify();
        });
      });
}

}  // namespace

void check_library(Editor& editor) {
  auto package = open_package(editor);
  if (!package) return;
  run_on_job_connection(editor, std::move(*package), [](lib::Catalog& catalog) {
    // The inner function lets each failing step return early as an error, so all results pass
    // through `check_outcome`. Only the first row is read, which is enough to tell "ok" from
    // damage.
    auto answer = [&]() -> base::Result<std::string> {
      auto stmt = catalog.db().prepare("PRAGMA integrity_check");
      if (!stmt) return base::fail(lib::LibraryError(stmt.error()).message());
      auto row = stmt->step();
      if (!row) return base::fail(lib::LibraryError(row.error()).message());
      if (!*row) return base::fail(lib::LibraryError::damaged("no answer").message());
      auto text = (*row)->text(0);
      if (!text) return base::fail(lib::LibraryError(text.error()).message());
      return std::move(*text);
    }();
    return check_outcome(answer);
  });
}

void back_up_library(Editor& editor) {
  auto package = open_package(editor);
  if (!package) return;
  run_on_job_connection(editor, std::move(*package), [](lib::Catalog& catalog) -> std::pair<std::string, bool> {
    // `written` exists only within this `if`, so its error is turned into text here.
    if (auto written = lib::backup_catalog(catalog); !written) return {written.error().message(), true};
    return {text_of(CommandText::BackedUp), false};
  });
}

}  // namespace photo_app::editor::commands
