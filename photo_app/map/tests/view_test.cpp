/*
 * Checks the state behind the map and the arithmetic around it: positions to world fractions, rows
 * to pins, picture keys, colours, and where the stored picture and the pins land on screen.
 * view_of() builds a view that counts as set and measured by writing the fields directly, so a
 * test can choose size and scale freely. A plan from plan_base_map carries a request and a key;
 * once a picture is stored under that plan, the same plan is no longer given.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "photo_app/map/clusters.h"
#include "photo_app/map/map_view.h"

namespace photo_app::map {
namespace {

// view_set is written after store_pins, since a fresh view is still unset once its pins are
// stored.
MapView view_of(std::vector<MapPoint> pins, PointF size = {800, 600}, double world = 1000) {
  MapView v;
  store_pins(v, std::move(pins), 1, 1);
  v.view_set = true;
  v.world_size = world;
  v.bounds_known = true;
  v.bounds_size = size;
  return v;
}

TEST(MapView, Projection) {
  // This is the Web Mercator projection: x is (longitude + 180) / 360, so 90° gives 0.75, and y
  // runs from 0 in the north to 1 in the south. The poles would lie infinitely far away, hence the
  // clamp.
  EXPECT_NEAR(project_position(89, 0).y, 0, 1e-11);  // clamped to 85.05112878°
  EXPECT_NEAR(project_position(-89, 0).y, 1, 1e-11);
  EXPECT_DOUBLE_EQ(project_position(0, 0).y, 0.5);
  EXPECT_DOUBLE_EQ(project_position(0, 0).x, 0.5);
  EXPECT_DOUBLE_EQ(project_position(0, 180).x, 1);
  EXPECT_DOUBLE_EQ(project_position(0, -180).x, 0);
  EXPECT_DOUBLE_EQ(project_position(0, 90).x, 0.75);
  EXPECT_LT(project_position(45, 0).y, 0.5);  // north is up
}

TEST(MapView, PinsKeepListedRowsWithUsablePositions) {
  const double nan = std::nan("");
  // Rows 2 to 5 fail one condition each: longitude beyond 180, NaN, infinity, latitude beyond 90.
  // Row 7 sits exactly on both limits, which still count as usable.
  const PositionRow rows[] = {{1, 0, 0},    {2, 10, 200}, {3, nan, 0},  {4, 0, INFINITY}, {5, 91, 0},
                              {6, 47.5, 19}, {7, -90, 180}, {8, 10, 10}};
  const auto pins = build_map_points(rows, {1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(pins.size(), 3u);
  EXPECT_EQ(pins[0].id, 1);
  EXPECT_EQ(pins[1].id, 6);
  EXPECT_EQ(pins[2].id, 7);  // 8 is not in the photo list
  EXPECT_EQ(pins[2].x, 1);
  EXPECT_TRUE(build_map_points(rows, {}).empty());
}

TEST(MapView, PinsAreRebuiltForANewListOnly) {
  MapView v;
  // A view that never stored pins is outdated even for 0 and 0, so the first build cannot be
  // missed.
  EXPECT_TRUE(pins_outdated(v, 0, 0));
  store_pins(v, {{1, 0.5, 0.5}}, 7, 3);
  EXPECT_FALSE(v.view_set);
  EXPECT_FALSE(pins_outdated(v, 7, 3));
  EXPECT_TRUE(pins_outdated(v, 8, 3));
  // Any difference counts, also a lower number than the stored one.
  EXPECT_TRUE(pins_outdated(v, 7, 2));
}

TEST(MapView, KeysCompareBitForBit) {
  const BaseMapColours light = base_map_colours(false, {1, 1, 1}), dark = base_map_colours(true, {0.1f, 0.1f, 0.1f});
  // The centre is kept in whole billionths, 0.5 × 1e9, so tiny rounding differences do not ask for
  // a new picture. The world size gets no such tolerance: the next double already differs.
  const BaseMapKey k = base_map_key({0.5, 0.25}, 1000, 800, 600, light);
  EXPECT_EQ(k.centre_x, 500000000);
  EXPECT_EQ(k.centre_y, 250000000);
  EXPECT_TRUE(same_key(k, base_map_key({0.5 + 1e-13, 0.25}, 1000, 800, 600, light)));  // quantised to 1e-9
  EXPECT_FALSE(same_key(k, base_map_key({0.5 + 2e-9, 0.25}, 1000, 800, 600, light)));
  EXPECT_FALSE(same_key(k, base_map_key({0.5, 0.25}, std::nextafter(1000.0, 2000.0), 800, 600, light)));
  EXPECT_FALSE(same_key(k, base_map_key({0.5, 0.25}, 1000, 801, 600, light)));
  EXPECT_FALSE(same_key(k, base_map_key({0.5, 0.25}, 1000, 800, 600, dark)));
  // A NaN world size is not equal to itself as a number, but is bit for bit.
  const BaseMapKey n = base_map_key({0.5, 0.25}, NAN, 800, 600, light);
  EXPECT_TRUE(same_key(n, n));
  // The reverse of the NaN case: 0.0 and -0.0 are equal as numbers but differ in the sign bit.
  EXPECT_FALSE(same_key(base_map_key({0.5, 0.25}, 0.0, 1, 1, light), base_map_key({0.5, 0.25}, -0.0, 1, 1, light)));

  EXPECT_EQ(key_coordinate(NAN), 0);
  // 1e11 × 1e9 is 1e20, beyond the 9.2e18 that an int64 can hold. Converting such a double
  // directly is undefined, so it is held at the limit.
  EXPECT_EQ(key_coordinate(1e11), INT64_MAX);
  EXPECT_EQ(key_coordinate(-1e11), INT64_MIN);
  EXPECT_EQ(key_coordinate(-0.9e-9), 0);  // toward zero
}

TEST(MapView, Colours) {
  // The chroma is (1 - |2 × 0.173 - 1|) × 0.045 = 0.01557. Half of it to either side of the
  // lightness 0.173 gives 0.1652 and 0.1808.
  const Rgb land_dark = hsl_to_rgb({240, 0.045f, 0.173f, 1});
  EXPECT_NEAR(land_dark.r, 0.1652f, 1e-3);
  EXPECT_NEAR(land_dark.b, 0.1808f, 1e-3);
  EXPECT_EQ(hsl_to_rgb({0, 0, 1, 1}), (Rgb{1, 1, 1}));
  EXPECT_EQ(hsl_to_rgb({120, 1, 0.5f, 1}), (Rgb{0, 1, 0}));
  // The sea is the translucent water colour laid over what the area lies on.
  const Rgb light_sea = base_map_colours(false, {1, 1, 1}).water;
  EXPECT_NEAR(light_sea.r, 0.949f, 1e-6);
  EXPECT_EQ(light_sea.r, light_sea.b);
  // The dark water adds no green of its own; only the share 1 - 0.278 of the ground below is left.
  EXPECT_NEAR(base_map_colours(true, {0.1f, 0.1f, 0.1f}).water.g, 0.1f * (1 - 0.278f), 1e-6);
  EXPECT_FLOAT_EQ(map_colours(true).water.a, 0.278f);
  EXPECT_EQ(base_map_colours(false, {1, 1, 1}).land, (Rgb{1, 1, 1}));
}

TEST(MapView, BaseMapRequests) {
  MapView v = view_of({{1, 0.5, 0.5}}, {400.5f, 300}, 1000);
  v.centre = {0.5, 0.25};
  const BaseMapColours colours = base_map_colours(false, {1, 1, 1});
  // 801 pixels at 2 × 1000 pixels per world unit span 801 / 2000 of the world, half to either side
  // of the centre.
  auto plan = plan_base_map(v, 2, colours);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->request.width, 801u);  // 400.5 × 2 rounds half away from zero
  EXPECT_EQ(plan->request.height, 600u);
  EXPECT_DOUBLE_EQ(plan->request.x0, 0.5 - 801.0 / 4000);
  EXPECT_DOUBLE_EQ(plan->request.x1, 0.5 + 801.0 / 4000);
  EXPECT_DOUBLE_EQ(plan->request.y0, 0.25 - 600.0 / 4000);
  EXPECT_TRUE(same_key(plan->key, base_map_key({0.5, 0.25}, 1000, 801, 600, colours)));

  // No plan is given while a render runs. Planning does not raise this flag itself, as two plans
  // in a row succeed further down, so the test raises it.
  v.render_in_flight = true;
  EXPECT_FALSE(plan_base_map(v, 2, colours));
  // The flag has to drop here too, or a render without an image would block every later plan.
  store_base_map_image(v, *plan, std::nullopt);  // a render without an image
  EXPECT_FALSE(v.render_in_flight);
  EXPECT_FALSE(v.image);
  // An empty image will do: the key stored with it decides whether it fits, not its pixels.
  store_base_map_image(v, *plan, std::make_shared<const BaseMapImage>());
  EXPECT_TRUE(v.image);
  EXPECT_FALSE(plan_base_map(v, 2, colours));          // the stored image fits
  EXPECT_TRUE(plan_base_map(v, 2, base_map_colours(true, {0.1f, 0.1f, 0.1f})));  // the appearance changed
  // At scale 1 the size is 401 × 300 pixels, so the key differs.
  EXPECT_TRUE(plan_base_map(v, 1, colours));

  MapView unset = v;
  unset.view_set = false;
  EXPECT_FALSE(plan_base_map(unset, 2, colours));
  MapView unmeasured = v;
  unmeasured.bounds_known = false;
  EXPECT_FALSE(plan_base_map(unmeasured, 2, colours));

  // At least one pixel comes out, for zero and NaN too, and a huge length stops at UINT32_MAX
  // instead of wrapping.
  EXPECT_EQ(device_pixels(0, 2), 1u);
  EXPECT_EQ(device_pixels(NAN, 2), 1u);
  EXPECT_EQ(device_pixels(1e10f, 2), UINT32_MAX);
  EXPECT_EQ(device_pixels(0.25f, 2), 1u);
  EXPECT_EQ(device_pixels(0.75f, 2), 2u);
}

TEST(MapView, StoredImageMovesAndScalesWithTheView) {
  MapView v = view_of({{1, 0.5, 0.5}}, {800, 600}, 1000);
  v.centre = {0.5, 0.5};
  EXPECT_FALSE(image_placement(v));
  v.image = std::make_shared<const BaseMapImage>();
  v.image_centre = {0.5, 0.5};
  v.image_world_size = 1000;
  EXPECT_EQ(*image_placement(v), (vector::Rect{0, 0, 800, 600}));
  v.centre = {0.55, 0.5};  // panned 50 points to the east
  const vector::Rect panned = *image_placement(v);
  EXPECT_NEAR(panned.x0, -50, 1e-9);
  EXPECT_NEAR(panned.x1, 750, 1e-9);
  EXPECT_EQ(panned.y0, 0);
  v.centre = {0.5, 0.5};
  v.world_size = 2000;  // zoomed in twice about the centre
  // The 800 × 600 picture becomes 1600 × 1200 about the middle (400, 300), so its left edge is 400
  // - 800.
  EXPECT_EQ(*image_placement(v), (vector::Rect{-400, -300, 1200, 900}));
}

TEST(MapView, PinsOutsideTheAreaGrownBy20PointsAreLeftOut) {
  // World size 1000 centred at 0.5: the area spans x 0.1..0.9 and y 0.2..0.8.
  const std::vector<MapPoint> pins = {{1, 0.5, 0.5}, {2, 0.1 - 0.02, 0.3}, {3, 0.1 - 0.0201, 0.6},
                                      {4, 0.9 + 0.02, 0.8}, {5, 0.5, 0.8 + 0.0201}};
  MapView v = view_of(pins);
  const PinClusters clusters = cluster_pins(*v.pins, v.world_size);
  ASSERT_EQ(clusters.size(), 5u);
  // 20 points are 0.02 of this world: pins 2 and 4 lie just that far out and stay, pins 3 and 5
  // lie 20.1 points out and go.
  const auto placed = place_pins(v, clusters);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0].index, 0u);
  EXPECT_NEAR(placed[0].x, 400, 1e-9);
  EXPECT_NEAR(placed[0].y, 300, 1e-9);
  EXPECT_EQ(placed[0].size, 16);
  EXPECT_EQ(placed[1].index, 1u);
  EXPECT_EQ(placed[2].index, 3u);  // indices stay those of the cluster list

  v.view_set = false;
  EXPECT_TRUE(place_pins(v, clusters).empty());
  v.view_set = true;
  v.bounds_known = false;  // limits 20 on the far sides
  v.centre = {0.5, 0.5};
  // An unmeasured area counts as 0 × 0, so the centre falls on its corner. Pin 1 lands there and
  // stays, while pin 4 is 420 points to the right.
  EXPECT_EQ(place_pins(v, clusters).size(), 1u);
}

}  // namespace
}  // namespace photo_app::map
