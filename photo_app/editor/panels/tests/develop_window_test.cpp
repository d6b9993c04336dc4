// The develop panel inside the program's main window: placed by the window's
// Edit workspace beside the photo area, its sliders driving the real
// catalog through the develop-slider command, one undo step per drag, and
// the canvas drawing the new settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>

#include "canvas/view/photo_area.h"
#include "photo_app/editor/commands/photo_actions.h"
#include "photo_app/editor/panels/develop_column.h"
#include "photo_app/editor/panels/edit_commands_host.h"
#include "photo_app/editor/panels/develop_rows.h"
#include "photo_app/editor/panels/develop_sliders.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/library/library.h"
#include "photo_app/library/photo.h"
#include "ui/components/button.h"
#include "ui/components/theme.h"

namespace photo_app::editor::panels {
namespace {

using window::MainWindow;
using window::WindowViews;
namespace wt = window::testing;
using namespace std::chrono_literals;

class DevelopWindowTest : public wt::WindowTest {
 protected:
  void SetUp() override {
    wt::WindowTest::SetUp();
    host_services.edit_operations = std::make_shared<EditCommandsHost>();
    WindowViews views;
    views.edit_panel = [](Editor& editor, MainWindow&, QWidget* parent) { return make_develop_column(editor, parent); };
    make_window({}, std::move(views));
    open(package());
  }
  void edit_first_photo() {
    lib().current = ids[0];
    update_editor(window->editor_handle(), [](Editor& e) { switch_workspace(e, Workspace::Edit); });
    ASSERT_TRUE(wt::wait_until([&] { return frame_drawn(); }));
  }
  canvas::view::PhotoArea* area() { return window->findChild<canvas::view::PhotoArea*>(); }
  bool frame_drawn() {
    return editor().shown && editor().shown->rendered && !editor().shown->rendering && area() &&
           area()->last_frame().complete;
  }
  // The colour at the middle of the drawn photo.
  QColor photo_middle() {
    const QImage shot = area()->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
  }
  settings::Settings stored() {
    auto meta = library::load_photo_meta(lib().catalog, ids[0]);
    EXPECT_TRUE(meta.ok());
    return meta.ok() ? meta->settings : settings::Settings{};
  }
  // A press at one fraction of the slider's track, moves through the others
  // 100 ms apart and the release.
  void drag(const char* slider, std::vector<double> fractions) {
    QWidget* owner = find(slider);
    ASSERT_TRUE(owner) << slider;
    QWidget* t = owner->findChild<QWidget*>("track");
    ASSERT_TRUE(t);
    auto at = [&](double f) { return QPointF(f * t->width(), t->height() / 2.0); };
    QTest::mousePress(t, Qt::LeftButton, {}, at(fractions.front()).toPoint());
    wt::settle();
    for (std::size_t i = 1; i < fractions.size(); ++i) {
      advance(100ms);
      QMouseEvent move(QEvent::MouseMove, at(fractions[i]), t->mapToGlobal(at(fractions[i])), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(t, &move);
      wt::settle();
    }
    QTest::mouseRelease(t, Qt::LeftButton, {}, at(fractions.back()).toPoint());
    wt::settle();
  }
};

TEST_F(DevelopWindowTest, TheEditWorkspaceShowsThePanelBesideThePhoto) {
  edit_first_photo();
  QWidget* column = find("edit-right-panel");
  ASSERT_TRUE(column);
  EXPECT_TRUE(column->isVisible());
  EXPECT_EQ(column->width(), kRightPanelWidth);
  EXPECT_EQ(column->height(), find("workspace-body")->height());
  auto* scroll = find<QScrollArea>("develop-scroll");
  ASSERT_TRUE(scroll);
  EXPECT_EQ(scroll->widget()->objectName(), "develop-panel");
  // The column sits at the right edge, the photo area fills the rest.
  const QPoint column_left = column->mapTo(window.get(), QPoint(0, 0));
  EXPECT_EQ(column_left.x() + column->width(), window->width());
  EXPECT_EQ(area()->mapTo(window.get(), QPoint(area()->width(), 0)).x(), column_left.x());
  EXPECT_TRUE(find("exposure")->isVisible());
  // Advanced mode in the dark palette: the histogram heads the panel.
  prefs.advanced = true;
  ui::components::theme().set_dark(true);
  editor().notify();
  wt::settle();
  EXPECT_TRUE(find("histogram")->isVisible());
  EXPECT_EQ(column->width(), kRightPanelWidth);
  // The canvas takes the dark palette's colour once it has drawn again.
  EXPECT_TRUE(wt::wait_until([&] { return frame_drawn() && area()->grab().toImage().pixelColor(4, 4).lightness() < 80; }));
  wt::save_picture(window->grab().toImage(), "develop-in-window-advanced-dark.png");
}

TEST_F(DevelopWindowTest, ADragIsOneStepAndTheCanvasFollows) {
  edit_first_photo();
  const QColor before = photo_middle();
  const std::size_t steps = lib().undo.size();
  drag("exposure", {0.5, 0.55, 0.6, 0.65, 0.7});
  EXPECT_EQ(lib().undo.size(), steps + 1);
  EXPECT_NEAR(stored().exposure, 2.0f, 0.15f);
  ASSERT_TRUE(wt::wait_until([&] { return frame_drawn() && photo_middle() != before; }));
  const QColor brighter = photo_middle();
  EXPECT_GT(brighter.lightness(), before.lightness() + 20);
  wt::save_picture(window->grab().toImage(), "develop-in-window.png");

  undo_redo(editor(), UndoDirection::Undo);
  wt::settle();
  EXPECT_EQ(stored().exposure, 0.0f);
  EXPECT_EQ(find<DevelopSliderWidget>("exposure")->record().value, 0);
  ASSERT_TRUE(wt::wait_until([&] { return frame_drawn() && photo_middle() == before; }));
}

TEST_F(DevelopWindowTest, TheWindowsActionsReachTheEditOperations) {
  edit_first_photo();
  // The photo is bluish: the automatic light source warms it.
  window->dispatch(commands::PhotoAction::AutoWhiteBalance);
  wt::settle();
  EXPECT_EQ(stored().white_balance, settings::WhiteBalance::Auto);
  EXPECT_GT(stored().temperature, 0);
  EXPECT_EQ(lib().undo.size(), 1u);
  auto* light_source = find<ui::components::button::ButtonWidget>("wb");
  ASSERT_TRUE(light_source);
  EXPECT_EQ(light_source->record().label, light_source_caption(settings::WhiteBalance::Auto));
}

}  // namespace
}  // namespace photo_app::editor::panels
