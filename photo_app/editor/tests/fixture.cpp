/*
 * Builds the ground the Editor tests stand on: one application object and log set-up per process,
 * loops that pump queued events, and fixture methods that fill a package with predictable photos
 * and open an Editor over it. The usual order is add_photos, which works through a catalog handle
 * of its own, and then open, which makes the Editor if there is none yet.
 */
#include "photo_app/editor/tests/fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

#include "photo_app/editor/open_library.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "shell/log.h"
#include "shell/tests/support.h"

namespace photo_app::editor::testing {

void ensure_application() {
  // Logs go to standard error only: HOME names a folder of the test's own.
  static const bool logging = [] {
    // Static, so the folder that HOME names outlives this lambda.
    static library::testing::TempDir home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("VELDRIN_LOG");
    shell::set_app(shell::testing::test_app());
    shell::log::init_logging();
    return true;
  }();
  (void)logging;
  // QCoreApplication keeps referring to argc and argv, so both must live as long as it does.
  static int argc = 1;
  static char name[] = "photo_app_editor_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
}

void run_queued_events() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

bool run_events_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // The limit is looked at only after done() has failed, so a condition that already holds
    // succeeds even with a limit of 0.
    if (timer.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void EditorTest::SetUp() {
  ensure_application();
  data_dir = dir.path() / "data";
}

void EditorTest::TearDown() {
  // The Editor goes first; what it left queued then runs here and not in the next test.
  editor.reset();
  run_queued_events();
}

std::vector<std::int64_t> EditorTest::add_photos(const std::filesystem::path& pkg, int count,
                                                 const std::function<void(int, library::NewPhoto&)>& change) {
  auto catalog = library::open_or_create_catalog(pkg, library::testing::kQuickOpen);
  EXPECT_TRUE(catalog.ok());
  if (!catalog) return {};
  std::vector<std::int64_t> ids;
  for (int i = 0; i < count; ++i) {
    library::NewPhoto p;
    char name[32];
    // Index 0 gives a.jpg, 25 z.jpg, 26 a1.jpg and 53 b2.jpg, so past 26 photos the order by name
    // is no longer the order of insertion.
    std::snprintf(name, sizeof name, "%c%s.jpg", 'a' + i % 26, i >= 26 ? std::to_string(i / 26).c_str() : "");
    p.path = (dir.path() / "photos" / name).string();
    p.size = 1000;
    p.width = 6000;
    p.height = 4000;
    p.format = "Jpeg";
    char taken[32];
    // Times rise by one second per photo: 0 gives 10:00:00 and 61 gives 10:01:01.
    std::snprintf(taken, sizeof taken, "2024-05-01T10:%02d:%02d", i / 60 % 60, i % 60);
    p.taken = taken;
    p.meta.settings = settings::default_settings();
    // Runs after the defaults are set, so a test can override each of them.
    if (change) change(i, p);
    auto id = library::insert_photo(*catalog, p);
    EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().message());
    // A failed insert still takes its place, as 0, so ids[i] keeps belonging to photo i.
    ids.push_back(id.ok() ? *id : 0);
  }
  return ids;
}

void EditorTest::make_editor() {
  EditorSetup setup;
  setup.data_dir = data_dir;
  setup.clocks = clock.clocks();
  setup.host = host;
  setup.start_tick = false;
  editor = std::make_unique<Editor>(std::move(setup));
}

void EditorTest::open(const std::filesystem::path& pkg) {
  if (!editor) make_editor();
  ASSERT_TRUE(open_library(*editor, pkg));
}

std::vector<std::int64_t> EditorTest::listed() const {
  std::vector<std::int64_t> ids;
  for (const auto& e : editor->library->entries) ids.push_back(e.id);
  return ids;
}

void EditorTest::select(const std::vector<std::int64_t>& ids) {
  lib().selected = ids;
  lib().current = ids.empty() ? std::nullopt : std::optional<std::int64_t>(ids.back());
}

}  // namespace photo_app::editor::testing
