#include "photo_app/editor/main_editor.h"

#include <QPointer>

namespace photo_app::editor {

namespace {
// Main thread only, like the Editor itself.
QPointer<Editor>& handle() {
  static QPointer<Editor> editor;
  return editor;
}
}  // namespace

void set_main_editor(Editor* editor) { handle() = editor; }

Editor* main_editor() { return handle().data(); }

}  // namespace photo_app::editor
