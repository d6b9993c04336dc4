/*
 * Sets up what the window tests run on: one QApplication, a package of small generated photos and
 * a MainWindow fed from the fixture's own preferences and clock. SetUp writes the photos through a
 * catalog that is closed again before any window opens the package. A test then calls make_window
 * before open, because open goes through the window's editor. Status and theme are shared by the
 * whole program, so TearDown resets them once the window is gone.
 */
#include "photo_app/editor/window/tests/window_fixture.h"

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QThread>
#include <cstdio>

#include "photo_app/editor/open_library.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "shell/settings/change.h"
#include "shell/tests/support.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"

namespace photo_app::editor::window::testing {

namespace fs = std::filesystem;
namespace lib = photo_app::library;

void application() {
  // The static runs the body once per program; later calls do nothing.
  static const bool ready = [] {
    static lib::testing::TempDir home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    shell::set_app(shell::testing::test_app());
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "photo_app_editor_window_tests";
      // QApplication keeps using argc and argv after its constructor, so they must be static.
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // never destroyed: its input devices outlive every window
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    return true;
  }();
  (void)ready;
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // Tested only after done() has failed, so a condition that already holds succeeds without
    // running any events.
    if (timer.elapsed() > limit.count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

void settle() {
  // Handling one event can post another, so several rounds are run. Work on other threads needs
  // wait_until instead.
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

std::string save_picture(const QImage& image, const std::string& name) {
  const char* root = std::getenv("LF_TEST_OUTPUT_DIR");
  const fs::path folder = fs::path(root ? root : "test-output") / "editor";
  fs::create_directories(folder);
  const fs::path file = folder / name;
  image.save(QString::fromStdString(file.string()));
  return file.string();
}

void WindowTest::SetUp() {
  application();
  data_dir = dir.path() / "data";
  // Makes the order of the entries match the order of `ids`.
  prefs.sort = shell::settings::SortOrder::Name;
  host_services.preferences = [this] { return prefs; };
  ids = add_photos(package(), 3);
}

void WindowTest::TearDown() {
  window.reset();
  ui::components::clear_status();
  ui::components::theme().set_dark(false);
  settle();
}

std::vector<std::int64_t> WindowTest::add_photos(const fs::path& pkg, int count) {
  auto catalog = lib::open_or_create_catalog(pkg, lib::testing::kQuickOpen);
  EXPECT_TRUE(catalog.ok());
  if (!catalog) return {};
  std::vector<std::int64_t> made;
  const fs::path folder = dir.path() / "photos";
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    const fs::path file = folder / (pkg.stem().string() + "-p" + std::to_string(i) + ".png");
    QImage picture(120, 80, QImage::Format_RGB32);
    // The parts stay within 0 to 255 for i up to 4; photo 2 is (140, 120, 120).
    picture.fill(QColor(40 + 50 * i, 120, 200 - 40 * i));
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string())));
    lib::NewPhoto p;
    p.path = file.string();
    p.size = 1000;
    p.width = 120;
    p.height = 80;
    p.format = "Png";
    char taken[32];
    std::snprintf(taken, sizeof taken, "2024-05-01T10:%02d:00", i);
    p.taken = taken;
    p.meta.settings = settings::default_settings();
    auto id = lib::insert_photo(*catalog, p);
    EXPECT_TRUE(id.ok());
    // The 0 for a failed insert keeps made[i] matched to photo i.
    made.push_back(id.ok() ? *id : 0);
  }
  return made;
}

void WindowTest::make_window(MainWindowServices services, WindowViews views) {
  MainWindowSetup setup;
  setup.editor.data_dir = data_dir;
  setup.editor.start_tick = false;
  setup.editor.clocks = EditorClocks{[this] { return monotonic; }, [] { return std::chrono::system_clock::now(); }};
  setup.host = host_services;
  setup.services = std::move(services);
  setup.views = std::move(views);
  // The new window is built before an old one is destroyed, so a test that wants them apart resets
  // `window` first.
  window = std::make_unique<MainWindow>(std::move(setup));
  window->resize(1440, 900);
  window->show();
  QApplication::setActiveWindow(window.get());
  settle();
}

void WindowTest::open(const fs::path& pkg) {
  ASSERT_TRUE(open_library(editor(), pkg));
  settle();
}

}  // namespace photo_app::editor::window::testing
