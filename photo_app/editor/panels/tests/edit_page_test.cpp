// The Edit workspace's page in the real main window: a library package with
// photo files, the first photo shown in Edit, and the side panels, tool
// options and toolbar found by their element ids and clicked like a user
// does; each click checked in the shown photo, the undo steps and the
// catalog. Pictures of the page with each tool open are written under the
// build folder in both palettes.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>

#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/panels/edit_commands_host.h"
#include "photo_app/editor/panels/add_mask.h"
#include "photo_app/editor/panels/edit_page.h"
#include "photo_app/editor/panels/left_panel.h"
#include "photo_app/editor/panels/list_row.h"
#include "photo_app/editor/panels/look_grid.h"
#include "photo_app/editor/panels/tool_options.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/tick.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/library/history.h"
#include "photo_app/settings/looks.h"
#include "shell/learn/progress.h"
#include "ui/chrome/checklist.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/segmented.h"
#include "ui/components/theme.h"

namespace photo_app::editor::panels {
namespace {

using namespace std::chrono_literals;
using window::testing::settle;
using window::testing::wait_until;
using ui::components::segmented::SegmentedWidget;

// Works the Edit page as a user would: widgets are found by element id, clicked or dragged, and
// the result is read from the shown photo, the undo steps and the catalog.
// EditPageTest::show_first has to run before the fixture's other helpers, since it builds the
// window and waits for the photo they use. Time moves when a test calls advance, and edits close
// together can merge into one undo step, so tests that count steps put a pause between actions.
// State changed directly, without a click, needs notify and settle before the widgets are checked.
// The look grid is also tested alone, outside the main window.
void click(QWidget* widget) {
  // A fatal assertion in a helper returns from the helper alone, so the test carries on after a
  // failed click and may report further failures that follow from it.
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  settle();
}

// A missing widget and a hidden one both count as not shown, so tests need not know whether a
// panel removes its controls or hides them. A widget inside a hidden parent is not visible either.
bool shown(QWidget* widget) { return widget && widget->isVisible(); }

class EditPageTest : public window::testing::WindowTest {
 protected:
  // The window with its Edit page, the library open and its first photo
  // shown in the Edit workspace with its preview decoded.
  void show_first(bool advanced = false) {
    // The preference and the services are in place before make_window, so the window is built with
    // them.
    prefs.advanced = advanced;
    host_services.edit_operations = std::make_shared<EditCommandsHost>();
    window::WindowViews views;
    views.edit_page = make_edit_page;
    make_window({}, std::move(views));
    open(package());
    lib().current = ids[0];
    switch_workspace(editor(), Workspace::Edit);
    // The preview arrives some time after the switch. Waiting here also makes sure that
    // editor().shown is set, which photo() dereferences unchecked.
    ASSERT_TRUE(wait_until([this] { return editor().shown && editor().shown->preview; }));
    settle();
  }
  // The tabs' click boxes are named by their index: 1 is History and 2 the versions. An index
  // without a box gives null, which click reports.
  void choose_tab(int index) {
    auto* tabs = find<SegmentedWidget>("edit-left");
    ASSERT_TRUE(tabs);
    click(tabs->findChild<ui::components::ClickBox*>(QString::number(index)));
  }
  ShownPhoto& photo() { return *editor().shown; }
  // A press at one fraction of a slider's track, moves through the others
  // and the release.
  void drag(const char* slider, std::vector<double> fractions) {
    QWidget* owner = find(slider);
    ASSERT_TRUE(shown(owner)) << slider;
    QWidget* t = owner->findChild<QWidget*>("track");
    ASSERT_TRUE(t);
    // Turns a fraction of the track's width into a point at half its height; 0 is the left end and
    // 1 the right.
    auto at = [&](double f) { return QPointF(f * t->width(), t->height() / 2.0); };
    QTest::mousePress(t, Qt::LeftButton, {}, at(fractions.front()).toPoint());
    settle();
    for (std::size_t i = 1; i < fractions.size(); ++i) {
      // Moves are 100 ms apart on the test's clock, so a drag takes time as a real one does and
      // still has to end as one undo step.
      advance(100ms);
      // In Qt a move event names no button of its own; the left button goes into the set of held
      // buttons, which is how a widget tells a drag from a hover.
      QMouseEvent move(QEvent::MouseMove, at(fractions[i]), t->mapToGlobal(at(fractions[i])), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(t, &move);
      settle();
    }
    // The release is at the last position, so it does not move the value again.
    QTest::mouseRelease(t, Qt::LeftButton, {}, at(fractions.back()).toPoint());
    settle();
  }
  // Needs at least one undo step, because back() on an empty list is undefined.
  const std::string& top_label() { return lib().undo.back().label; }
};

TEST_F(EditPageTest, PanelsAndToolbarStandAroundThePhoto) {
  show_first();
  auto* left = find<EditLeftPanel>("edit-left-panel");
  auto* right = find<EditRightPanel>("edit-right-panel");
  ASSERT_TRUE(shown(left));
  ASSERT_TRUE(shown(right));
  EXPECT_EQ(left->width(), 248);
  EXPECT_EQ(right->width(), 320);
  EXPECT_TRUE(shown(find("photo-canvas")));
  EXPECT_TRUE(shown(find("develop-panel"))) << "no tool: the develop panel";
  // QRect::right() is the last column inside the rectangle, so a panel 248 wide at 0 gives 247 and
  // the canvas can start at 248.
  EXPECT_LT(left->geometry().right(), find("photo-canvas")->mapTo(window.get(), QPoint(0, 0)).x() + 1);
  for (const char* id : {"before-after", "split", "side-by-side", "tool-crop", "tool-spots", "tool-masks", "zoom-one"})
    EXPECT_TRUE(shown(find(id))) << id;
  // Stricter than shown: the button must not exist at all in simple mode.
  EXPECT_FALSE(find("tool-red-eye")) << "red eye in Advanced mode only";

  // At most one compare mode on.
  click(find("before-after"));
  EXPECT_TRUE(photo().show_before);
  click(find("split"));
  EXPECT_TRUE(photo().split);
  EXPECT_FALSE(photo().show_before);
  auto* split = find<ui::components::button::ButtonWidget>("split");
  // The pressed look is a change of button variant, so the record is checked as well as the
  // photo's flag.
  EXPECT_EQ(split->record().variant_, ui::components::button::ButtonVariant::Secondary) << "split drawn on";
  click(find("side-by-side"));
  EXPECT_TRUE(photo().side_by_side);
  EXPECT_FALSE(photo().split);

  // The tools swap the right panel's content; its width stays.
  click(find("tool-crop"));
  EXPECT_EQ(editor().tool, EditTool::Crop);
  EXPECT_TRUE(shown(find("aspect-0")));
  EXPECT_FALSE(shown(find("develop-panel")));
  EXPECT_EQ(right->width(), 320);
  // Goes straight from one tool to another, without closing the crop tool first.
  click(find("tool-spots"));
  EXPECT_EQ(editor().tool, EditTool::Spots);
  EXPECT_TRUE(shown(find("spot-size")));
  EXPECT_TRUE(shown(find("spot-mode")));
  click(find("tool-spots"));
  EXPECT_EQ(editor().tool, EditTool::None) << "the open tool's button closes it";
  EXPECT_TRUE(shown(find("develop-panel")));

  // Hiding the panels leaves the photo alone.
  editor().panels_shown = false;
  editor().notify();
  settle();
  // The panel pointers from the start of the test are used again, so hiding must keep the widgets
  // alive.
  EXPECT_FALSE(shown(left));
  EXPECT_FALSE(shown(right));
}

TEST_F(EditPageTest, CropOptionsLockTheShapeTurnAndReset) {
  show_first();
  click(find("tool-crop"));
  // The catalog's photo is 120 × 80: "As taken" and "3:2" are the same shape.
  click(find("aspect-1"));
  ASSERT_TRUE(photo().crop_aspect);
  // 120 / 80 = 1.5, the same ratio as 3:2, which is why two chips light up below.
  EXPECT_NEAR(*photo().crop_aspect, 1.5f, 1e-4);
  // A chip is lit when l and h of its background equal the accent's; other parts of the colour are
  // not compared. A missing chip or one without a background counts as unlit.
  auto lit = [this](const char* id) {
    auto* chip = find<ui::components::ClickBox>(id);
    return chip && chip->spec().background &&
           chip->spec().background->l == ui::components::current_palette().accent.l &&
           chip->spec().background->h == ui::components::current_palette().accent.h;
  };
  EXPECT_TRUE(lit("aspect-1"));
  EXPECT_TRUE(lit("aspect-4")) << "3:2 too";
  EXPECT_FALSE(lit("aspect-0"));
  const std::size_t before_free = lib().undo.size();
  click(find("aspect-2"));
  EXPECT_NEAR(*photo().crop_aspect, 1.0f, 1e-4);
  EXPECT_EQ(top_label(), "Crop");
  // A square does not fit a 120 × 80 photo whole, so this choice changes the crop and adds exactly
  // one step.
  EXPECT_EQ(lib().undo.size(), before_free + 1);

  // Taken before the turn, so both later comparisons ask whether the photo is still turned away
  // from this orientation.
  const settings::Orientation quarter = photo().settings.orientation;
  click(find("crop-left"));
  EXPECT_NE(photo().settings.orientation, quarter);
  EXPECT_EQ(top_label(), "Turn left");
  click(find("crop-reset"));
  // Crop edges are fractions of the photo, so 0 and 1 mean its full width.
  EXPECT_EQ(photo().settings.crop.left, 0.0f);
  EXPECT_EQ(photo().settings.crop.right, 1.0f);
  EXPECT_NE(photo().settings.orientation, quarter) << "the reset keeps the quarter turn";

  click(find("crop-done"));
  EXPECT_EQ(editor().tool, EditTool::None);
  EXPECT_TRUE(shown(find("develop-panel")));
}

TEST_F(EditPageTest, TheStraightenSliderIsOneStepPerDragInTenthsOfADegree) {
  show_first();
  click(find("tool-crop"));
  const std::size_t steps = lib().undo.size();
  drag("crop-angle", {0.5, 0.6, 0.75});
  EXPECT_EQ(lib().undo.size(), steps + 1);
  EXPECT_EQ(top_label(), "Straightened");
  const float angle = photo().settings.crop.angle;
  // Three quarters along a track from -45 to 45 is -45 + 0.75 × 90 = 22.5. The tolerance allows
  // for the pointer landing on whole pixels.
  EXPECT_NEAR(angle, 22.5f, 0.6f);
  // Ten times the angle must be a whole number: 22.5 gives 225 and passes, while 22.47 would give
  // 224.7 and fail.
  EXPECT_NEAR(angle * 10, std::round(angle * 10), 1e-3) << "tenths of a degree";
}

TEST_F(EditPageTest, SpotOptionsFollowTheChosenSpotAndCountRedEyeFixes) {
  show_first(true);
  // Puts in one default spot and one red-eye fix through the normal edit path, so that the catalog
  // and the shown photo agree before the tool opens.
  commands::edit_shown(editor(), "Spot fix", "test-spots", [](std::int64_t, library::PhotoMeta& meta) {
    meta.settings.spots.push_back({});
    settings::Spot eye;
    eye.mode = settings::SpotMode::RedEye;
    meta.settings.spots.push_back(eye);
  });
  settle();
  click(find("tool-spots"));
  EXPECT_TRUE(shown(find("spot-mode")));
  EXPECT_FALSE(shown(find("find-red-eyes")));
  EXPECT_FALSE(shown(find("spot-feather"))) << "no spot chosen";
  EXPECT_FALSE(shown(find("delete-spot")));
  // Chooses the spot by its index, without a click on the canvas; the controls follow after
  // notify.
  photo().selected_spot = 0;
  editor().notify();
  settle();
  EXPECT_TRUE(shown(find("spot-feather")));
  EXPECT_TRUE(shown(find("spot-opacity")));
  click(find("delete-spot"));
  EXPECT_EQ(photo().settings.spots.size(), 1u);
  // The choice is an index, so it has to be cleared on deletion; a kept 0 would now mean the
  // red-eye fix that moved into first place.
  EXPECT_FALSE(photo().selected_spot);
  EXPECT_FALSE(shown(find("delete-spot")));

  click(find("tool-red-eye"));
  EXPECT_FALSE(shown(find("spot-mode")));
  auto* finder = find<ui::components::button::ButtonWidget>("find-red-eyes");
  ASSERT_TRUE(shown(finder));
  EXPECT_FALSE(finder->record().disabled_);
  // Stands in for a running job by setting its flag. The flag stays on below, so removing spots
  // must work while detection is marked as running.
  photo().detecting = true;
  editor().notify();
  settle();
  EXPECT_TRUE(finder->record().disabled_) << "not while a recognition job runs";
  click(find("remove-spots"));
  EXPECT_TRUE(photo().settings.spots.empty()) << "the red-eye fix goes too";
  click(find("spots-done"));
  EXPECT_EQ(editor().tool, EditTool::None);
}

TEST_F(EditPageTest, MasksAreAddedChosenAndChangedFromThePanel) {
  show_first();
  click(find("tool-masks"));
  EXPECT_TRUE(shown(find("masks-panel")));
  for (const char* id : {"add-mask-0", "add-mask-1", "add-mask-2", "add-mask-3", "add-mask-4", "masks-done"})
    EXPECT_TRUE(shown(find(id))) << id;
  EXPECT_FALSE(shown(find("mask-amount"))) << "no mask yet";

  click(find("add-mask-1"));
  ASSERT_EQ(photo().settings.masks.size(), 1u);
  // Rows are named by the mask's own id, not by its place in the list, so the id has to be read
  // back first.
  const std::uint32_t id = photo().settings.masks[0].id;
  EXPECT_EQ(photo().selected_mask, id);
  const std::string row = "mask-row-" + std::to_string(id), eye = "mask-eye-" + std::to_string(id);
  EXPECT_TRUE(shown(find(row.c_str())));
  EXPECT_TRUE(shown(find("mask-feather"))) << "a circle has its softness";
  EXPECT_FALSE(shown(find("brush-size")));
  EXPECT_TRUE(shown(find("l-exposure")));
  EXPECT_TRUE(shown(find("l-sharpness")));

  click(find("mask-invert"));
  EXPECT_TRUE(photo().settings.masks[0].invert);
  EXPECT_EQ(top_label(), "Mask");
  // Without the pause the drag could join the step made by the invert click, and the count below
  // would not rise.
  advance(1s);
  const std::size_t steps = lib().undo.size();
  drag("l-exposure", {0.5, 0.6, 0.75});
  EXPECT_EQ(lib().undo.size(), steps + 1) << "one step per drag";
  // Three quarters along a track from -80 to 80 is 40, and at 20 units to a stop that is 2.0. The
  // tolerance covers rounding to pixels.
  EXPECT_NEAR(photo().settings.masks[0].adjust.exposure, 2.0f, 0.1f) << "40 of 80 is two stops";

  // The eye takes its own click: the mask hides, the selection stays.
  photo().selected_mask.reset();
  editor().notify();
  settle();
  click(find(eye.c_str()));
  EXPECT_FALSE(photo().settings.masks[0].visible);
  EXPECT_FALSE(photo().selected_mask) << "the eye does not also choose the row";
  click(find(row.c_str()));
  EXPECT_EQ(photo().selected_mask, id);

  advance(1s);
  click(find("add-mask-2"));
  ASSERT_EQ(photo().settings.masks.size(), 2u);
  EXPECT_TRUE(shown(find("brush-mode")));
  EXPECT_TRUE(shown(find("brush-size")));
  EXPECT_FALSE(shown(find("mask-feather")));
  click(find("mask-delete"));
  EXPECT_EQ(photo().settings.masks.size(), 1u);
  // The first mask is still there, but deleting the second does not select it, so no mask options
  // are shown.
  EXPECT_FALSE(shown(find("mask-amount")));
}

TEST_F(EditPageTest, HistoryRowsGoBackAndTheOriginalUndoesAll) {
  show_first();
  click(find("tool-crop"));
  click(find("crop-right"));
  click(find("crop-done"));
  // Writes the pending step to the history at once, so the turn has its row without waiting for
  // the tick.
  commit_history(editor());
  choose_tab(1);
  EXPECT_EQ(editor().left_panel_tab, LeftPanelTab::History);
  // Rows count from the newest, so history-0 is the latest written step.
  auto* newest = find<QWidget>("history-0");
  ASSERT_TRUE(shown(newest));
  EXPECT_TRUE(shown(find("history-original")));
  EXPECT_TRUE(shown(find("clear-history")));

  click(find("history-original"));
  EXPECT_EQ(top_label(), "Back to the original");
  EXPECT_TRUE(settings::settings_eq(photo().settings, settings::default_settings()));
  // Rows clicked within 0.6 seconds are one step, named after the first.
  const std::size_t steps = lib().undo.size();
  click(find("history-0"));
  // The clock has not moved since the click on the original, so this restore joins that step: the
  // count and label stay while the settings change.
  EXPECT_EQ(lib().undo.size(), steps);
  EXPECT_EQ(top_label(), "Back to the original");
  EXPECT_FALSE(settings::settings_eq(photo().settings, settings::default_settings()));
  advance(1s);
  click(find("history-original"));
  advance(1s);
  click(find("history-0"));
  // With a second between the clicks they no longer merge, so the two restores add two steps and
  // the last one carries its own name.
  EXPECT_EQ(lib().undo.size(), steps + 2);
  EXPECT_EQ(top_label(), "Back to: Turn right");
  EXPECT_EQ(photo().settings.orientation.turns, 1);

  click(find("clear-history"));
  HistoryReader reader;
  // Reads the history again with a fresh reader, so an empty list in the panel alone would not
  // pass.
  EXPECT_TRUE(reader.read(editor(), photo().photo_id).empty());
  EXPECT_FALSE(shown(find("history-0")));
}

// The window's tick writes the pending step once it is 0.6 seconds old, and
// the History tab shows it at once, without any other change.
TEST_F(EditPageTest, TheHistoryTabShowsAStepAsSoonAsTheTickWritesIt) {
  show_first();
  choose_tab(1);
  EXPECT_FALSE(shown(find("history-0")));
  click(find("tool-crop"));
  click(find("crop-right"));
  // Exactly 0.6 seconds, the age at which a step becomes due, so the limit itself must count as
  // old enough.
  advance(600ms);
  // Called by hand, so the test does not depend on when a real timer fires.
  half_second_tick(editor());
  settle();
  auto* newest = find<ListRow>("history-0");
  ASSERT_TRUE(shown(newest));
  EXPECT_EQ(newest->spec().name, "Turn right");

  // A restore, once written by the tick, is the newest row, named after the
  // row it went back to.
  click(find("history-original"));
  // Keeps the two restores apart; merged, the row would be named after the first one.
  advance(1s);
  click(find("history-0"));
  advance(600ms);
  half_second_tick(editor());
  settle();
  // Looked up again, since the list may have replaced its rows when the new step arrived.
  newest = find<ListRow>("history-0");
  ASSERT_TRUE(shown(newest));
  EXPECT_EQ(newest->spec().name, "Back to: Turn right");
}

TEST_F(EditPageTest, VersionsAreKeptRestoredAndDeletedByTheirOwnButton) {
  show_first(true);
  choose_tab(2);
  auto* empty = find("no-snapshots");
  ASSERT_TRUE(shown(empty));
  ui::components::button::ButtonWidget* keep = nullptr;
  // The button in the empty state is found by type among the children, and the last one found is
  // used. If there is none, click reports the null pointer.
  for (QWidget* child : empty->findChildren<QWidget*>())
    if (auto* button = dynamic_cast<ui::components::button::ButtonWidget*>(child)) keep = button;
  click(keep);
  auto versions = library::load_snapshots(lib().catalog, photo().photo_id);
  ASSERT_TRUE(versions.ok());
  ASSERT_EQ(versions->size(), 1u);
  EXPECT_EQ(versions->front().name, "Version 1");
  const std::string row_id = "snapshot-" + std::to_string(versions->front().id);
  EXPECT_TRUE(shown(find(row_id.c_str())));
  EXPECT_TRUE(shown(find("take-snapshot")));

  // An edit after the version; the row brings the version back.
  click(find("tool-crop"));
  // Makes the photo differ from the kept version, so a restore set off by mistake would show as a
  // lost flip and an extra undo step.
  click(find("crop-flip"));
  click(find("crop-done"));
  choose_tab(2);
  const std::size_t steps = lib().undo.size();
  const std::string delete_id = "delete-snapshot-" + std::to_string(versions->front().id);
  click(find(delete_id.c_str()));
  EXPECT_EQ(lib().undo.size(), steps) << "the delete button does not also restore the row";
  EXPECT_TRUE(photo().settings.orientation.flip);
  // Loaded again from the catalog, because the earlier list is a copy that still holds the deleted
  // version.
  versions = library::load_snapshots(lib().catalog, photo().photo_id);
  ASSERT_TRUE(versions.ok());
  EXPECT_TRUE(versions->empty());
  EXPECT_TRUE(shown(find("no-snapshots")));
}

TEST_F(EditPageTest, LookTilesShowThePhotoAndAClickTriesTheLook) {
  show_first();
  auto* grid = find<LookGrid>("look-grid");
  ASSERT_TRUE(grid);
  // Tiles can be there before their pictures are, so the wait asks for the full number of looks
  // and a picture in each.
  ASSERT_TRUE(wait_until([&] {
    const auto& tiles = grid->tiles();
    return tiles.size() == settings::builtin_looks().size() &&
           std::all_of(tiles.begin(), tiles.end(), [](const LookTile& t) { return t.picture != nullptr; });
  }));
  EXPECT_TRUE(shown(find("look-natural")));
  EXPECT_FALSE(shown(find("look-strength"))) << "no look tried yet";
  click(find("look-vivid"));
  ASSERT_TRUE(editor().applied_look);
  EXPECT_EQ(editor().applied_look->name, "vivid");
  EXPECT_TRUE(shown(find("look-strength")));
  EXPECT_TRUE(std::any_of(grid->tiles().begin(), grid->tiles().end(), [](const LookTile& t) { return t.active; }));
  click(find("look-vivid"));
  // The applied look is stored with a photo id, so the look also counts as off when what is stored
  // belongs to another photo.
  EXPECT_FALSE(editor().applied_look && editor().applied_look->photo_id == photo().photo_id) << "a second click takes it off";
  EXPECT_TRUE(shown(find("save-look")));
}

// Counts the paint events a widget receives.
struct PaintCount : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    // The comparison adds 1 for a paint event and 0 for anything else.
    paints += event->type() == QEvent::Paint;
    // Returning false passes the event on, so the grid still paints while being counted.
    return false;
  }
};

// The tiles draw the pictures they hold now: a new picture of the same size
// shows (the scaled wells are kept per picture); the same tiles shown again
// draw nothing anew.
TEST(LookGridWidget, ANewPictureShowsAndTheSameTilesAreNotDrawnAgain) {
  // This test has no fixture, and Qt needs an application object before the first widget is
  // created.
  window::testing::application();
  auto picture = [](QColor colour) {
    canvas::RgbaImage image{canvas::PixelBytes(160 * 107 * 4), 160, 107};
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
      // The bytes of a pixel are in the order blue, green, red, alpha; swapping them would turn
      // the red picture blue.
      image.pixels[i] = static_cast<std::uint8_t>(colour.blue());
      image.pixels[i + 1] = static_cast<std::uint8_t>(colour.green());
      image.pixels[i + 2] = static_cast<std::uint8_t>(colour.red());
      image.pixels[i + 3] = 255;
    }
    return std::make_shared<const canvas::RgbaImage>(std::move(image));
  };
  LookGrid grid;
  grid.resize(248, 400);
  grid.show();
  // A window that is not yet on screen gets no paint events, which would make the zero count below
  // meaningless.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  std::vector<LookTile> tiles{{"natural", "Natural", false, picture(QColor(200, 30, 30))},
                              {"vivid", "Vivid", false, picture(QColor(30, 200, 30))}};
  grid.show_tiles(tiles, {});
  // The point (66, 52) lies inside the first tile's picture. The pictures are one flat colour, so
  // scaling leaves the expected pixel exact.
  const QPoint well(16 + 50, 16 + 36);
  EXPECT_EQ(grid.grab().toImage().pixelColor(well), QColor(200, 30, 30));

  PaintCount count;
  grid.installEventFilter(&count);
  settle();
  // Paints still pending from the first show_tiles and from grab are let through by settle and
  // then dropped from the count.
  count.paints = 0;
  grid.show_tiles(tiles, {});
  settle();
  EXPECT_EQ(count.paints, 0);
  // A new picture object of the same size: a scaled copy kept by tile name or size would still
  // show red here.
  tiles[0].picture = picture(QColor(30, 30, 200));
  grid.show_tiles(tiles, {});
  settle();
  EXPECT_GT(count.paints, 0);
  EXPECT_EQ(grid.grab().toImage().pixelColor(well), QColor(30, 30, 200));
}

