/*
 * Checks the arithmetic behind previews: how large to render one, when a larger source is worth
 * loading, and which pictures and bounds the canvas gets in a compare view. The functions under
 * test are called with literal numbers, so the expectations can be worked out by hand. The compare
 * flags link two of the tests: toggle_compare changes them, and canvas_picture reads them to
 * choose pictures, split and offset.
 */
#include <gtest/gtest.h>

#include "canvas/preview_plan.h"

namespace canvas {
namespace {

namespace ps = photo_app::settings;

TEST(PreviewPlan, WantedSizeFollowsTheFitRuleUntilTheViewIsPlaced) {
  const ps::Settings s = ps::default_settings();
  const CanvasScale placed{true, 0.2, 2.0};
  // The zoom counts only when both the last argument and the scale's own first flag are true. With
  // either one false the result is 1600, or the file's long edge where that is shorter, as with
  // 1200.
  EXPECT_EQ(wanted_preview_size(s, 6000, 4000, false, placed, false), 1600u);
  EXPECT_EQ(wanted_preview_size(s, 6000, 4000, false, {false, 0.2, 2.0}, true), 1600u);
  EXPECT_EQ(wanted_preview_size(s, 1200, 800, false, placed, false), 1200u);
  // 6000 * 0.2 * 2 = 2400 device pixels, rounded up to 2560.
  EXPECT_EQ(wanted_preview_size(s, 6000, 4000, false, placed, true), 2560u);
  // 6000 * 0.001 is 6 pixels, which the lower limit lifts to 512. The file's own long edge is the
  // stronger limit: 48000 wanted pixels stop at 6000, and a 300 pixel photo stays at 300 despite
  // the 512.
  EXPECT_EQ(wanted_preview_size(s, 6000, 4000, false, {true, 0.001, 1.0}, true), 512u);
  EXPECT_EQ(wanted_preview_size(s, 6000, 4000, false, {true, 4.0, 2.0}, true), 6000u);
  EXPECT_EQ(wanted_preview_size(s, 300, 200, false, {true, 0.001, 1.0}, true), 300u);
  // A crop makes the frame smaller.
  ps::Settings cropped = s;
  cropped.crop = {0.0f, 0.0f, 0.5f, 0.5f, 0.0f};
  // Half of 6000 is left after the crop, so the long edge is 3000. With the fourth argument true
  // the crop is ignored and the full 6000 counts again.
  EXPECT_EQ(wanted_preview_size(cropped, 6000, 4000, false, {true, 1.0, 1.0}, true), 3000u);
  EXPECT_EQ(wanted_preview_size(cropped, 6000, 4000, true, {true, 1.0, 1.0}, true), 6000u);
}

TEST(PreviewPlan, LargerSourceOnlyBeyondFivePerCentAndWhenTheFileHasIt) {
  // 2000 plus five per cent is exactly 2100, which does not yet count as beyond; 2101 does, unless
  // the file has no more than the 2000 already loaded.
  EXPECT_FALSE(needs_larger_source(2100, 2000, 6000, 4000));
  EXPECT_TRUE(needs_larger_source(2101, 2000, 6000, 4000));
  EXPECT_FALSE(needs_larger_source(2101, 2000, 2000, 1500));
  EXPECT_FALSE(needs_larger_source(5000, 1200, 1200, 800));
  EXPECT_TRUE(needs_larger_source(1, 0, 1, 1));
  EXPECT_EQ(render_long_edge(2560, 2400.4), 2400u);
  EXPECT_EQ(render_long_edge(1600, 6000), 1600u);
  // The result never drops to zero: an empty request and a long edge that is not a number both
  // give 1.
  EXPECT_EQ(render_long_edge(0, 6000), 1u);
  EXPECT_EQ(render_long_edge(1600, NAN), 1u);
}

TEST(PreviewPlan, BeforeSettingsShareTheFramingOnly) {
  ps::Settings working = ps::default_settings();
  working.exposure = 1.5f;
  working.crop = {0.1f, 0.2f, 0.8f, 0.9f, 3.0f};
  working.orientation.turns = 1;
  const ps::Settings before = before_settings(working);
  EXPECT_EQ(before.exposure, 0.0f);
  EXPECT_EQ(before.crop, working.crop);
  EXPECT_EQ(before.orientation.turns, 1);
}

TEST(PreviewPlan, CompareViewsExcludeEachOther) {
  struct Case {
    CompareFlags start;
    CompareView view;
    CompareFlags end;
    bool refit;
  };
  // The flags stand in the order before, split, side by side. A refit is due exactly when side by
  // side is entered or left.
  const std::vector<Case> cases{
      {{}, CompareView::Before, {true, false, false}, false},
      {{true, false, false}, CompareView::Before, {}, false},
      {{false, false, true}, CompareView::Before, {true, false, false}, true},
      {{true, false, false}, CompareView::Split, {false, true, false}, false},
      {{false, false, true}, CompareView::Split, {false, true, false}, true},
      {{false, true, false}, CompareView::SideBySide, {false, false, true}, true},
      {{false, false, true}, CompareView::SideBySide, {}, true},
  };
  for (const Case& c : cases) {
    CompareFlags flags = c.start;
    EXPECT_EQ(toggle_compare(flags, c.view), c.refit);
    EXPECT_EQ(flags, c.end);
  }
}

TEST(PreviewPlan, CanvasPictureOfEachCompareView) {
  auto after = std::make_shared<const RgbaImage>(RgbaImage{{1, 1, 1, 255}, 1, 1});
  auto before = std::make_shared<const RgbaImage>(RgbaImage{{2, 2, 2, 255}, 1, 1});
  const Background bg{3, 4, 5, 255};
  CanvasPicture plain = canvas_picture(after, nullptr, {300, 200}, {}, bg);
  EXPECT_EQ(plain.source->images->image, after);
  EXPECT_FALSE(plain.source->split);
  EXPECT_EQ(plain.bounds, (Rect{0, 0, 300, 200}));
  // EXPECT_EQ treats -0 and 0 as equal, so only the sign bit can tell them apart.
  EXPECT_TRUE(std::signbit(plain.bounds.x0));  // -0: the pair offset of a plain view
  EXPECT_EQ(plain.source->background, bg);

  CanvasPicture split = canvas_picture(after, before, {300, 200}, {false, true, false}, bg);
  EXPECT_EQ(split.source->split, 150.0);
  EXPECT_EQ(split.source->images->second, before);

  CanvasPicture shown_before = canvas_picture(after, before, {300, 200}, {true, false, false}, bg);
  EXPECT_EQ(shown_before.source->images->image, before);
  EXPECT_FALSE(shown_before.source->images->second);
  // Without a before picture the view falls back to the after picture.
  EXPECT_EQ(canvas_picture(after, nullptr, {300, 200}, {true, false, false}, bg).source->images->image, after);

  CanvasPicture pair = canvas_picture(after, before, {300, 200}, {false, false, true}, bg);
  EXPECT_EQ(pair.source->side_by_side, 1.04 * 300);
  // The pair's left picture starts at -312 and is 300 wide, which leaves a gap of 12 before the
  // right one at 0.
  EXPECT_EQ(pair.bounds, (Rect{-1.04 * 300, 0, 300, 200}));
}

TEST(PreviewPlan, FitZoom) {
  // Both directions agree once 64 is taken off: 1000 / 2000 and 800 / 1600 are 0.5. With a height
  // that is not a number, the width alone decides.
  EXPECT_EQ(fit_zoom({1064, 864}, 2000, 1600), 0.5);
  EXPECT_EQ(fit_zoom({1064, 864}, 2000, NAN), 0.5);
}

}  // namespace
}  // namespace canvas
