/*
 * Moves the top step between the library's undo and redo stacks while writing the catalog to
 * match, and turns taking photos out of the library into such a step. A step changes stacks only
 * for the part the catalog accepted; if nothing was written, it goes back where it came from.
 * After a write, the list in memory is read again from the catalog, and the shown photo is
 * reloaded or dropped if it was among those changed. The removal's status note calls back into the
 * undo path.
 */
#include "photo_app/editor/undo_redo.h"

#include <algorithm>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/save.h"
#include "shell/placeholders.h"

namespace photo_app::editor {

namespace lib = photo_app::library;

namespace {

void show_kept_error(Editor& editor, EditorText text, const std::string& error) {
  editor.host().show_status(StatusNote{shell::fill_placeholders(editor_text(text), {{"error", error}}), true, {}, {}});
}

// In the catalog and not taken out of the library; a photo that cannot be
// looked up counts as still there, so the removal reports the failure.
bool still_listed(lib::Catalog& catalog, std::int64_t id) {
  // Two layers come back: the outer one tells whether the read worked, the inner one whether there
  // was a value. A failed read counts as listed, no value as not listed, and otherwise `removed`
  // must be 0.
  auto stmt = catalog.db().cached("SELECT removed FROM photos WHERE id = ?1");
  if (!stmt || !stmt->bind(1, id)) return true;
  auto removed = lib::sqlite::first_integer(*stmt);
  if (!removed) return true;
  return removed->has_value() && **removed == 0;
}

bool is_removal(const std::vector<lib::UndoStep>& stack) {
  return !stack.empty() && std::holds_alternative<lib::UndoStep::Removal>(stack.back().kind);
}

}  // namespace

void undo_redo(Editor& editor, UndoDirection direction) {
  editor.last_change_at = editor.now();
  if (!editor.library) return;
  // Must come before the stacks are looked at: the top undo step may still be pending, and it is
  // the one to be undone.
  commit_history(editor);
  lib::Library& library = *editor.library;
  const bool undo = direction == UndoDirection::Undo;
  std::vector<lib::UndoStep>& from = undo ? library.undo : library.redo;
  std::vector<lib::UndoStep>& to = undo ? library.redo : library.undo;
  if (from.empty()) return;
  lib::UndoStep step = std::move(from.back());
  from.pop_back();
  const EditorText failed_text = undo ? EditorText::UndoFailed : EditorText::RedoFailed;

  std::vector<std::int64_t> affected;
  if (auto* removal = std::get_if<lib::UndoStep::Removal>(&step.kind)) {
    // `!undo` is the mark to write: undoing a removal clears it, redoing sets it again.
    affected = removal->ids;
    // One transaction: either every photo changed or none did.
    if (auto marked = lib::set_removed(library.catalog, removal->ids, !undo); !marked) {
      from.push_back(std::move(step));
      show_kept_error(editor, failed_text, lib::LibraryError(marked.error()).message());
      editor.notify();
      return;
    }
  } else {
    auto& changes = std::get<lib::UndoStep::Edits>(step.kind).changes;
    std::optional<std::string> failure;
    // One status comes back per change, in the same order, so `saved[i]` belongs to `changes[i]`.
    std::vector<lib::Status> saved = save_records(library, changes, editor.unix_now(), undo);
    std::vector<lib::PhotoChange> written;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      // Failed photos count as affected too, so their entries are also read again. The id is taken
      // here because the change may be moved away below.
      affected.push_back(changes[i].id);
      if (!saved[i]) {
        if (!failure) failure = saved[i].error().message();
        continue;
      }
      written.push_back(std::move(changes[i]));
    }
    if (failure) {
      show_kept_error(editor, failed_text, *failure);
      // With nothing written, no change was moved out of the step, so it can go back whole.
      if (written.empty()) {
        from.push_back(std::move(step));
        editor.notify();
        return;
      }
    }
    // With three changes of which the second fails, the step goes on with the first and third; the
    // second is then in neither stack.
    changes = std::move(written);
  }
  // Copied first, because the step is moved away on the next line and the notice still needs its
  // label.
  const std::string label = step.label;
  to.push_back(std::move(step));

  // A removal adds or drops list entries, which calls for a full reload; edits only need their own
  // entries read again. Both tops are checked after the move, so an edit step that was lying on a
  // removal also leads to the full reload.
  if (is_removal(library.undo) || is_removal(library.redo))
    reload_library(library);
  else
    refresh_photos(library, affected);
  if (editor.shown && std::find(affected.begin(), affected.end(), editor.shown->photo_id) != affected.end()) {
    editor.shown->settings = load_settings(library, editor.shown->photo_id);
    editor.shown->render_again = true;
  }
  editor.undo_notice =
      shell::fill_placeholders(editor_text(undo ? EditorText::Undone : EditorText::Redone), {{"step", label}});
  editor.notify();
}

void remove_from_library(Editor& editor) {
  if (editor.library) remove_photos(editor, target_ids(*editor.library));
}

void remove_photos(Editor& editor, std::vector<std::int64_t> ids) {
  if (!editor.library) return;
  lib::Library& library = *editor.library;
  std::erase_if(ids, [&](std::int64_t id) { return !still_listed(library.catalog, id); });
  if (ids.empty()) return;
  const std::string n = std::to_string(ids.size());
  const std::string what = ids.size() == 1
                               ? std::string(editor_text(EditorText::PhotoRemoved))
                               : shell::fill_placeholders(editor_text(EditorText::PhotosRemoved), {{"n", n}});
  // The catalog is marked before the history is touched, so a failure leaves both stacks as they
  // were.
  if (auto marked = lib::set_removed(library.catalog, ids, true); !marked) {
    show_kept_error(editor, EditorText::RemoveFailed, lib::LibraryError(marked.error()).message());
    editor.notify();
    return;
  }
  commit_history(editor);
  lib::UndoStep step;
  step.kind = lib::UndoStep::Removal{ids};
  step.label = what;
  step.time = editor.now();
  lib::push_removal_step(library.undo, library.redo, std::move(step));
  reload_library(library);
  // A removed photo cannot stay open, so the window returns to the Library workspace.
  if (editor.shown && std::find(ids.begin(), ids.end(), editor.shown->photo_id) != ids.end()) {
    editor.shown.reset();
    editor.workspace = Workspace::Library;
  }
  StatusNote note;
  note.text = shell::fill_placeholders(editor_text(EditorText::RemovedNote), {{"what", what}});
  note.action_label = std::string(editor_text(EditorText::Undo));
  note.action = [](Editor& e) { undo_redo(e, UndoDirection::Undo); };
  editor.host().show_status(std::move(note));
  editor.notify();
}

}  // namespace photo_app::editor
