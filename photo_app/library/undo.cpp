/*
 * Keeps the undo and redo stacks in step: the newest step is at the back, and each recorded
 * change, pushed or merged, empties `redo`.
 */
#include "photo_app/library/undo.h"

namespace photo_app::library {

void push_edit_step(std::vector<UndoStep>& undo, std::vector<UndoStep>& redo, UndoStep step) {
  undo.push_back(std::move(step));
  if (undo.size() > UNDO_LIMIT) undo.erase(undo.begin());
  redo.clear();
}

void push_removal_step(std::vector<UndoStep>& undo, std::vector<UndoStep>& redo, UndoStep step) {
  step.pending = false;
  undo.push_back(std::move(step));
  redo.clear();
}

bool merge_into_top(std::vector<UndoStep>& undo, std::vector<UndoStep>& redo, std::string_view merge_key,
                    std::int64_t id, const PhotoMeta& after, MonotonicTime now) {
  if (undo.empty()) return false;
  UndoStep& top = undo.back();
  if (top.sealed || !top.merge_key || *top.merge_key != merge_key) return false;
  // Within the window: no whole second and fewer than 600 ms.
  if (now < top.time || now - top.time >= MERGE_WINDOW) return false;
  auto* edits = std::get_if<UndoStep::Edits>(&top.kind);
  if (!edits || edits->changes.size() != 1 || edits->changes.front().id != id) return false;
  // `before` stays as the first change of the run left it, so one undo takes back the whole run.
  edits->changes.front().after = clone_photo_meta(after);
  // The window restarts with each merge: changes at 0, 500 and 1000 ms form one step.
  top.time = now;
  redo.clear();
  return true;
}

}  // namespace photo_app::library
