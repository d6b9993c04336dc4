/*
 * Checks crop geometry on two levels. The CropFit tests call the fitting functions directly, with
 * crop sides given as fractions of the frame, and compare the boxes with plain trigonometry and
 * ratios. The GeometryEditTest tests send straightening and crop ratios through an Editor and read
 * back the saved settings, the undo list, the history rows and the shown state. There the fake
 * clock matters, because the time between two changes decides whether they merge into one step.
 */
#include "photo_app/editor/geometry_edits.h"

#include <cmath>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using testing::EditorTest;
namespace lib = photo_app::library;

// Whether every corner of the crop box lies inside the picture turned by `degrees`.
bool corners_inside(const settings::Crop& c, double w, double h, double degrees) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  for (double fx : {c.left, c.right})
    for (double fy : {c.top, c.bottom}) {
      // Offsets from the picture's centre in pixels: for a width of 6000, fractions 0 and 1 become
      // -3000 and 3000.
      const double x = fx * w - w / 2, y = fy * h - h / 2;
      // Projecting the corner on the turned picture's own axes leaves a plain comparison with half
      // the width and half the height. The slack is in pixels and absorbs the rounding of the
      // float crop sides.
      if (std::fabs(x * std::cos(a) + y * std::sin(a)) > w / 2 + 1e-3) return false;
      if (std::fabs(y * std::cos(a) - x * std::sin(a)) > h / 2 + 1e-3) return false;
    }
  return true;
}

TEST(CropFit, StraighteningShrinksTheFullBoxAboutItsCentre) {
  settings::Crop full;
  const settings::Crop turned = fit_crop_to_angle(full, 6000, 4000, 10.0f);
  EXPECT_TRUE(corners_inside(turned, 6000, 4000, 10.0));
  EXPECT_NEAR((turned.left + turned.right) / 2, 0.5, 1e-6);
  EXPECT_NEAR((turned.top + turned.bottom) / 2, 0.5, 1e-6);
  EXPECT_NEAR((turned.right - turned.left) / (turned.bottom - turned.top), 1.0, 1e-5) << "the same shape";
  // The height is the tight side here: the largest box of this shape that fits at 10 degrees
  // measures 1 / (cos 10 + 1.5 sin 10) of the frame, about 0.80.
  EXPECT_LT(turned.right - turned.left, 0.9f);
  const settings::Crop back = fit_crop_to_angle(turned, 6000, 4000, 0.0f);
  EXPECT_EQ(back, turned) << "straightening back never grows the box";
}

TEST(CropFit, ABoxWellInsideStays) {
  const settings::Crop inner{0.4f, 0.4f, 0.6f, 0.6f, 0.0f};
  // The corners lie 300 and 200 pixels from the centre, against half sides of 1500 and 1000, so 3
  // degrees comes nowhere near an edge.
  EXPECT_EQ(fit_crop_to_angle(inner, 3000, 2000, 3.0f), inner);
}

TEST(CropFit, ACentreOutsideTheTurnedPictureMovesInsteadOfCollapsing) {
  // The centre (0.01, 0.01) lies 2940 and 1960 pixels from the middle. At 45 degrees that projects
  // to (2940 + 1960) * 0.707, about 3465, beyond the half width of 3000, so no shrinking about
  // this centre could make the box fit.
  const settings::Crop corner{0.0f, 0.0f, 0.02f, 0.02f, 0.0f};
  const settings::Crop fitted = fit_crop_to_angle(corner, 6000, 4000, 45.0f);
  EXPECT_TRUE(corners_inside(fitted, 6000, 4000, 45.0));
  EXPECT_GE(fitted.right - fitted.left, 0.02f - 1e-6f);
  EXPECT_GE(fitted.bottom - fitted.top, 0.02f - 1e-6f);
  // It moved toward the frame's centre along the line from its old centre.
  const double cx = (fitted.left + fitted.right) / 2, cy = (fitted.top + fitted.bottom) / 2;
  EXPECT_GT(cx, 0.01);
  EXPECT_NEAR((cx - 0.5) / (cy - 0.5), (0.01 - 0.5) / (0.01 - 0.5), 1e-3);
}

