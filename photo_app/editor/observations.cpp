/*
 * Brings the Editor up to date after a change outside it; the photo is marked before notify, so
 * the redraw that follows already finds the new canvas colour.
 */
#include "photo_app/editor/observations.h"

namespace photo_app::editor {

namespace {

void recolour_shown_photo(Editor& editor) {
  if (!editor.shown) return;
  editor.shown->background = canvas_colour(editor.host().canvas_background());
  // Only marks the photo; the render itself comes later.
  editor.shown->render_again = true;
}

}  // namespace

void refresh_after_global_change(Editor& editor) {
  editor.host().rebuild_menus();
  recolour_shown_photo(editor);
  editor.notify();
}

void refresh_after_appearance_change(Editor& editor) {
  recolour_shown_photo(editor);
  editor.notify();
}

void refresh_after_session_change(Editor& editor) {
  editor.host().rebuild_menus();
  editor.notify();
}

}  // namespace photo_app::editor
