/*
 * Tests the map's handlers and the base-map render on the Editor alone, without building a map
 * widget. The tests follow the order the workspace needs: photos are added and the package opened,
 * record_map_bounds plays the part of the measured area, and prepare_map_view builds the pins and
 * fits the view. Clicks, zooms and render requests then work on the Editor's map record, which the
 * checks read directly. Renders finish on another thread, so their results show only after events
 * have run.
 */
#include <QThreadPool>

#include <cmath>

#include "photo_app/editor/map/map_workspace.h"
#include "photo_app/editor/map/tests/map_test_support.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor::map {
namespace {

using testing::MapTest;
using testing::Place;

constexpr photo_app::map::Rgb kWhite{1, 1, 1};

// The pin list must have been set before this is called. Its order is kept, so comparisons also
// check that ids ascend.
std::vector<std::int64_t> pin_ids(const Editor& e) {
  std::vector<std::int64_t> ids;
  for (const auto& p : *e.map.pins) ids.push_back(p.id);
  return ids;
}

TEST_F(MapTest, PinsComeFromTheListedPhotosWithUsablePositions) {
  // Longitude 200 and latitude -91 lie outside ±180 and ±90, so those two photos drop out along
  // with the one without a position: six photos, three pins.
  const auto ids = add_places({Place{47.5, 19.04}, std::nullopt, Place{48.85, 2.35}, Place{10, 200},
                               Place{-91, 0}, Place{51.5, -0.12}});
  open(package());
  prepare_map_view(*editor);
  EXPECT_EQ(pin_ids(*editor), (std::vector<std::int64_t>{ids[0], ids[2], ids[5]}));
  EXPECT_EQ(editor->map.pins_revision, lib().list_revision);
  EXPECT_FALSE(editor->map.view_set);  // not measured yet: nothing to fit

  // A hidden area measures nothing: no fit into it.
  record_map_bounds(*editor, {0, 40}, {0, 0});
  prepare_map_view(*editor);
  EXPECT_FALSE(editor->map.view_set);

  const auto pins_before = editor->map.pins;
  record_map_bounds(*editor, {0, 40}, {1000, 700});
  prepare_map_view(*editor);
  EXPECT_EQ(editor->map.pins, pins_before);  // the same list: not queried again
  EXPECT_TRUE(editor->map.view_set);
  // 128 is the smallest world that zooming out reaches, so a larger value shows that the fit chose
  // a size of its own.
  EXPECT_GT(editor->map.world_size, 128);
}

TEST_F(MapTest, AFilterChangeRebuildsThePinsAndFitsAgain) {
  const auto ids = add_places({Place{47.5, 19.04}, Place{48.85, 2.35}, Place{-33.9, 151.2}});
  open(package());
  record_map_bounds(*editor, {0, 0}, {1000, 700});
  prepare_map_view(*editor);
  const double world_of_all = editor->map.world_size;
  // Moves the view away from the fit, so the check below shows that a changed list replaces even a
  // view the user has zoomed.
  zoom_map_in(*editor);

  lib().filter.search = "a.jpg";
  reload_library(lib());
  prepare_map_view(*editor);
  EXPECT_EQ(pin_ids(*editor), (std::vector<std::int64_t>{ids[0]}));
  EXPECT_TRUE(editor->map.view_set);
  // 524288 is 128 doubled twelve times. A single point has no extent that could limit the zoom.
  EXPECT_EQ(editor->map.world_size, 524288);  // one photo: as close as a fit goes
  EXPECT_NE(editor->map.world_size, world_of_all);

  lib().filter.search = "nothing like it";
  reload_library(lib());
  prepare_map_view(*editor);
  EXPECT_TRUE(editor->map.pins->empty());
}

TEST_F(MapTest, AnUnreadableCatalogShowsNoPins) {
  add_places({Place{47.5, 19.04}});
  open(package());
  // Renaming the column makes the position query fail while the catalog itself stays open. The
  // failed read still counts as built, with an empty list.
  ASSERT_TRUE(db().exec("ALTER TABLE photos RENAME COLUMN lat TO latitude").ok());
  prepare_map_view(*editor);
  EXPECT_TRUE(editor->map.pins_built);
  EXPECT_TRUE(editor->map.pins->empty());
}

TEST_F(MapTest, PinClicks) {
  const auto ids = add_places({Place{47.5, 19.04}, Place{47.5, 19.04}, Place{47.6, 19.1}, Place{-33.9, 151.2}});
  open(package());
  record_map_bounds(*editor, {0, 0}, {1000, 700});
  prepare_map_view(*editor);
  // In a world of 1000 points the first and third photos, 0.06 degrees of longitude apart, lie
  // about 0.17 points from each other. At 524288 the same gap is about 87 points, so zooming can
  // separate them.
  editor->map.world_size = 1000;

  const std::int64_t one[] = {ids[3]};
  click_map_pin(*editor, one, 1);
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{ids[3]}));
  EXPECT_EQ(lib().current, ids[3]);
  EXPECT_EQ(lib().anchor, ids[3]);
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_TRUE(pin_selected(selection_marks(*editor), one));

  // A cluster that can still be separated zooms in; one that cannot is selected.
  const std::int64_t apart[] = {ids[0], ids[2]};
  click_map_pin(*editor, apart, 1);
  EXPECT_GT(editor->map.world_size, 1000);
  // Zooming in leaves the selection from the earlier click alone.
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{ids[3]}));
  // These two share one position, so no zoom can separate them and the click selects both.
  const std::int64_t together[] = {ids[0], ids[1]};
  editor->map.world_size = 524288;
  click_map_pin(*editor, together, 1);
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{ids[0], ids[1]}));
  EXPECT_EQ(lib().current, ids[0]);
  // Selecting a cluster makes its first photo current but keeps the anchor set by the single click
  // before.
  EXPECT_EQ(lib().anchor, ids[3]);  // unchanged

  click_map_pin(*editor, one, 2);
  EXPECT_EQ(editor->workspace, Workspace::Edit);

  editor->workspace = Workspace::Map;
  show_library_from_map(*editor);
  EXPECT_EQ(editor->workspace, Workspace::Library);
}

