// The photo area over a real Editor, library and photo file: the first
// render is fitted once, and a crop drag that leaves the area ends with a
// release outside it as one history step.
#include "photo_app/editor/window/photo_area.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWindow>

#include "canvas/texts.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/photo_view.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/window_host.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "photo_app/library/tests/fixture.h"

namespace photo_app::editor::window {
namespace {

namespace lib = photo_app::library;

// One application for the program, never destroyed: the test input devices
// it owns must outlive every window.
void application() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "photo_app_editor_window_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

bool wait_until(const std::function<bool()>& done, canvas::view::PhotoArea* area) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10000) return false;
    area->repaint();
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

class PhotoAreaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { application(); }
  void SetUp() override {
    const auto file = dir.path() / "harbour.png";
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 300; ++x) picture.setPixelColor(x, y, QColor(200, 150, 60));
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    const auto pkg = dir.path() / "Trip.lumfold";
    {
      auto catalog = lib::open_or_create_catalog(pkg, lib::testing::kQuickOpen);
      ASSERT_TRUE(catalog.ok());
      lib::NewPhoto p;
      p.path = file.string();
      p.width = 600, p.height = 400;
      p.format = "Png";
      p.meta.settings = settings::default_settings();
      ASSERT_TRUE(lib::insert_photo(*catalog, p).ok());
    }
    host = std::make_shared<WindowHost>();
    EditorSetup setup;
    setup.host = host;
    setup.start_tick = false;
    editor = std::make_unique<Editor>(std::move(setup));
    host->attach(*editor);
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    area = make_photo_area(*editor, window.get());
    area->setGeometry(50, 40, 800, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(open_library(*editor, pkg));
  }
  void TearDown() override {
    window.reset();  // the area goes before the Editor's canvas
    editor.reset();
  }

  lib::testing::TempDir dir;
  std::shared_ptr<WindowHost> host;
  std::unique_ptr<Editor> editor;
  std::unique_ptr<QWidget> window;
  canvas::view::PhotoArea* area = nullptr;
};

TEST_F(PhotoAreaTest, TheFirstRenderIsFittedAndDrawn) {
  EXPECT_EQ(area->model().message, std::string(canvas::canvas_text(canvas::CanvasText::NoPhotoSelected)));
  EXPECT_EQ(area->cursor().shape(), Qt::ArrowCursor);
  loupe_view_action(*editor);
  // The Editor's changes reach the area one event-loop turn later: wait
  // until it has taken the rendered photo, not only until the Editor has it.
  ASSERT_TRUE(wait_until(
      [&] {
        return editor->shown && editor->shown->view_placed && area->model().photo && area->last_frame().complete;
      },
      area));
  EXPECT_FALSE(area->model().message);
  EXPECT_EQ(area->cursor().shape(), Qt::OpenHandCursor);
  EXPECT_DOUBLE_EQ(editor->canvas->view().zoom, std::min(736.0 / 600, 536.0 / 400));
  const QImage shot = area->grab().toImage();
  const canvas::Point left = canvas::apply_view(editor->canvas->view(), {150, 200});
  const canvas::Point right = canvas::apply_view(editor->canvas->view(), {450, 200});
  const QColor warm = shot.pixelColor(int(left.x), int(left.y)), cool = shot.pixelColor(int(right.x), int(right.y));
  EXPECT_GT(warm.red(), warm.blue() + 80);
  EXPECT_GT(cool.blue(), cool.red() + 80);
}

TEST_F(PhotoAreaTest, ACropDragLeavingTheAreaEndsWithAReleaseOutsideIt) {
  select_on_click(*editor, editor->library->entries[0].id, MouseDown{});
  switch_workspace(*editor, Workspace::Edit);
  editor->tool = EditTool::Crop;
  editor->shown->render_again = true;
  request_preview(*editor);
  ASSERT_TRUE(wait_until(
      [&] {
        return editor->shown->rendered && editor->shown->rendered->uncropped && editor->shown->view_placed &&
               area->model().photo && area->last_frame().complete;
      },
      area));
  EXPECT_EQ(area->cursor().shape(), Qt::CrossCursor);
  const std::size_t steps = editor->library->undo.size();
  const canvas::Point corner = canvas::apply_view(editor->canvas->view(), {0, 0});
  QWindow* handle = window->windowHandle();
  const QPoint press(int(std::lround(corner.x)) + 50, int(std::lround(corner.y)) + 40);
  QTest::mousePress(handle, Qt::LeftButton, {}, press);
  ASSERT_TRUE(editor->shown->drag);
  QTest::mouseMove(handle, press + QPoint(80, 60));
  QTest::mouseMove(handle, QPoint(880, 680));  // right of and below the area
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(880, 680));
  EXPECT_FALSE(editor->shown->drag);
  ASSERT_EQ(editor->library->undo.size(), steps + 1);
  EXPECT_EQ(editor->library->undo.back().label, canvas::canvas_text(canvas::CanvasText::CropStep));
  // The corner went past the opposite one: the box is the smallest at the bottom right.
  EXPECT_NEAR(editor->shown->settings.crop.left, 0.98f, 1e-5);
  EXPECT_NEAR(editor->shown->settings.crop.top, 0.98f, 1e-5);
}

}  // namespace
}  // namespace photo_app::editor::window
