/*
 * Sets up the main-window object, runs its repeating tick and gathers change requests into single
 * signals. The constructor fills in missing clocks before reading the time, loads the store, then
 * wires the timer and starts it if asked. Callers use notify() on the main thread, and
 * emit_changed() delivers the signal later from the event loop.
 */
#include "photo_app/editor/editor.h"

#include <QMetaObject>

#include "photo_app/editor/tick.h"
#include "photo_app/library/clock.h"
#include "shell/data_dir.h"

namespace photo_app::editor {

namespace {
constexpr int kTickMilliseconds = 500;
}

EditorClocks EditorClocks::system() {
  return EditorClocks{[] { return std::chrono::steady_clock::now(); }, [] { return std::chrono::system_clock::now(); }};
}

EditorSetup EditorSetup::for_application(shell::RecentList recent) {
  EditorSetup setup;
  setup.data_dir = shell::app_data_dir();
  setup.recent = std::move(recent);
  return setup;
}

Editor::Editor(EditorSetup setup, QObject* parent)
    : QObject(parent),
      clocks_(std::move(setup.clocks)),
      host_(setup.host ? std::move(setup.host) : std::make_shared<EditorHost>()),
      store_file_{std::move(setup.data_dir)} {
  canvas = std::make_unique<canvas::TileCanvas>();
  // Either clock may arrive empty and is replaced on its own. This must come before now() below,
  // since calling an empty std::function throws.
  if (!clocks_.monotonic) clocks_.monotonic = EditorClocks::system().monotonic;
  if (!clocks_.wall) clocks_.wall = EditorClocks::system().wall;
  recent = std::move(setup.recent);
  jobs = doc::jobs::new_job_queue();
  const MonotonicTime created = now();
  missing_check_at = created;
  last_list_refresh_at = created;
  last_change_at = created;
  slide_started_at = created;
  // The sanitised values reach the file with the next save.
  store = store::load_store(store_file_);

  tick_timer_.setSingleShot(true);
  tick_timer_.setInterval(kTickMilliseconds);
  connect(&tick_timer_, &QTimer::timeout, this, [this] {
    half_second_tick(*this);
    tick_timer_.start();  // the next wait starts after this run ended
  });
  if (setup.start_tick) start_tick();
}

Editor::~Editor() = default;

std::int64_t Editor::unix_now() const { return library::unix_seconds(clocks_.wall()); }

void Editor::save_store() { store::save_store(store, store_file_); }

void Editor::library_replaced() {
  // The serial rises and the caches empty before the signal, so slots already see the new state.
  ++library_serial_;
  thumbnails.clear();
  library_previews.clear();
  emit library_changed();
}

void Editor::notify() {
  // Three calls before the event loop runs queue one delivery.
  if (change_queued_) return;
  change_queued_ = true;
  QMetaObject::invokeMethod(this, &Editor::emit_changed, Qt::QueuedConnection);
}

void Editor::emit_changed() {
  // Cleared before emitting, so a notify() made inside a slot queues another delivery instead of
  // being lost.
  change_queued_ = false;
  emit changed();
}

void Editor::start_tick() { tick_timer_.start(); }

void Editor::stop_tick() { tick_timer_.stop(); }

}  // namespace photo_app::editor
