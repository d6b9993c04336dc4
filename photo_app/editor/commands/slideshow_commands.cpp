/*
 * Changes the slideshow and learn panel fields of the editor and notifies it after each change;
 * stepping and starting also reset the time the slide began.
 */
#include "photo_app/editor/commands/slideshow_commands.h"

#include "photo_app/editor/view_state.h"

namespace photo_app::editor::commands {

void step_slide(Editor& editor, int offset) {
  if (editor.library) move_current_photo(*editor.library, offset);
  // Restarted even when the photo did not move.
  editor.slide_started_at = editor.now();
  show_current_photo(editor);
  editor.notify();
}

void toggle_slideshow(Editor& editor) {
  // Only starting resets the time; pausing leaves it alone.
  if (!editor.slideshow_playing) editor.slide_started_at = editor.now();
  editor.slideshow_playing = !editor.slideshow_playing;
  editor.notify();
}

void toggle_slide_text(Editor& editor) {
  editor.slide_show_text = !editor.slide_show_text;
  editor.notify();
}

void set_slide_seconds(Editor& editor, double seconds) {
  editor.slide_seconds = static_cast<float>(seconds);
  editor.notify();
}

void toggle_learn_panel(Editor& editor) {
  editor.learn_open = !editor.learn_open;
  editor.notify();
}

}  // namespace photo_app::editor::commands
