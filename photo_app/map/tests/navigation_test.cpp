/*
 * Checks how the map's view answers fitting, zooming, scrolling, dragging and cluster clicks by
 * calling free functions on a MapView and reading its fields back. The view is a centre in world
 * fractions and a world size in points, so d points on screen are d / world_size of the world.
 * measured() stores pins and bounds but leaves the view unset, so a test that needs a view then
 * calls fit_map or sets view_set and world_size by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "photo_app/map/navigation.h"

namespace photo_app::map {
namespace {

// The default size leaves round numbers: a fit takes 96 off both lengths, so 1096 × 796 becomes
// 1000 × 700.
MapView measured(std::vector<MapPoint> pins, PointF size = {1096, 796}) {
  MapView v;
  store_pins(v, std::move(pins), 1, 1);
  record_map_bounds(v, {10, 20}, size);
  return v;
}

TEST(MapNavigation, Fit) {
  MapView one = measured({{1, 0.3, 0.7}});
  fit_map(one);
  EXPECT_TRUE(one.view_set);
  EXPECT_EQ(one.world_size, 524288);  // the extent floor 1e-9 clamps
  EXPECT_EQ(one.centre, (vector::Point{0.3, 0.7}));

  MapView two = measured({{1, 0.5, 0.5}, {2, 0.501, 0.5}});
  fit_map(two);
  EXPECT_EQ(two.world_size, 524288);  // 1000 / 0.001 clamped

  // The NaN is passed over, so x runs from 0.2 to 0.7, while y runs from 0.4 to 0.5; both middles
  // are 0.45.
  MapView wide = measured({{1, 0.2, 0.4}, {2, 0.7, 0.45}, {3, std::nan(""), 0.5}});
  fit_map(wide);
  EXPECT_DOUBLE_EQ(wide.world_size, 2000);  // min(1000 / 0.5, 700 / 0.1)
  EXPECT_DOUBLE_EQ(wide.centre.x, 0.45);
  EXPECT_DOUBLE_EQ(wide.centre.y, 0.45);  // the NaN pin's y still counts

  MapView world = measured({{1, 0, 0}, {2, 1, 1}});
  fit_map(world);
  EXPECT_EQ(world.world_size, 700);

  MapView tiny = measured({{1, 0, 0}, {2, 1, 1}}, {150, 150});
  fit_map(tiny);
  EXPECT_EQ(tiny.world_size, 128);  // 54 would not reach the lower limit

  // Without pins the world is as wide as the longer side, with no margin taken off.
  MapView none = measured({}, {700, 500});
  fit_map(none);
  EXPECT_EQ(none.centre, (vector::Point{0.5, 0.5}));
  EXPECT_EQ(none.world_size, 700);  // not capped

  // A fit before the bounds are known still sets the view, but ignores the pin and takes the
  // smallest size.
  MapView unmeasured;
  store_pins(unmeasured, {{1, 0.3, 0.3}}, 1, 1);
  fit_map(unmeasured);
  EXPECT_EQ(unmeasured.centre, (vector::Point{0.5, 0.5}));
  EXPECT_EQ(unmeasured.world_size, 128);
  EXPECT_TRUE(unmeasured.view_set);
}

TEST(MapNavigation, ZoomButtons) {
  MapView v = measured({});
  v.view_set = true;
  v.world_size = 600000;
  // The buttons double up to 2097152, four times the limit of a fit: 2400000 is cut to it. At the
  // limit the call still returns true.
  const double in[] = {1200000, 2097152, 2097152};
  for (double expected : in) {
    EXPECT_TRUE(zoom_map_in(v));
    EXPECT_EQ(v.world_size, expected);
  }
  v.world_size = 200;
  zoom_map_out(v);
  EXPECT_EQ(v.world_size, 128);
  zoom_map_out(v);
  EXPECT_EQ(v.world_size, 128);

  MapView unset = measured({});
  EXPECT_TRUE(zoom_map_in(unset));  // refreshes, changes nothing
  EXPECT_EQ(unset.world_size, 128);
  EXPECT_FALSE(unset.view_set);
}

TEST(MapNavigation, ZoomKeepsThePointUnderThePointer) {
  MapView v = measured({});
  v.view_set = true;
  v.world_size = 1000;
  v.centre = {0.5, 0.5};
  const PointF pointer{10 + 548 + 100, 20 + 398 - 50};  // 100 right of and 50 above the middle
  // The pointer is over (0.6, 0.45). At world size 2000 its offset from the middle is worth only
  // (0.05, -0.025), so the centre has to move to (0.55, 0.475) to keep that position under it.
  zoom_about(v, pointer, 2);
  EXPECT_EQ(v.world_size, 2000);
  EXPECT_DOUBLE_EQ(v.centre.x, 0.5 + 0.1 - 0.05);
  EXPECT_DOUBLE_EQ(v.centre.y, 0.5 - 0.05 + 0.025);

  v.world_size = 128;
  v.centre = {0.01, 0.5};
  zoom_about(v, {10, 20 + 398}, 0.5);  // held at 128; the centre stays within the world
  EXPECT_EQ(v.world_size, 128);
  EXPECT_GE(v.centre.x, 0);
}

TEST(MapNavigation, Wheel) {
  // Both line cases come to three lines of 16 points: 360 / 120 × 1 and 120 / 120 × 3.
  EXPECT_EQ(wheel_points(std::nullopt, 360, 1), 48);  // three lines
  EXPECT_EQ(wheel_points(0.0, 120, 3), 48);            // no pixel delta: lines
  EXPECT_EQ(wheel_points(-200.0, 120, 3), -200);

  MapView v = measured({});
  v.view_set = true;
  v.world_size = 1000;
  const PointF middle{10 + 548, 20 + 398};
  EXPECT_TRUE(map_scroll_zoom(v, middle, -200));
  // The factor is exp(points / 200), so opposite scrolls of equal length cancel out.
  EXPECT_NEAR(v.world_size, 1000 / std::exp(1.0), 1e-9);
  map_scroll_zoom(v, middle, 200);
  EXPECT_NEAR(v.world_size, 1000, 1e-9);

  MapView unset = measured({});
  EXPECT_TRUE(map_scroll_zoom(unset, middle, 200));  // refresh only
  EXPECT_EQ(unset.world_size, 128);
  MapView unmeasured;
  unmeasured.view_set = true;
  EXPECT_FALSE(map_scroll_zoom(unmeasured, middle, 200));
}

TEST(MapNavigation, Drag) {
  MapView v = measured({});
  v.view_set = true;
  v.world_size = 1000;
  v.centre = {0.5, 0.5};
  EXPECT_FALSE(map_mouse_move(v, {0, 0}, true));  // idle: nothing
  map_mouse_down(v, {300, 300}, 1);
  EXPECT_EQ(v.drag_state, MapDrag::Pressed);
  // Such a move is ignored but does not end the drag: the next one still pans.
  EXPECT_FALSE(map_mouse_move(v, {320, 310}, false));  // no button held
  EXPECT_TRUE(map_mouse_move(v, {400, 350}, true));
  EXPECT_EQ(v.drag_state, MapDrag::Moved);
  // The pan counts from the press at (300, 300). The map follows the pointer, so 100 points right
  // and 50 down take 0.1 and 0.05 off the centre.
  EXPECT_DOUBLE_EQ(v.centre.x, 0.4);
  EXPECT_DOUBLE_EQ(v.centre.y, 0.45);
  map_mouse_move(v, {300 + 100000, 300}, true);  // far past the edge
  EXPECT_EQ(v.centre.x, 0);
  map_mouse_up(v);
  EXPECT_EQ(v.drag_state, MapDrag::Idle);
  EXPECT_FALSE(map_mouse_move(v, {0, 0}, true));

  MapView unset = measured({});
  EXPECT_TRUE(map_mouse_down(unset, {300, 300}, 1));
  EXPECT_EQ(unset.drag_state, MapDrag::Idle);  // no drag without a view
}

TEST(MapNavigation, DoubleClickZoomsInAtThePointer) {
  MapView v = measured({});
  v.view_set = true;
  v.world_size = 1000;
  map_mouse_down(v, {10 + 548, 20 + 398}, 2);
  EXPECT_EQ(v.world_size, 2000);
  EXPECT_EQ(v.centre, (vector::Point{0.5, 0.5}));

  MapView unmeasured;
  unmeasured.view_set = true;
  unmeasured.world_size = 1000;
  map_mouse_down(unmeasured, {0, 0}, 2);
  EXPECT_EQ(unmeasured.world_size, 1000);
}

TEST(MapNavigation, Bounds) {
  MapView v;
  // The result tells whether origin or size differs from the last record.
  EXPECT_TRUE(record_map_bounds(v, {1, 2}, {3, 4}));
  EXPECT_TRUE(v.bounds_known);
  EXPECT_FALSE(record_map_bounds(v, {1, 2}, {3, 4}));
  EXPECT_TRUE(record_map_bounds(v, {1, 2}, {3, 5}));
  EXPECT_TRUE(record_map_bounds(v, {NAN, 2}, {3, 5}));
  EXPECT_TRUE(record_map_bounds(v, {NAN, 2}, {3, 5}));  // NaN differs every time
}

TEST(MapNavigation, ClusterClicks) {
  MapView v = measured({{1, 0.5, 0.5}, {2, 0.5001, 0.5}, {3, 0.7, 0.7}, {4, 0.6, 0.6}, {5, 0.6, 0.6}});
  v.view_set = true;
  v.world_size = 1000;
  const std::int64_t apart[] = {1, 2};
  // The target view is returned and v stays as it is, which is why the later cases set world_size
  // by hand.
  const auto zoom = cluster_zoom(v, apart);
  ASSERT_TRUE(zoom);
  EXPECT_EQ(zoom->world_size, 524288);
  EXPECT_DOUBLE_EQ(zoom->centre.x, 0.50005);

  const std::int64_t together[] = {4, 5};  // one position: cannot be separated
  EXPECT_TRUE(cluster_zoom(v, together));  // zoomed in first
  v.world_size = 524288;
  EXPECT_FALSE(cluster_zoom(v, together));
  // The target is 524288, and from 524288 / 1.01 it is exactly 1 % larger; one point to either
  // side tips the result.
  v.world_size = 524288 / 1.01 + 1;  // growing by no more than 1 % selects
  EXPECT_FALSE(cluster_zoom(v, apart));
  v.world_size = 524288 / 1.01 - 1;
  EXPECT_TRUE(cluster_zoom(v, apart));

  const std::int64_t unknown[] = {40, 50};
  // Ids that match no pin give the same view as a fit without pins, here with the longer side
  // 1096. Starting from 100, that counts as zooming in.
  v.world_size = 100;
  const auto fallback = cluster_zoom(v, unknown);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->centre, (vector::Point{0.5, 0.5}));
  EXPECT_EQ(fallback->world_size, 1096);
}

}  // namespace
}  // namespace photo_app::map
