/*
 * Carries out panel actions that touch catalog rows, the stored looks or the view settings of the
 * shown photo, without going through an edit of the photo. Deletions of rows go through
 * run_statement, which binds one id to one SQL statement and shows a failure as a status note.
 * Settings go through with_shown, which changes the shown photo's state in memory and then
 * notifies, or does nothing when no photo is shown. The handlers that also need a new picture set
 * render_again inside that change, before the notify.
 */
#include "photo_app/editor/commands/edit_panel_commands.h"

#include <functional>

#include "photo_app/library/error.h"

namespace photo_app::editor::commands {

namespace {

// A failure is shown and kept: the list, read again when drawn, still has
// the rows.
void run_statement(Editor& editor, std::string_view sql, std::int64_t id) {
  auto stmt = editor.library->catalog.db().cached(sql);
  // An error from preparing is moved into the same Status, so a failure to prepare, bind or run
  // reaches the single report below, and a later step is skipped once one has failed.
  library::sqlite::Status ran = stmt ? stmt->bind(1, id) : library::sqlite::Status(base::fail(stmt.error()));
  if (ran) ran = stmt->run();
  if (!ran) editor.host().show_status(StatusNote{library::LibraryError(ran.error()).message(), true, {}, {}});
}

// A setting of the shown photo, then a redraw; nothing without one.
void with_shown(Editor& editor, const std::function<void(ShownPhoto&)>& change) {
  if (!editor.shown) return;
  change(*editor.shown);
  editor.notify();
}

}  // namespace

void clear_history(Editor& editor) {
  // run_statement uses editor.library without testing it, so the test has to stand in front of the
  // call.
  if (editor.library && editor.shown) run_statement(editor, "DELETE FROM history WHERE photo = ?1", editor.shown->photo_id);
  editor.notify();
}

void delete_snapshot(Editor& editor, std::int64_t snapshot) {
  if (editor.library) run_statement(editor, "DELETE FROM snapshots WHERE id = ?1", snapshot);
  editor.notify();
}

void delete_saved_look(Editor& editor, std::size_t index) {
  auto& looks = editor.store.looks;
  // The index is a place, not an id: erasing look 1 of three moves look 2 to place 1. An index
  // past the end changes and saves nothing.
  if (index < looks.size()) {
    looks.erase(looks.begin() + static_cast<std::ptrdiff_t>(index));
    editor.save_store();
  }
  editor.notify();
}

void select_mask(Editor& editor, std::uint32_t mask) {
  with_shown(editor, [mask](ShownPhoto& s) {
    s.selected_mask = mask;
    s.render_again = true;
  });
}

void toggle_mask_area(Editor& editor) {
  with_shown(editor, [](ShownPhoto& s) {
    s.show_mask_overlay = !s.show_mask_overlay;
    s.render_again = true;
  });
}

void set_brush_erase(Editor& editor, bool erase) {
  with_shown(editor, [erase](ShownPhoto& s) { s.brush_erase = erase; });
}

void set_brush_size(Editor& editor, double value) {
  // A slider value of 25 is kept as 0.25.
  with_shown(editor, [value](ShownPhoto& s) { s.brush_size = static_cast<float>(value / 100); });
}

void set_brush_feather(Editor& editor, double value) {
  with_shown(editor, [value](ShownPhoto& s) { s.brush_feather = static_cast<float>(value); });
}

void set_spot_size(Editor& editor, double value) {
  // A finer scale than the brush size: a slider value of 25 is kept as 0.025.
  with_shown(editor, [value](ShownPhoto& s) { s.spot_size = static_cast<float>(value / 1000); });
}

void set_spot_copy(Editor& editor, bool copy_exactly) {
  with_shown(editor, [copy_exactly](ShownPhoto& s) {
    s.spot_mode = copy_exactly ? settings::SpotMode::Clone : settings::SpotMode::Heal;
  });
}

void set_curve_channel(Editor& editor, std::uint8_t channel) {
  with_shown(editor, [channel](ShownPhoto& s) { s.curve_channel = channel; });
}

void set_grading_range(Editor& editor, std::uint8_t range) {
  with_shown(editor, [range](ShownPhoto& s) { s.grading_range = range; });
}

void set_mixer_band(Editor& editor, std::uint64_t band) {
  with_shown(editor, [band](ShownPhoto& s) { s.hsl_band = band; });
}

void set_left_panel_tab(Editor& editor, std::size_t segment) {
  editor.left_panel_tab = segment == 0 ? LeftPanelTab::Looks : segment == 1 ? LeftPanelTab::History
                                                                            : LeftPanelTab::Versions;
  editor.notify();
}

}  // namespace photo_app::editor::commands