TEST_F(MapTest, TooltipsAndNoLibrary) {
  const auto ids = add_places({Place{47.5, 19.04}, Place{48.85, 2.35}});
  open(package());
  const std::int64_t one[] = {ids[1]};
  const std::int64_t both[] = {ids[0], ids[1]};
  EXPECT_EQ(map_pin_tooltip(*editor, one), "b.jpg");
  EXPECT_EQ(map_pin_tooltip(*editor, both), "2 photos here. Click to look closer.");
  const std::int64_t unknown[] = {999};
  EXPECT_EQ(map_pin_tooltip(*editor, unknown), "");

  // Photo ids can still be passed in when no library is open; each call below then gives its empty
  // answer and changes nothing.
  editor->library.reset();
  EXPECT_EQ(map_pin_tooltip(*editor, one), "");
  EXPECT_FALSE(pin_selected(selection_marks(*editor), one));
  click_map_pin(*editor, one, 2);  // nothing happens
  EXPECT_EQ(editor->workspace, Workspace::Library);
  const auto pins = editor->map.pins;
  prepare_map_view(*editor);  // the last list stays
  EXPECT_EQ(editor->map.pins, pins);
}

TEST_F(MapTest, TheBaseMapRendersOffTheMainThreadOnceForAView) {
  add_places({Place{47.5, 19.04}, Place{48.85, 2.35}});
  open(package());
  record_map_bounds(*editor, {0, 0}, {320, 200});
  prepare_map_view(*editor);
  ASSERT_TRUE(request_base_map(*editor, 1, false, kWhite));
  EXPECT_TRUE(editor->map.render_in_flight);
  // The flag falls only when the main thread runs events, so this second request is refused
  // however fast the worker is.
  EXPECT_FALSE(request_base_map(*editor, 1, false, kWhite));  // one at a time
  ASSERT_TRUE(editor::testing::run_events_until([&] { return !editor->map.render_in_flight; }));
  ASSERT_TRUE(editor->map.image);
  // At scale 1 an area of 320 by 200 points gives an image of 320 by 200 pixels.
  EXPECT_EQ(editor->map.image->width, 320u);
  EXPECT_EQ(editor->map.image->height, 200u);
  EXPECT_EQ(editor->map.image_world_size, editor->map.world_size);
  EXPECT_FALSE(request_base_map(*editor, 1, false, kWhite));  // the stored image fits
  EXPECT_TRUE(request_base_map(*editor, 1, true, kWhite));    // the dark map differs
  // Waits for the dark render as well, so none is left running when the test ends.
  ASSERT_TRUE(editor::testing::run_events_until([&] { return !editor->map.render_in_flight; }));
}

TEST_F(MapTest, AnEditorGoneBeforeTheRenderEndsDropsTheImage) {
  add_places({Place{47.5, 19.04}});
  open(package());
  // At scale 2 this is an image of 4000 by 3000 pixels, large enough that the render is likely to
  // outlast the Editor.
  record_map_bounds(*editor, {0, 0}, {2000, 1500});
  prepare_map_view(*editor);
  ASSERT_TRUE(request_base_map(*editor, 2, false, kWhite));
  editor.reset();
  // First the worker finishes, then whatever it queued for the main thread is delivered. Run the
  // other way round, the late image might never arrive during the test.
  QThreadPool::globalInstance()->waitForDone();
  editor::testing::run_queued_events();
}

}  // namespace
}  // namespace photo_app::editor::map
