#pragma once
// The window's wait for one background job: no thread waits; the job's
// result (or the end of its thread without one) wakes the main thread, which
// then runs the job kind's finishing step on the Editor. The wait holds the
// Editor only weakly and ends with it: a result that arrives for a closed
// window is dropped without a word.

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "doc/jobs/job_queue.h"
#include "photo_app/editor/editor.h"
#include "photo_app/editor/update.h"

namespace photo_app::editor {

// The failure a finishing step reports for a job that sent no result.
inline constexpr std::string_view kJobEndedWithoutResult = "the job ended without a result";

namespace detail {

// Keeps `kept` alive until the Editor goes or release_with_editor is called
// with the returned handle.
QPointer<QObject> keep_with_editor(Editor& editor, std::shared_ptr<void> kept);
void release_with_editor(const QPointer<QObject>& holder);
// From any thread: runs `work` on the main thread.
void on_main_thread(std::function<void()> work);

template <class R>
struct JobWatch {
  doc::jobs::JobRef job;
  doc::jobs::ResultReceiver<R> result;
  std::function<void(Editor&, std::optional<R>)> finish;
  QPointer<Editor> editor;
  QPointer<QObject> holder;
  bool done = false;

  void look() {
    if (done) return;
    std::optional<R> value = result.try_recv();
    if (!value && !result.closed()) return;
    done = true;
    // The job and the receiving end go before the finishing step.
    job.reset();
    result = doc::jobs::ResultReceiver<R>();
    auto step = std::move(finish);
    update_editor(editor, [&](Editor& e) { step(e, std::move(value)); });
    release_with_editor(holder);
  }
};

}  // namespace detail

// Waits for the job's one result and runs `finish` with it on the Editor, on
// the main thread; `finish` gets none when the job's thread ended (or never
// started) without sending one.
template <class R>
void watch_job(Editor& editor, doc::jobs::SpawnedJob<R> spawned,
               std::function<void(Editor&, std::optional<R>)> finish) {
  auto watch = std::make_shared<detail::JobWatch<R>>();
  watch->job = std::move(spawned.job);
  watch->result = std::move(spawned.result);
  watch->finish = std::move(finish);
  watch->editor = &editor;
  watch->holder = detail::keep_with_editor(editor, watch);
  std::weak_ptr<detail::JobWatch<R>> weak = watch;
  watch->result.set_on_change([weak] {
    detail::on_main_thread([weak] {
      if (auto live = weak.lock()) live->look();
    });
  });
  // The job may have ended before anyone listened.
  watch->look();
}

}  // namespace photo_app::editor
