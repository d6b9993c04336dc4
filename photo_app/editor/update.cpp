/*
 * Runs callbacks on an Editor that may already be gone, using `in_update` to tell whether an
 * update is under way. The queued forms check the weak handle again when their turn comes.
 */
#include "photo_app/editor/update.h"

#include <QCoreApplication>

#include "base/check.h"

namespace photo_app::editor {

bool update_editor(const QPointer<Editor>& editor, const EditorBody& body) {
  if (!editor) return false;
  base::check(!editor->in_update, "photo_app::editor::Editor was updated while it was being updated");
  editor->in_update = true;
  body(*editor);
  // The body may have destroyed the Editor, so the handle is tested again before the flag is
  // cleared.
  if (editor) editor->in_update = false;
  return true;
}

bool update_or_join(const QPointer<Editor>& editor, const EditorBody& body) {
  if (!editor) return false;
  if (!editor->in_update) return update_editor(editor, body);
  body(*editor);
  return true;
}

void defer_editor_update(const QPointer<Editor>& editor, EditorBody body) {
  if (!editor) return;
  QMetaObject::invokeMethod(
      editor.data(), [editor, body = std::move(body)] { update_editor(editor, body); }, Qt::QueuedConnection);
}

void update_editor_or_defer(const QPointer<Editor>& editor, EditorBody body) {
  if (editor && editor->in_update)
    defer_editor_update(editor, std::move(body));
  else
    update_editor(editor, body);
}

void post_to_editor(QPointer<Editor> editor, EditorBody body) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // The application is the receiver, so the Editor is not touched on the calling thread; its
  // handle is tested only once the body runs on the main thread.
  QMetaObject::invokeMethod(
      app, [editor = std::move(editor), body = std::move(body)] { update_editor(editor, body); }, Qt::QueuedConnection);
}

}  // namespace photo_app::editor