TEST_F(EditPageTest, TheGuideChecklistMarksWhatWasPractisedAndClosingEndsIt) {
  // Passes practised skills on to the active guide, and is set before show_first builds the
  // window.
  host_services.record_skill = [](std::string_view skill) { shell::learn::record_skill_for_active_guide(skill); };
  show_first();
  EXPECT_FALSE(shown(find("guide"))) << "no guide";
  // Started while the page is already open, so the card has to appear without the page being
  // rebuilt. The guide has a single item, the skill "compare".
  shell::learn::start_guide({"compare-guide", "Compare", {{"compare", "Compare before and after"}}, {}});
  settle();
  auto* card = find<ui::components::checklist::ChecklistWidget>("guide");
  ASSERT_TRUE(shown(card));
  ASSERT_EQ(card->record().items.size(), 1u);
  EXPECT_FALSE(card->record().items[0].done);
  click(find("split"));
  EXPECT_FALSE(card->record().items[0].done) << "split is not comparing";
  click(find("before-after"));
  EXPECT_TRUE(card->record().items[0].done);
  const QPoint corner = card->mapTo(find("photo-canvas"), QPoint(0, 0));
  EXPECT_EQ(corner, QPoint(16, 16));
  // Calls the card's close handler directly with the window, which must end the guide itself and
  // not just hide the card.
  card->record().on_close_(*window);
  settle();
  EXPECT_FALSE(shell::learn::active_guide());
  EXPECT_FALSE(shown(find("guide")));
}

