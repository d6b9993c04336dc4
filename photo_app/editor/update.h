#pragma once
// How listeners, observations, window tasks and background results reach the
// Editor: always through a weak handle, on the main thread. When the Editor
// is gone the work is dropped without a message or a log line.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

using EditorBody = std::function<void(Editor&)>;

// Runs the body now when the Editor still exists; false when it is gone.
bool update_editor(const QPointer<Editor>& editor, const EditorBody& body);

// For observers of things an update may itself change (the preferences):
// runs the body inside the Editor's running update when there is one, else
// in an update of its own; false when the Editor is gone.
bool update_or_join(const QPointer<Editor>& editor, const EditorBody& body);

// Runs the body once, after the current event-loop turn.
void defer_editor_update(const QPointer<Editor>& editor, EditorBody body);

// Runs the body now, or, when it comes from inside an update of the Editor
// (a command whose change is heard back through a signal), once that
// update has ended.
void update_editor_or_defer(const QPointer<Editor>& editor, EditorBody body);

// From any thread: runs the body on the main thread when the Editor still
// exists then.
void post_to_editor(QPointer<Editor> editor, EditorBody body);

// Runs the body whenever `observed` emits `signal`, for as long as both the
// observed object and the Editor exist (after the update that made it emit,
// if any).
template <class Sender, class Signal>
QMetaObject::Connection observe(Editor& editor, Sender* observed, Signal signal, EditorBody body) {
  return QObject::connect(observed, signal, &editor, [weak = QPointer<Editor>(&editor), body = std::move(body)] {
    update_editor_or_defer(weak, body);
  });
}

}  // namespace photo_app::editor
