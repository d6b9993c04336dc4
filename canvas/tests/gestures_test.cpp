/*
 * Checks how a press on the photo becomes a drag and how that drag then edits the settings. In the
 * Photo fixture, press() may add a spot or a brush stroke and returns the drag to run; drag()
 * feeds one pointer position to such a drag, which updates the same settings. The crop arithmetic
 * is also tested directly through drag_crop_box, without the fixture. Positions are in units of a
 * 6000 x 4000 photo while the settings store fractions of it, so x 3600 is 0.6 and y 1000 is 0.25.
 */
#include <gtest/gtest.h>

#include "canvas/gestures.h"
#include "photo_app/develop/geometry.h"
#include "photo_app/develop/tests/fixtures.h"

namespace canvas {
namespace {

namespace ps = photo_app::settings;
namespace pm = photo_app::masks;
namespace pd = photo_app::develop;

// A 6000 x 4000 photo rendered uncropped, 1:1 between photo units and pixels.
struct Photo {
  ps::Settings settings = ps::default_settings();
  pd::Geometry geometry;
  PhotoFrame frame;
  explicit Photo(bool uncropped = true) {
    // The geometry is built once, from the default settings. A test that sets settings.crop
    // afterwards does not rebuild it.
    geometry = pd::build_geometry(settings, 6000, 4000, uncropped);
    // The frame points at this object's own geometry member. A copied Photo would still point at
    // the geometry of the one it was copied from, so do not copy it.
    frame = {&geometry, 6000, 4000, uncropped, 6000, 4000};
  }
  PressResult press(Tool tool, Point p, double zoom = 1.0, bool shift = false) {
    PressInput in;
    in.tool = tool;
    // Pointer and photo point get the same numbers whatever the zoom, so a test can vary the zoom
    // without moving the press.
    in.pointer = {float(p.x), float(p.y)};
    in.point = p;
    in.zoom = zoom;
    in.frame = frame;
    in.selected_mask = selected_mask;
    in.preview = preview;
    in.options = options;
    in.shift = shift;
    return press_on_photo(in, settings);
  }
  DragResult drag(PointerDrag& d, Point p) {
    return continue_drag(d, {{float(p.x), float(p.y)}, p, frame, crop_aspect}, settings);
  }
  std::optional<uint32_t> selected_mask;
  const photo_app::imaging::FloatImage* preview = nullptr;
  ToolOptions options;
  std::optional<float> crop_aspect;
};

// Returns the drag as a T. On a wrong type it records a failure and hands back a default T, so the
// test goes on instead of reading through null. The reference points into r, so with a temporary
// result it is good only within the same full expression.
template <class T>
const T& as(const PressResult& r) {
  EXPECT_TRUE(std::holds_alternative<T>(r.drag));
  static const T fallback{};
  const T* v = std::get_if<T>(&r.drag);
  return v ? *v : fallback;
}

TEST(PressCrop, GripsCornersEdgesAndTheInside) {
  Photo photo;
  photo.settings.crop = {0.1f, 0.1f, 0.9f, 0.9f, 0.0f};  // 600, 400 .. 5400, 3600
  struct Case {
    Point p;
    int kind;  // 0 corner, 1 edge, 2 move, 3 pan
    int handle;
  };
  // zoom 0.1: t = 100 photo units, corners within 140.
  const std::vector<Case> cases{
      {{650, 450}, 0, 0},   {{510, 310}, 0, 0},   {{5400, 400}, 0, 1}, {{5450, 3650}, 0, 2},
      {{600, 3600}, 0, 3},  {{3000, 420}, 1, 0},  {{5480, 2000}, 1, 1}, {{3000, 3600}, 1, 2},
      {{650, 2000}, 1, 3},  {{560, 2000}, 1, 3},  {{3000, 2000}, 2, 0}, {{701, 501}, 2, 0},
      {{100, 2000}, 3, 0},  {{3000, 3750}, 3, 0},
  };
  // The near misses fix the tolerances. (510, 310) is 90 off both ways, 127 from the corner, and
  // grips it; (701, 501) is 143 away and 101 inside both sides, so it moves the box. (3000, 3750)
  // is 150 below the bottom edge and pans. Corners count clockwise from the top left, edges
  // clockwise from the top.
  for (const Case& c : cases) {
    const PressResult r = photo.press(Tool::Crop, c.p, 0.1);
    if (c.kind == 3) {
      EXPECT_TRUE(std::holds_alternative<PanDrag>(r.drag)) << c.p.x << "," << c.p.y;
      EXPECT_FALSE(r.keeps_before);
      continue;
    }
    const CropDrag& d = as<CropDrag>(r);
    EXPECT_EQ(int(d.grip), c.kind) << c.p.x << "," << c.p.y;
    if (c.kind != 2) {
      EXPECT_EQ(d.handle, c.handle) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(d.start_box, (CropBox{0.1f, 0.1f, 0.9f, 0.9f}));
    EXPECT_EQ(d.start_point, c.p);
    EXPECT_TRUE(r.keeps_before);
  }
  // A render that still shows the crop, and the loupe, only pan.
  Photo cropped(false);
  cropped.settings.crop = photo.settings.crop;
  EXPECT_TRUE(std::holds_alternative<PanDrag>(cropped.press(Tool::Crop, {3000, 2000}, 0.1).drag));
  EXPECT_TRUE(std::holds_alternative<PanDrag>(photo.press(Tool::None, {3000, 2000}, 0.1).drag));
}

TEST(DragCrop, SidesKeepTheirMinimumAndMoveKeepsTheSize) {
  const CropBox start{0.1f, 0.1f, 0.9f, 0.9f};
  // Corner 0 dragged by 2.0 both ways stops 0.02 short of the opposite sides: 0.9 - 0.02 = 0.88.
  // The opposite sides do not move.
  const CropBox beyond = drag_crop_box({CropGrip::Corner, 0, start, {}}, 2.0f, 2.0f, std::nullopt, start);
  EXPECT_FLOAT_EQ(beyond.x0, 0.88f);
  EXPECT_FLOAT_EQ(beyond.y0, 0.88f);
  EXPECT_EQ(beyond.x1, 0.9f);
  // A move is limited as a whole: of the 0.5 to the right only 0.1 fits before x1 reaches 1, and
  // of the 0.5 upwards only 0.1 before y0 reaches 0. The box stays 0.8 by 0.8.
  const CropBox moved = drag_crop_box({CropGrip::Move, 0, start, {}}, 0.5f, -0.5f, std::nullopt, start);
  EXPECT_FLOAT_EQ(moved.x0, 0.2f);
  EXPECT_FLOAT_EQ(moved.x1, 1.0f);
  EXPECT_EQ(moved.y0, 0.0f);
  EXPECT_FLOAT_EQ(moved.y1, 0.8f);
  // Handle 7 acts as the left edge: x0 goes from 0.1 to 0.05, and the vertical 0.3 is ignored.
  const CropBox odd_edge = drag_crop_box({CropGrip::Edge, 7, start, {}}, -0.05f, 0.3f, std::nullopt, start);
  EXPECT_FLOAT_EQ(odd_edge.x0, 0.05f);
  EXPECT_EQ(odd_edge.y1, 0.9f);
  // A box already narrower than the minimum is not moved by that side.
  const CropBox thin{0.99f, 0.1f, 1.0f, 0.9f};
  // The box is 0.01 wide, so enforcing the 0.02 minimum would push x1 to 1.01, outside the frame.
  EXPECT_EQ(drag_crop_box({CropGrip::Edge, 1, thin, {}}, -0.5f, 0, std::nullopt, thin).x1, 1.0f);
}

TEST(DragCrop, AspectLockDerivesTheHeightFromTheWidth) {
  const CropBox start{0.2f, 0.2f, 0.6f, 0.6f};
  const double a = 1.0;  // the ratio equals the frame's
  const auto edge = [&](uint8_t h, float dx, float dy) {
    return drag_crop_box({CropGrip::Edge, h, start, {}}, dx, dy, a, start);
  };
  const CropBox up = edge(0, 0, -0.1f);  // the top edge moves the whole box
  EXPECT_FLOAT_EQ(up.y0, 0.1f);
  EXPECT_FLOAT_EQ(up.y1, 0.5f);
  const CropBox down = edge(2, 0, 0.1f);  // the bottom edge changes nothing
  EXPECT_FLOAT_EQ(down.y1, 0.6f);
  const CropBox wider = edge(1, 0.1f, 0);  // the bottom follows the width
  EXPECT_FLOAT_EQ(wider.x1, 0.7f);
  EXPECT_FLOAT_EQ(wider.y1, 0.7f);
  // The width grows from 0.4 to 0.5 and the height with it. The bottom right corner is fixed, so
  // y0 becomes 0.6 - 0.5 = 0.1; following the pointer would have given 0.25.
  const CropBox corner = drag_crop_box({CropGrip::Corner, 0, start, {}}, -0.1f, 0.05f, a, start);
  EXPECT_FLOAT_EQ(corner.x0, 0.1f);
  EXPECT_FLOAT_EQ(corner.y0, 0.1f);  // from the width, not from the pointer
  // Pushed past the frame, the box stays at its last accepted value.
  const CropBox low{0.2f, 0.5f, 0.6f, 0.9f};
  const CropBox last{0.2f, 0.5f, 0.62f, 0.92f};
  // The width would become 0.6 and the bottom 0.5 + 0.6 = 1.1. The result is then the last
  // argument, the box accepted before, and not the start box; low and last differ so that the test
  // can tell them apart.
  EXPECT_EQ(drag_crop_box({CropGrip::Edge, 1, low, {}}, 0.2f, 0, a, last), last);
}

TEST(ContinueDrag, CropMovesStoreTheBoxAndAskForARender) {
  Photo photo;
  // The aspect is a ratio of pixels while the box holds fractions: 1.5 divided by 6000 / 4000 is
  // 1, so the box's width and height fractions stay equal.
  photo.crop_aspect = 1.5f;  // the frame's own ratio
  PointerDrag d = CropDrag{CropGrip::Edge, 1, {0.2f, 0.2f, 0.6f, 0.6f}, {3600, 2000}};
  const DragResult r = photo.drag(d, {4200, 2500});  // dx = 0.1
  EXPECT_TRUE(r.changed);
  EXPECT_FALSE(r.pan);
  EXPECT_FLOAT_EQ(photo.settings.crop.right, 0.7f);
  // The 500 units the pointer went down do not count under the lock. The width is now 0.5, so the
  // bottom is 0.2 + 0.5.
  EXPECT_FLOAT_EQ(photo.settings.crop.bottom, 0.7f);
}

TEST(ContinueDrag, PanNeedsNoGeometryAndRendersNothing) {
  Photo photo;
  photo.frame.geometry = nullptr;
  PointerDrag d = PanDrag{{10, 10}};
  const DragResult r = photo.drag(d, {25, 5});
  // The pan is the step since the last pointer position, 25 - 10 and 5 - 10. The drag then stores
  // the new position, so the next step does not count this one again.
  EXPECT_EQ(r.pan, (Point{15, -5}));
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(std::get<PanDrag>(d).last, (PointF{25, 5}));
  PointerDrag spot = SpotMoveDrag{0, false};
  photo.settings.spots.push_back({});
  EXPECT_FALSE(photo.drag(spot, {100, 100}).changed);  // no geometry: nothing at all
}

TEST(ContinueDrag, SpotMovesTakeTheirSourceAlongUnlessRedEye) {
  Photo photo;
  ps::Spot clone;
  clone.x = 0.5f, clone.y = 0.5f, clone.source_x = 0.9f, clone.source_y = 0.5f, clone.mode = ps::SpotMode::Clone;
  ps::Spot eye = clone;
  eye.mode = ps::SpotMode::RedEye;
  photo.settings.spots = {clone, eye};
  PointerDrag d0 = SpotMoveDrag{0, false};
  EXPECT_TRUE(photo.drag(d0, {3600, 2000}).changed);  // +0.1 in x
  EXPECT_FLOAT_EQ(photo.settings.spots[0].x, 0.6f);
  EXPECT_FLOAT_EQ(photo.settings.spots[0].source_x, 1.0f);  // clamped
  PointerDrag d1 = SpotMoveDrag{1, false};
  // The red-eye spot goes from 0.5 to 0.2 and leaves its source where it was.
  photo.drag(d1, {1200, 2000});
  EXPECT_FLOAT_EQ(photo.settings.spots[1].x, 0.2f);
  EXPECT_EQ(photo.settings.spots[1].source_x, 0.9f);
  PointerDrag source = SpotMoveDrag{0, true};
  // -600 is -0.1 and 5000 is 1.25 of the photo; a source is held to 0 and 1.
  photo.drag(source, {-600, 5000});
  EXPECT_EQ(photo.settings.spots[0].source_x, 0.0f);
  EXPECT_EQ(photo.settings.spots[0].source_y, 1.0f);
  PointerDrag outside = SpotMoveDrag{9, false};
  EXPECT_TRUE(photo.drag(outside, {0, 0}).changed);
}

TEST(ContinueDrag, MaskHandlesAndBrushStrokes) {
  Photo photo;
  ps::Mask radial;
  radial.id = 4;
  radial.area = pm::Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50.0f};
  ps::Mask linear;
  linear.id = 5;
  linear.area = pm::Area::Linear{0.1f, 0.1f, 0.9f, 0.9f};
  ps::Mask brush;
  brush.id = 6;
  brush.area = pm::Area::Brush{{pm::Stroke{{{0.5f, 0.5f}}}}};
  photo.settings.masks = {radial, linear, brush};

  // The drag names its mask by id, not by index. Handle 1 sets the horizontal radius; dropped on
  // the centre it would give 0, and 0.005 is stored instead.
  PointerDrag onto_centre = MaskHandleDrag{1, 4};
  photo.drag(onto_centre, {3000, 2000});
  EXPECT_EQ(photo.settings.masks[0].area.get<pm::Area::Radial>()->rx, 0.005f);
  PointerDrag vertical = MaskHandleDrag{2, 4};
  // Both radii are fractions of the 6000 side, so 1600 units up give 0.267 and not 0.4.
  photo.drag(vertical, {3000, 400});  // 0.4 of the height: 0.4 * 4000 / 6000
  EXPECT_FLOAT_EQ(photo.settings.masks[0].area.get<pm::Area::Radial>()->ry, 0.4f * 4000.0f / 6000.0f);
  PointerDrag end = MaskHandleDrag{1, 5};
  photo.drag(end, {-600, 4400});  // handles may leave the picture
  EXPECT_FLOAT_EQ(photo.settings.masks[1].area.get<pm::Area::Linear>()->x1, -0.1f);
  EXPECT_FLOAT_EQ(photo.settings.masks[1].area.get<pm::Area::Linear>()->y1, 1.1f);

  PointerDrag stroke = BrushDrag{6};
  // The stroke stops growing at kMaxPointsPerStroke, but the drag goes on: every move still
  // reports a change.
  for (int i = 0; i < 5000; ++i) EXPECT_TRUE(photo.drag(stroke, {double(i % 6000), 100}).changed);
  EXPECT_EQ(photo.settings.masks[2].area.get<pm::Area::Brush>()->strokes[0].points.size(), kMaxPointsPerStroke);
}

TEST(PressSpots, SmallSpotsAreGrippedWithinSixScreenPixels) {
  Photo photo;
  ps::Spot tiny;
  tiny.x = 0.5f, tiny.y = 0.5f, tiny.radius = 0.001f, tiny.source_x = 0.8f, tiny.source_y = 0.8f;
  photo.settings.spots = {tiny};
  // The radius 0.001 is 6 photo units. At zoom 0.05 that is 0.3 screen pixels and the press lands
  // 118 units away, so only the six-pixel minimum makes it a hit. At zoom 20 the spot's own circle
  // is far larger than that minimum.
  for (double zoom : {0.05, 0.5, 1.0, 4.0, 20.0}) {
    const PressResult hit = photo.press(Tool::Spots, {3000 + 5.9 / zoom, 2000}, zoom);
    EXPECT_TRUE(std::holds_alternative<SpotMoveDrag>(hit.drag)) << zoom;
    EXPECT_EQ(hit.selected_spot, 0u);
    EXPECT_FALSE(hit.changed);
    // A miss would have created a second spot, so the count confirms the hit.
    EXPECT_EQ(photo.settings.spots.size(), 1u) << zoom;
  }
}

TEST(PressSpots, LaterSpotsAndSourcesWin) {
  Photo photo;
  ps::Spot first, second;
  // In photo units both radii are 300. The first spot is at x 3000 with its source at 3120, the
  // second at 3060 with its source at 4200.
  first.x = 0.5f, first.y = 0.5f, first.radius = 0.05f, first.source_x = 0.52f, first.source_y = 0.5f;
  second = first;
  second.x = 0.51f, second.source_x = 0.7f;
  photo.settings.spots = {first, second};
  // Inside both centre circles: the later spot.
  EXPECT_EQ(photo.press(Tool::Spots, {3030, 2000}).selected_spot, 1u);
  // Near the first spot's source, inside the second's centre circle too: the
  // second is tested first, so its centre wins over the first's source.
  const PressResult r = photo.press(Tool::Spots, {3120, 2000});
  EXPECT_EQ(r.selected_spot, 1u);
  EXPECT_FALSE(std::get<SpotMoveDrag>(r.drag).on_source);
  // A spot's own source circle wins over its own centre circle.
  photo.settings.spots = {first};
  // 3090 is 90 from the centre and 30 from the source, inside both circles.
  const PressResult own = photo.press(Tool::Spots, {3090, 2000});
  EXPECT_TRUE(std::get<SpotMoveDrag>(own.drag).on_source);
}

TEST(PressSpots, FreeAreaCreatesSpotsUpToTheLimit) {
  Photo photo;
  photo.options.spot_mode = ps::SpotMode::Clone;
  photo.options.spot_size = 0.03f;
  PressResult r = photo.press(Tool::Spots, {1500, 1000});
  ASSERT_EQ(photo.settings.spots.size(), 1u);
  // This refers into the spots vector, so it is good only until a later press adds a spot, which
  // may move the elements.
  const ps::Spot& made = photo.settings.spots[0];
  EXPECT_EQ(made.x, 0.25f);
  EXPECT_EQ(made.y, 0.25f);
  EXPECT_EQ(made.radius, 0.03f);
  EXPECT_EQ(made.mode, ps::SpotMode::Clone);
  EXPECT_EQ(made.source_x, 0.25f);  // no preview yet: the source is the spot itself
  EXPECT_EQ(made.feather, 50.0f);
  EXPECT_EQ(made.opacity, 100.0f);
  EXPECT_TRUE(r.changed);
  EXPECT_TRUE(r.keeps_before);
  EXPECT_EQ(std::get<SpotMoveDrag>(r.drag).index, 0u);

  // The tool overrides the mode here: the options still say Clone.
  r = photo.press(Tool::RedEye, {4500, 3000});
  EXPECT_EQ(photo.settings.spots.back().mode, ps::SpotMode::RedEye);
  EXPECT_EQ(photo.settings.spots.back().source_x, 0.75f);

  // With a preview the source is searched for.
  const photo_app::imaging::FloatImage image = pd::testing::generated_photo(300, 200);
  // The fixture keeps a bare pointer, so image must outlive the presses that use it.
  photo.preview = &image;
  photo.options.spot_mode = ps::SpotMode::Heal;
  photo.press(Tool::Spots, {3000, 3200});
  const ps::Spot& healed = photo.settings.spots.back();
  EXPECT_NE(std::make_pair(healed.source_x, healed.source_y), std::make_pair(healed.x, healed.y));

  // Outside the picture, and with 256 spots, a press pans.
  EXPECT_TRUE(std::holds_alternative<PanDrag>(photo.press(Tool::Spots, {-50, 100}).drag));
  photo.settings.spots.resize(256);
  // The spots are shrunk and put in the corner so that the press in the middle misses them all. It
  // would have to create spot 257, which the limit refuses.
  for (auto& s : photo.settings.spots) s.x = s.y = s.source_x = s.source_y = 0.0f, s.radius = 0.001f;
  EXPECT_TRUE(std::holds_alternative<PanDrag>(photo.press(Tool::Spots, {3000, 2000}).drag));
  EXPECT_EQ(photo.settings.spots.size(), 256u);
}

TEST(PressMasks, HandlesThenBrushStrokes) {
  Photo photo;
  ps::Mask radial;
  radial.id = 1;
  radial.area = pm::Area::Radial{0.5f, 0.5f, 0.1f, 0.1f, 50.0f};
  ps::Mask brush;
  brush.id = 2;
  brush.area = pm::Area::Brush{};
  photo.settings.masks = {radial, brush};
  EXPECT_TRUE(std::holds_alternative<PanDrag>(photo.press(Tool::Masks, {3000, 2000}).drag));  // nothing selected

  photo.selected_mask = 1;
  // Handles: centre (3000, 2000), (3600, 2000), (3000, 1400).
  EXPECT_EQ(as<MaskHandleDrag>(photo.press(Tool::Masks, {3605, 2003})).handle, 1);
  EXPECT_EQ(as<MaskHandleDrag>(photo.press(Tool::Masks, {3000, 1395})).handle, 2);
  EXPECT_TRUE(std::holds_alternative<PanDrag>(photo.press(Tool::Masks, {3300, 2000}).drag));

  photo.selected_mask = 2;
  photo.options.brush_size = 0.1f;
  photo.options.brush_feather = 30.0f;
  PressResult r = photo.press(Tool::Masks, {-600, 2000}, 1.0, true);  // outside the picture, Shift held
  EXPECT_EQ(as<BrushDrag>(r).mask_id, 2u);
  EXPECT_TRUE(r.changed);
  const auto& strokes = photo.settings.masks[1].area.get<pm::Area::Brush>()->strokes;
  ASSERT_EQ(strokes.size(), 1u);
  // A stroke may start outside the picture: -600 / 6000 is stored as -0.1, without clamping.
  EXPECT_EQ(strokes[0].points[0], (pm::Point{-0.1f, 0.5f}));
  EXPECT_TRUE(strokes[0].erase);
  EXPECT_EQ(strokes[0].size, 0.1f);
  EXPECT_EQ(strokes[0].feather, 30.0f);
  EXPECT_EQ(strokes[0].flow, 100.0f);
  // A mask that already holds 512 strokes takes no further one, so the press pans.
  photo.settings.masks[1].area.get<pm::Area::Brush>()->strokes.resize(512);
  EXPECT_TRUE(std::holds_alternative<PanDrag>(photo.press(Tool::Masks, {100, 100}).drag));
}

// The label depends on the drag's type, so default-made drags are enough here. A pan gets the
// general "Edit".
TEST(Gestures, HistoryLabels) {
  EXPECT_EQ(drag_history_label(CropDrag{}), "Crop");
  EXPECT_EQ(drag_history_label(SpotMoveDrag{}), "Spot removed");
  EXPECT_EQ(drag_history_label(MaskHandleDrag{}), "Mask");
  EXPECT_EQ(drag_history_label(BrushDrag{}), "Brush stroke");
  EXPECT_EQ(drag_history_label(PanDrag{}), "Edit");
}

}  // namespace
}  // namespace canvas