TEST(CropFit, RatioKeepsOneSideCentredAndInside) {
  // A 3:2 landscape photo, the full box, ratio 1: two thirds of the width.
  const settings::Crop square = fit_crop_to_ratio(settings::Crop{}, 1.5, 1.0f);
  EXPECT_NEAR(square.left, 1.0 / 6, 1e-6);
  EXPECT_NEAR(square.right, 5.0 / 6, 1e-6);
  EXPECT_EQ(square.top, 0.0f);
  EXPECT_EQ(square.bottom, 1.0f);

  // Only ever the side that must give way shrinks, about the old centre.
  const settings::Crop edge{0.7f, 0.4f, 1.0f, 0.5f, 0.0f};
  // The box is 0.3 by 0.1 in a 2:1 frame, a ratio of 6. The height stays 0.1, so the width must
  // fall to 0.1 * 0.5 / 2 = 0.025.
  const settings::Crop tall = fit_crop_to_ratio(edge, 2.0, 0.5f);
  EXPECT_NEAR((tall.right - tall.left) * 2.0 / (tall.bottom - tall.top), 0.5, 1e-5);
  EXPECT_NEAR(tall.bottom - tall.top, 0.1, 1e-6);
  EXPECT_NEAR((tall.left + tall.right) / 2, 0.85, 1e-6);

  // A box reaching past the frame is brought back inside.
  const settings::Crop outside{0.9f, 0.0f, 1.3f, 1.0f, 0.0f};
  // The box already has the ratio 0.4, so it has to move left as a whole; cutting it at the
  // frame's edge would lose width.
  const settings::Crop inside = fit_crop_to_ratio(outside, 1.0, 0.4f);
  EXPECT_LE(inside.right, 1.0f + 1e-6f);
  EXPECT_NEAR(inside.right - inside.left, 0.4, 1e-6);
}

class GeometryEditTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Must be set before open lists the photos: by name a.jpg comes first, which makes ids[0] the
    // photo the edits land on.
    host->prefs.sort = shell::settings::SortOrder::Name;
    ids = add_photos(package(), 2);
    open(package());
    switch_workspace(*editor, Workspace::Edit);
  }
  std::vector<std::int64_t> ids;
};

TEST_F(GeometryEditTest, StraighteningIsOneStepWhileTheControlMoves) {
  // Angles are limited to 45 degrees either way, so 60 is saved as 45 and -90 below as -45.
  apply_straighten(*editor, "Straightened", 60.0f);
  EXPECT_EQ(meta(ids[0]).settings.crop.angle, 45.0f);
  clock.advance(300ms);
  apply_straighten(*editor, "Straightened", -90.0f);
  EXPECT_EQ(meta(ids[0]).settings.crop.angle, -45.0f);
  clock.advance(300ms);
  apply_straighten(*editor, "Straightened", 5.0f);
  ASSERT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(top().merge_key, "straighten");
  EXPECT_EQ(host->skills.size(), 3u) << "recorded merged or not";
  EXPECT_EQ(editor->shown->settings.crop.angle, 5.0f);
  // One undo passes over all three changes, back to angle 0 and the full box, because the merged
  // step keeps the state from before the first of them.
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(meta(ids[0]).settings.crop.angle, 0.0f);
  EXPECT_EQ(meta(ids[0]).settings.crop.right, 1.0f);

  // Two changes 0.7 s apart make two steps, and two history rows once flushed.
  apply_straighten(*editor, "Straightened", 2.0f);
  clock.advance(700ms);
  apply_straighten(*editor, "Levelled", 3.0f);
  switch_workspace(*editor, Workspace::Library);
  EXPECT_EQ(rows("SELECT count(*) FROM history WHERE photo = " + std::to_string(ids[0]) + " AND label = 'Levelled'"),
            1);
  // One row comes from the merged run at the top, which the undo did not take away, and one from
  // the change to 2 degrees.
  EXPECT_EQ(rows("SELECT count(*) FROM history WHERE label = 'Straightened'"), 2);
}

TEST_F(GeometryEditTest, StraighteningTwoPhotosMakesTwoSteps) {
  apply_straighten(*editor, "Straightened", 2.0f);
  clock.advance(100ms);
  // Only 100 ms have passed, so it is the other photo and not the clock that keeps the steps
  // apart.
  step_photo(*editor, 1);
  apply_straighten(*editor, "Straightened", 2.0f);
  EXPECT_EQ(lib().undo.size(), 2u);
}

TEST_F(GeometryEditTest, CropRatios) {
  commit_crop(*editor, std::nullopt);
  EXPECT_FALSE(editor->shown->crop_aspect);
  EXPECT_TRUE(lib().undo.empty()) << "free: only the choice changes";

  // Put in place by hand so that its absence below shows the crop commit clearing it.
  editor->applied_look = AppliedLook{};
  commit_crop(*editor, 1.0f);
  EXPECT_EQ(editor->shown->crop_aspect, 1.0f);
  EXPECT_FALSE(editor->applied_look);
  const settings::Crop crop = meta(ids[0]).settings.crop;
  EXPECT_NEAR(crop.left, 1.0 / 6, 1e-6);
  EXPECT_NEAR(crop.right, 5.0 / 6, 1e-6);
  EXPECT_EQ(top().label, "Crop");
  clock.advance(100ms);
  commit_crop(*editor, 0.8f);
  EXPECT_EQ(lib().undo.size(), 1u) << "merged under crop-aspect";
  commit_crop(*editor, -2.0f);
  EXPECT_FALSE(editor->shown->crop_aspect) << "not a ratio: free";
}

}  // namespace
}  // namespace photo_app::editor
