/*
 * Flushes pending history, then saves the store, so nothing waits in memory.
 */
#include "photo_app/editor/quit.h"

#include "photo_app/editor/edit.h"

namespace photo_app::editor {

void prepare_quit(Editor& editor) {
  if (editor.library) commit_history(editor);
  editor.save_store();
}

}  // namespace photo_app::editor
