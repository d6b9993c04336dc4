// Listener rows by element id over an Editor and a real library: what each
// does to the shown photo, the undo stack and the catalog.

#include <gtest/gtest.h>

#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/listeners/curve_wheel.h"
#include "photo_app/editor/listeners/edit_rows.h"
#include "photo_app/editor/listeners/element_rows.h"

namespace photo_app::editor::listeners {
namespace {

namespace cmd = photo_app::editor::commands;

// Opens two photos and shows the first in Edit, because the rows under test write to
// editor->shown.
class Rows : public cmd::testing::CommandTest {
 protected:
  void SetUp() override {
    cmd::testing::ensure_widget_application();
    CommandTest::SetUp();
    ids = open_photos(2);
    show_in_edit(ids[0]);
  }
  EditorRef ref() { return EditorRef(editor.get()); }
  std::vector<std::int64_t> ids;
};

// The sliders count in different units: spot size 40 is stored as 40 / 1000 = 0.04, brush size 12
// as 12 / 100 = 0.12, and the feather as it is.
TEST_F(Rows, ToolSizesAreScaledFromTheirSliders) {
  struct Case {
    const char* id;
    double value;
    // A pointer to the member lets each case name the field its slider writes.
    float ShownPhoto::*field;
    float expected;
  };
  const Case cases[] = {
      {"spot-size", 40, &ShownPhoto::spot_size, 0.04f},
      {"brush-size", 12, &ShownPhoto::brush_size, 0.12f},
      {"brush-feather", 35, &ShownPhoto::brush_feather, 35.0f},
  };
  for (const Case& c : cases) {
    const auto row = slider_row(c.id);
    ASSERT_TRUE(row) << c.id;
    (*row)(ref(), c.value);
    ASSERT_TRUE(editor->shown);
    EXPECT_FLOAT_EQ((*editor->shown).*c.field, c.expected) << c.id;
  }
  // The undo stack is checked after all three sliders, so none of them may have added a step.
  EXPECT_TRUE(lib().undo.empty()) << "tool sizes are no edits";
}

TEST_F(Rows, UnknownIdsHaveNoRow) {
  EXPECT_FALSE(slider_row("no-such-slider"));
  EXPECT_FALSE(click_row("no-such-button"));
  EXPECT_FALSE(segment_row("no-such-choice"));
}

// The three values come with the same key, as a drag sends them. They must merge into one undo
// step, and the last one, 0.9, stays.
TEST_F(Rows, ARepeatedSliderDragIsOneStep) {
  const cmd::SliderSetter exposure = [](settings::Settings& s, float v) { s.exposure = v; };
  for (const double value : {0.2, 0.5, 0.9}) develop_slider_changed(ref(), "exposure", "Exposure", exposure, value);
  ASSERT_EQ(lib().undo.size(), 1u);
  EXPECT_FLOAT_EQ(editor->shown->settings.exposure, 0.9f);
}

// The press at (50, 60) adds a point at 0.5, 0.4 to the straight line. The moves then carry it to
// (70, 30), which is 0.7 across and 1 - 30 / 100 = 0.7 up.
TEST_F(Rows, ACurveDragThroughItsListenerIsOneStepAndKeepsTheEnds) {
  ToneCurveListeners curve;
  curve.bounds = Bounds{0, 0, 100, 100};
  curve.points = {{0, 0}, {1, 1}};
  curve.changed = [this](std::vector<CurvePoint> points) { tone_curve_changed(ref(), std::move(points)); };
  ASSERT_TRUE(curve.press(Press::left({50, 60})));
  // Five moves, from 50 to 70 in steps of 5. Together with the press they may leave only one undo
  // step.
  for (int x = 50; x <= 70; x += 5) ASSERT_TRUE(curve.move(Move{{double(x), 30}, true}));
  ASSERT_TRUE(curve.release(Press::left({70, 30})));
  const auto& stored = editor->shown->settings.curve.rgb;
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_FLOAT_EQ(stored.front().x, 0.0f);
  EXPECT_FLOAT_EQ(stored.back().x, 1.0f);
  EXPECT_NEAR(stored[1].x, 0.7f, 1e-5);
  EXPECT_NEAR(stored[1].y, 0.7f, 1e-5);
  EXPECT_EQ(lib().undo.size(), 1u);
}

// The row is found by its id alone and meets the editor only when called. With an empty reference
// the value 90 must not reach the photo that is still shown.
TEST_F(Rows, ARowOfAGoneEditorDoesNothing) {
  const auto row = slider_row("spot-size");
  ASSERT_TRUE(row);
  const float before = editor->shown->spot_size;
  (*row)(EditorRef(), 90);
  EXPECT_FLOAT_EQ(editor->shown->spot_size, before);
}

}  // namespace
}  // namespace photo_app::editor::listeners
