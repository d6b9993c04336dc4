/*
 * Stores the shown photo's current settings in the catalog under a numbered name, and does nothing
 * without an open library and a shown photo.
 */
#include "photo_app/editor/history_panel.h"

#include "photo_app/editor/texts.h"
#include "photo_app/library/history.h"
#include "shell/placeholders.h"

namespace photo_app::editor {

namespace lib = photo_app::library;

void take_snapshot(Editor& editor) {
  if (!editor.library || !editor.shown) return;
  lib::Catalog& catalog = editor.library->catalog;
  const std::int64_t photo = editor.shown->photo_id;
  auto taken = lib::load_snapshots(catalog, photo);
  // Two stored snapshots give number 3; a failed read counts as none and gives 1.
  const std::string n = std::to_string((taken ? taken->size() : 0) + 1);
  const std::string name = shell::fill_placeholders(editor_text(EditorText::Version), {{"n", n}});
  const bool kept = lib::insert_snapshot(catalog, photo, name, editor.shown->settings, editor.unix_now()).ok();
  // The tab switches even if the insert failed; only the status message depends on it.
  editor.left_panel_tab = LeftPanelTab::Versions;
  if (kept)
    editor.host().show_status(
        StatusNote{shell::fill_placeholders(editor_text(EditorText::Kept), {{"name", name}}), false, {}, {}});
  editor.notify();
}

}  // namespace photo_app::editor