TEST_F(EditPageTest, PicturesOfEachToolInBothPalettes) {
  show_first(true);
  // Adds a mask first, so the picture of the masks tool has a mask in it and not an empty list.
  add_mask(editor(), commands::MaskKind::Circle);
  settle();
  for (bool dark : {false, true}) {
    ui::components::theme().set_dark(dark);
    settle();
    const std::string palette = dark ? "dark" : "light";
    for (auto [tool, name] : {std::pair{EditTool::None, "develop"}, std::pair{EditTool::Crop, "crop"},
                              std::pair{EditTool::Spots, "spots"}, std::pair{EditTool::RedEye, "red-eye"},
                              std::pair{EditTool::Masks, "masks"}}) {
      commands::set_tool(editor(), tool);
      settle();
      window::testing::save_picture(window->grab().toImage(), "edit-page-" + std::string(name) + "-" + palette + ".png");
    }
    for (int tab : {0, 1, 2}) {
      choose_tab(tab);
      window::testing::save_picture(find("edit-left-panel")->grab().toImage(),
                                    "edit-left-" + std::to_string(tab) + "-" + palette + ".png");
    }
  }
  // The pictures are written to be looked at and are not compared with anything; this checks that
  // going through the tools and tabs never left the Edit workspace.
  EXPECT_EQ(editor().workspace, Workspace::Edit);
}

}  // namespace
}  // namespace photo_app::editor::panels
