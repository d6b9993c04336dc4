#include "photo_app/editor/job_watch.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace photo_app::editor::detail {
namespace {

// A child of the Editor that owns a wait; it goes with the Editor.
class Holder : public QObject {
 public:
  Holder(Editor& editor, std::shared_ptr<void> kept) : QObject(&editor), kept_(std::move(kept)) {}

 private:
  std::shared_ptr<void> kept_;
};

}  // namespace

QPointer<QObject> keep_with_editor(Editor& editor, std::shared_ptr<void> kept) {
  return new Holder(editor, std::move(kept));
}

void release_with_editor(const QPointer<QObject>& holder) {
  if (holder) holder->deleteLater();
}

void on_main_thread(std::function<void()> work) {
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

}  // namespace photo_app::editor::detail
