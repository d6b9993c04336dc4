// The map's commands as the map workspace runs them on the Editor: the camera
// arithmetic of its buttons, wheel, double click, drag and pin clicks.

#include <cmath>

#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/map/map_workspace.h"

namespace photo_app::editor::commands {
namespace {

namespace map = photo_app::editor::map;
using photo_app::map::MapPoint;
using photo_app::map::PointF;

class MapCommandsTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ids = open_photos(3);
    map::record_map_bounds(*editor, PointF{100, 50}, PointF{800, 600});
  }
  photo_app::map::MapView& view() { return editor->map; }
  // Writes the camera straight into the view, including the flag that one exists, because the zoom
  // buttons do nothing until it is set. The world size is the width of the whole map in window
  // points, so map coordinates run from 0 to 1.
  void set_camera(double world, double cx = 0.5, double cy = 0.5) {
    view().view_set = true;
    view().world_size = world;
    view().centre = {cx, cy};
  }
  // The map point under a window point.
  std::pair<double, double> under(PointF p) {
    // The recorded map starts at (100, 50) and measures 800 by 600, so its centre is window point
    // (500, 350). With a world of 1000 and the default centre, (700, 200) gives offsets 200 and
    // -150 and so the map point (0.7, 0.35).
    const double dx = p.x - 100 - 400, dy = p.y - 50 - 300;
    return {view().centre.x + dx / view().world_size, view().centre.y + dy / view().world_size};
  }
  std::vector<std::int64_t> ids;
};

TEST_F(MapCommandsTest, ZoomButtonsStopAtTheirLimitsAndWaitForACamera) {
  map::zoom_map_in(*editor);
  EXPECT_FALSE(view().view_set);
  EXPECT_EQ(view().world_size, 128) << "no camera yet: nothing";
  struct Case {
    double from;
    bool in;
    double to;
  };
  // Doubling 2000000 would pass the upper limit and halving 200 would give 100, below the lower
  // one, so both are held. The two cases from 1000 show the plain factor of two.
  for (const Case c : {Case{2000000, true, 2097152}, Case{200, false, 128}, Case{1000, true, 2000},
                       Case{1000, false, 500}}) {
    set_camera(c.from, 0.3, 0.7);
    c.in ? map::zoom_map_in(*editor) : map::zoom_map_out(*editor);
    EXPECT_EQ(view().world_size, c.to) << c.from;
    EXPECT_EQ(view().centre.x, 0.3) << "about the view centre";
  }
}

TEST_F(MapCommandsTest, TheWheelZoomsByEToTheDeltaOver200AboutThePointer) {
  EXPECT_EQ(photo_app::map::wheel_points(std::nullopt, 120, 1), 16) << "one line is 16 points";
  EXPECT_EQ(photo_app::map::wheel_points(40.0, 120, 1), 40) << "pixels come first";
  set_camera(1000);
  const PointF pointer{700, 200};
  const auto before = under(pointer);
  map::map_scroll_zoom(*editor, pointer, 100);
  EXPECT_NEAR(view().world_size, 1000 * std::exp(0.5), 1e-9);
  EXPECT_NEAR(view().world_size / 1000, 1.6487, 1e-4);
  const auto after = under(pointer);
  EXPECT_NEAR(after.first, before.first, 1e-12) << "the point under the pointer stays";
  EXPECT_NEAR(after.second, before.second, 1e-12);
  // The factor here is e squared, about 7.39, which would go far past the limit.
  set_camera(2000000);
  map::map_scroll_zoom(*editor, pointer, 400);
  EXPECT_EQ(view().world_size, 2097152);
}

TEST_F(MapCommandsTest, ADoubleClickDoublesAboutThePointerAndADragMovesTheCentre) {
  set_camera(512);
  map::map_mouse_down(*editor, PointF{500, 350}, 2);
  EXPECT_EQ(view().world_size, 1024);
  EXPECT_EQ(view().centre.x, 0.5) << "at the view centre nothing moves";
  map::map_mouse_up(*editor);
  map::map_mouse_down(*editor, PointF{500, 350}, 1);
  // The world is still 1024 from the double click, so 102.4 points are 0.1 of the map. The centre
  // moves against the drag, from 0.5 to 0.4.
  map::map_mouse_move(*editor, PointF{602.4f, 350}, true);
  EXPECT_NEAR(view().centre.x, 0.5 - 102.4 / 1024, 1e-6);
  map::map_mouse_up(*editor);
  map::map_mouse_move(*editor, PointF{0, 0}, true);
  EXPECT_NEAR(view().centre.x, 0.4, 1e-6) << "released: no drag";
}

TEST_F(MapCommandsTest, PinClicksSelectOpenOrZoomIntoTheCluster) {
  map::click_map_pin(*editor, std::vector<std::int64_t>{ids[1]}, 2);
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{ids[1]});
  EXPECT_EQ(lib().anchor, ids[1]);
  EXPECT_EQ(editor->workspace, Workspace::Edit) << "a double click opens it";

  // The first two photos lie 0.01 apart on both axes. The first and third are only 1e-10 apart,
  // too close for any allowed zoom to separate.
  view().pins = std::make_shared<const std::vector<MapPoint>>(
      std::vector<MapPoint>{{ids[0], 0.30, 0.40}, {ids[1], 0.31, 0.41}, {ids[2], 0.3000000001, 0.4000000001}});
  set_camera(1000);
  map::click_map_pin(*editor, std::vector<std::int64_t>{ids[0], ids[1]}, 1);
  // The height less 96 gives 504 / 0.01 = 50400; the width would give 70400, at which the box
  // would be too tall.
  EXPECT_NEAR(view().world_size, (600 - 96) / 0.01, 1e-3) << "the smaller axis of the box";
  EXPECT_NEAR(view().centre.x, 0.305, 1e-12);

  set_camera(2097152);
  const std::vector<std::int64_t> close{ids[0], ids[2]};
  map::click_map_pin(*editor, close, 1);
  EXPECT_EQ(view().world_size, 2097152) << "photos metres apart cannot be pulled apart";
  EXPECT_EQ(lib().selected, close);
  EXPECT_EQ(lib().current, ids[0]);
}

}  // namespace
}  // namespace photo_app::editor::commands
