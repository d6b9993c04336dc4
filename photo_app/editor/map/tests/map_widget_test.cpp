/*
 * Drives the real map widgets with synthetic Qt events and checks what reaches the Editor: pins,
 * view, cursor, selection and workspace. A test adds photos, opens the package, and show_map then
 * builds a MapWorkspace in its own window and settles it, so that the pins are built and the view
 * is fitted before the first check. The widgets catch up through the event loop, which is why many
 * checks run queued events first. Window, workspace and Editor are shared through the fixture, and
 * the window has to go before the Editor it was built on.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QThreadPool>

#include <filesystem>

#include "photo_app/editor/map/map_widget.h"
#include "photo_app/editor/map/map_workspace.h"
#include "shell/language.h"
#include "photo_app/editor/map/tests/map_test_support.h"
#include "photo_app/editor/view_state.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"

namespace photo_app::editor::map {
namespace {

using namespace std::chrono_literals;
using testing::MapTest;
using testing::Place;

class MapWidgetTest : public MapTest {
 protected:
  // The workspace in a window of its own, shown and settled.
  MapWorkspace* show_map(int width = 900, int height = 640) {
    // The assignment destroys an earlier window together with its child workspace, so the old
    // workspace pointer is dead until it is set again below.
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    // The parent window owns the workspace. The fixture's raw pointer must not be deleted, and it
    // dangles once the window is reset.
    workspace = new MapWorkspace(*editor, window.get());
    workspace->setGeometry(0, 0, width, height);
    window->show();
    settle();
    return workspace;
  }
  // Lets the bounds, the fit and the base-map render come in.
  void settle() {
    // The wait's result is not checked: if the view is not ready within five seconds, the test
    // goes on and its own expectations fail.
    editor::testing::run_events_until([&] { return editor->map.view_set && !editor->map.render_in_flight; }, 5000ms);
    editor::testing::run_queued_events();
  }
  // Keeps the area's order and skips hidden pin widgets, so one that exists but is not shown does
  // not count.
  std::vector<QString> visible_pins() const {
    std::vector<QString> names;
    for (MapPin* pin : workspace->area()->pins())
      if (pin->isVisible()) names.push_back(pin->objectName());
    return names;
  }
  // The widgets go first because they refer to the Editor. Waiting for the pool then keeps a
  // render from running on while the base fixture is taken down.
  void TearDown() override {
    window.reset();
    QThreadPool::globalInstance()->waitForDone();
    MapTest::TearDown();
  }

  std::unique_ptr<QWidget> window;
  MapWorkspace* workspace = nullptr;
};

TEST_F(MapWidgetTest, ShowsThePinsOfTheListedPhotos) {
  // Five photos, four with a position, and two of those at the same spot: the label counts 4 while
  // the map shows 3 pins.
  add_places({Place{47.5, 19.04}, Place{48.85, 2.35}, std::nullopt, Place{-33.9, 151.2}, Place{47.5, 19.04}});
  open(package());
  show_map();
  EXPECT_TRUE(workspace->findChild<QWidget*>("map-area")->isVisible());
  EXPECT_FALSE(workspace->findChild<QWidget*>("empty-map")->isVisible());
  // Budapest twice (one cluster), Paris, Sydney: three pins, in cluster order.
  EXPECT_EQ(visible_pins(), (std::vector<QString>{"map-pin-0", "map-pin-1", "map-pin-2"}));
  auto* budapest = workspace->findChild<MapPin*>("map-pin-0");
  ASSERT_TRUE(budapest);
  EXPECT_EQ(budapest->text(), "2");
  EXPECT_EQ(budapest->width(), 26);
  EXPECT_EQ(workspace->findChild<MapPin*>("map-pin-1")->width(), 16);
  for (const char* id : {"map-zoom-out", "map-zoom-in", "map-fit"}) EXPECT_TRUE(workspace->findChild<QWidget*>(id));

  auto tip_of = [](QWidget* pin) -> std::string {
    QHelpEvent help(QEvent::ToolTip, pin->rect().center(), pin->mapToGlobal(pin->rect().center()));
    QApplication::sendEvent(pin, &help);
    auto* shown = ui::components::shown_tip();
    return shown ? shown->tip().title : "<none>";
  };
  EXPECT_EQ(tip_of(budapest), "2 photos here. Click to look closer.");
  EXPECT_EQ(tip_of(workspace->findChild<MapPin*>("map-pin-1")), "b.jpg");
  // The shown tip is reached without naming a widget, so it is hidden here to keep it from
  // outlasting this check.
  ui::components::hide_tip();
  auto* label = workspace->findChild<ElidedLabel*>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->full_text(), "Photos with a position: 4");
  EXPECT_EQ(label->text(), label->full_text());  // it fits
  EXPECT_TRUE(editor->map.image);  // the base map came back
}

TEST_F(MapWidgetTest, AFilterChangeRebuildsThePins) {
  add_places({Place{47.5, 19.04}, Place{48.85, 2.35}, Place{-33.9, 151.2}});
  open(package());
  show_map();
  EXPECT_EQ(visible_pins().size(), 3u);
  // The reload applies the filter to the photo list, notify asks for the redraw, and settle lets
  // that redraw happen.
  lib().filter.search = "b.jpg";
  reload_library(lib());
  editor->notify();
  settle();
  EXPECT_EQ(visible_pins(), (std::vector<QString>{"map-pin-0"}));
  // b.jpg was the second photo added, hence id 2. The pin is still number 0, since names count the
  // pins and not the photos.
  EXPECT_EQ(workspace->findChild<MapPin*>("map-pin-0")->ids(), (std::vector<std::int64_t>{2}));
}

TEST_F(MapWidgetTest, DoubleClickingASinglePinSelectsItAndOpensEdit) {
  const auto ids = add_places({Place{47.5, 19.04}, Place{-33.9, 151.2}});
  open(package());
  editor->workspace = Workspace::Map;
  show_map();
  MapPin* sydney = nullptr;
  // Looks the pin up by its photo, so the test does not depend on the order of the clusters.
  for (MapPin* pin : workspace->area()->pins())
    if (pin->isVisible() && pin->ids() == std::vector<std::int64_t>{ids[1]}) sydney = pin;
  ASSERT_TRUE(sydney);
  const double world = editor->map.world_size;
  // What a real double click delivers: press, release, double press, release.
  QTest::mouseClick(sydney, Qt::LeftButton);
  QTest::mouseDClick(sydney, Qt::LeftButton);
  QTest::mouseRelease(sydney, Qt::LeftButton);
  editor::testing::run_queued_events();
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{ids[1]}));
  EXPECT_EQ(lib().current, ids[1]);
  EXPECT_EQ(editor->workspace, Workspace::Edit);
  EXPECT_EQ(editor->map.world_size, world);  // the press never reached the map
  EXPECT_EQ(editor->map.drag_state, photo_app::map::MapDrag::Idle);
}

TEST_F(MapWidgetTest, DraggingAndTheButtonsMoveTheMap) {
  add_places({Place{47.5, 19.04}, Place{-33.9, 151.2}});
  open(package());
  show_map();
  QWidget* area = workspace->findChild<QWidget*>("map-area");
  const auto centre = editor->map.centre;
  const double world = editor->map.world_size;
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(area->cursor().shape(), Qt::OpenHandCursor);  // synced on the next turn
  // A move has no button of its own, but it lists the left one as held; that is what makes this a
  // drag and not a hover.
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 120), area->mapTo(window.get(), QPointF(150, 120)),
                   area->mapToGlobal(QPointF(150, 120)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  editor::testing::run_queued_events();
  EXPECT_EQ(area->cursor().shape(), Qt::ClosedHandCursor);
  // The map follows the pointer, so the centre moves the other way. It is a fraction of the world:
  // 50 points right in a world of 1000 points take 0.05 off x.
  EXPECT_NEAR(editor->map.centre.x, centre.x - 50 / world, 1e-12);
  EXPECT_NEAR(editor->map.centre.y, centre.y - 20 / world, 1e-12);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(150, 120));
  editor::testing::run_queued_events();
  EXPECT_EQ(area->cursor().shape(), Qt::OpenHandCursor);

  QTest::mouseClick(workspace->findChild<QWidget*>("map-zoom-out"), Qt::LeftButton);
  // Zooming out halves the world but stops at 128: 600 becomes 300, while 200 becomes 128 and not
  // 100.
  EXPECT_EQ(editor->map.world_size, std::max(world / 2, 128.0));
  QTest::mouseClick(workspace->findChild<QWidget*>("map-fit"), Qt::LeftButton);
  // The same pins in the same area give the same fit, so the opening view comes back exactly, with
  // both the drag and the zoom undone.
  EXPECT_EQ(editor->map.world_size, world);
  EXPECT_EQ(editor->map.centre, centre);
}

TEST_F(MapWidgetTest, TheBarsButtonsFollowALanguageSwitch) {
  add_places({Place{47.5, 19.04}});
  open(package());
  show_map();
  QWidget* zoom_in = workspace->findChild<QWidget*>("map-zoom-in");
  ASSERT_NE(zoom_in, nullptr);
  const QString english = zoom_in->accessibleName();
  EXPECT_EQ(english, "Zoom in");
  shell::set_language_index(1);
  workspace->sync();
  EXPECT_NE(zoom_in->accessibleName(), english);
  EXPECT_FALSE(zoom_in->accessibleName().isEmpty());
  // The language index is shared by the whole process, so it is set back for the tests that
  // follow.
  shell::set_language_index(0);
  workspace->sync();
  EXPECT_EQ(zoom_in->accessibleName(), english);
}

TEST_F(MapWidgetTest, WithoutPositionsTheEmptyStateLeadsBackToTheLibrary) {
  add_places({std::nullopt, std::nullopt});
  open(package());
  editor->workspace = Workspace::Map;
  // Built by hand and not with show_map, because settle waits for a fitted view and without pins
  // there is nothing to fit.
  window = std::make_unique<QWidget>();
  window->resize(800, 600);
  workspace = new MapWorkspace(*editor, window.get());
  workspace->setGeometry(0, 0, 800, 600);
  window->show();
  editor::testing::run_queued_events();
  auto* empty = workspace->findChild<QWidget*>("empty-map");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_FALSE(workspace->findChild<QWidget*>("map-area")->isVisible());
  EXPECT_FALSE(editor->map.view_set);
  EXPECT_FALSE(editor->map.render_in_flight);
  QAbstractButton* library_button = nullptr;
  // Takes a real QAbstractButton if the empty state has one; the last one found wins.
  for (auto* b : empty->findChildren<QWidget*>())
    if (auto* button = qobject_cast<QAbstractButton*>(b)) library_button = button;
  if (library_button) {
    QTest::mouseClick(library_button, Qt::LeftButton);
  } else {  // the kit's button is a plain widget that reacts to clicks
    QWidget* any = nullptr;
    // A visible widget without children cannot be a container. The last match takes the click, so
    // this relies on the button coming after the texts.
    for (auto* w : empty->findChildren<QWidget*>())
      if (w->isVisible() && w->children().isEmpty()) any = w;
    ASSERT_TRUE(any);
    QTest::mouseClick(any, Qt::LeftButton, {}, any->rect().center());
  }
  editor::testing::run_queued_events();
  EXPECT_EQ(editor->workspace, Workspace::Library);
}

TEST_F(MapWidgetTest, ClosingTheWindowDuringARenderIsSafe) {
  add_places({Place{47.5, 19.04}, Place{-33.9, 151.2}});
  open(package());
  window = std::make_unique<QWidget>();
  // A larger area means a longer render, which makes it likelier that the render is still running
  // when the window closes.
  window->resize(2400, 1600);
  workspace = new MapWorkspace(*editor, window.get());
  workspace->setGeometry(0, 0, 2400, 1600);
  window->show();
  editor::testing::run_events_until([&] { return editor->map.render_in_flight; });
  ASSERT_TRUE(editor->map.render_in_flight);
  // Window and Editor go while the worker may still be drawing. The pool is then waited for and
  // the queued events run, so that a late image is delivered with no Editor left. Nothing is
  // compared afterwards: the test passes if this does not crash.
  window.reset();
  editor.reset();
  QThreadPool::globalInstance()->waitForDone();
  editor::testing::run_queued_events();
}

// The world in both appearances, written for people to look at.
TEST_F(MapWidgetTest, WorldPictures) {
  add_places({Place{47.5, 19.04}, Place{48.85, 2.35}, Place{-33.9, 151.2}, Place{40.7, -74.0}, Place{35.7, 139.7},
              Place{-22.9, -43.2}, Place{64.1, -21.9}});
  open(package());
  // Without the variable the pictures go to a "map" folder in the current directory.
  const char* out = std::getenv("LF_TEST_OUTPUT_DIR");
  const std::filesystem::path folder = std::filesystem::path(out ? out : ".") / "map";
  std::filesystem::create_directories(folder);
  for (bool dark : {false, true}) {
    // Set before the window is built, so the widgets and the base map are drawn in this appearance
    // from the start.
    ui::components::theme().set_dark(dark);
    show_map(1200, 760);
    // settle can end at its time limit, so the render is waited for once more before the picture
    // is taken.
    editor::testing::run_events_until([&] { return !editor->map.render_in_flight; });
    editor::testing::run_queued_events();
    const QImage picture = window->grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString((folder / (dark ? "world-dark.png" : "world-light.png")).string())));
    window.reset();
  }
  // The theme is shared too, so later tests get the light one back.
  ui::components::theme().set_dark(false);
}

}  // namespace
}  // namespace photo_app::editor::map
