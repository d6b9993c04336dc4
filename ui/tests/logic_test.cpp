/*
 * Checks the rules behind several controls as plain calculations, without creating a widget: key
 * stepping through a list, slider snapping and text, overflow hiding, fit decisions, segment
 * widths and icon lookup. The functions under test take values and return results, so no test
 * depends on another having run. The slider tests build their records through make_slider, and the
 * other groups feed one function a run of inputs that differ in a detail or two. Expected numbers
 * are written out, so a changed constant or rounding rule shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "ui/components/helpers.h"
#include "ui/components/overflow.h"
#include "ui/components/segmented.h"
#include "ui/components/slider.h"
#include "ui/fit/fit_label.h"
#include "ui/icons/icon_assets.h"

namespace {

using namespace ui::components;

// A key that leads nowhere gives false with the unchanged index, and a move gives true with the
// new one. With no items the result is {false, 0}, even when the index passed in is 3.
TEST(StepIndexByKey, Table) {
  struct Case {
    const char* key;
    std::size_t current, count;
    IndexStep expected;
  };
  // An index past the end is pulled back as part of the move: up from 7 of 3 lands on 2, the last
  // item, and not on 6.
  for (const Case& c : std::vector<Case>{
           {"up", 0, 0, {false, 0}},     {"end", 3, 0, {false, 0}},    {"up", 0, 5, {false, 0}},
           {"left", 0, 5, {false, 0}},   {"down", 4, 5, {false, 4}},   {"right", 4, 5, {false, 4}},
           {"home", 0, 5, {false, 0}},   {"end", 4, 5, {false, 4}},    {"end", 0, 5, {true, 4}},
           {"home", 3, 5, {true, 0}},    {"tab", 2, 5, {false, 2}},    {"right", 1, 5, {true, 2}},
           {"up", 3, 5, {true, 2}},
           // Past the end (a selection the owner has not clamped): always below count.
           {"down", 7, 3, {true, 2}},    {"right", 9, 3, {true, 2}},   {"up", 7, 3, {true, 2}},
           {"left", 3, 3, {true, 2}},    {"end", 5, 3, {true, 2}},     {"home", 5, 3, {true, 0}}}) {
    const IndexStep got = step_index_by_key(c.key, c.current, c.count);
    EXPECT_EQ(got, c.expected) << c.key << " " << c.current << "/" << c.count;
    // For an empty list the index 0 is not below the count, so the bound is checked just for lists
    // that have items.
    if (c.count) {
      EXPECT_LT(got.index, c.count);
    }
  }
}

// Leaves the default value and the units unset; tests that need them fill in those fields on the
// returned record.
slider::Slider make_slider(double lo, double hi, double step, double value) {
  return slider::Slider::make("s", "S").range(lo, hi).step_by(step).current(value);
}

// commit_value clamps, snaps to the step and returns nullopt when the outcome equals the current
// value. Position 25 on a track from 0 to 100 is a quarter of the way, and -100 + 0.25 * 200 =
// -50.
TEST(SliderMath, SnapClampAndReport) {
  EXPECT_EQ(slider::commit_value(make_slider(-100, 100, 1, 0), slider::value_at(make_slider(-100, 100, 1, 0), 25, 0, 100)),
            -50);
  EXPECT_EQ(slider::commit_value(make_slider(-100, 100, 1, 0), 250), 100);
  EXPECT_EQ(slider::commit_value(make_slider(-100, 100, 1, 100), 250), std::nullopt);
  // The comparison is with the snapped value, so committing an off-step current value still
  // reports: 37.4 becomes 37, which differs from 37.4.
  EXPECT_EQ(slider::commit_value(make_slider(0, 100, 1, 37.4), 37.4), 37);
  const auto snapped = slider::commit_value(make_slider(-45, 45, 0.1, 0), 12.345);
  ASSERT_TRUE(snapped);
  // Steps are counted from the minimum and not from zero: (12.345 + 45) / 0.1 = 573.45 rounds to
  // 573 steps, about 12.3. The tolerance allows for 0.1 having no exact binary form.
  EXPECT_NEAR(*snapped, -45 + 573 * 0.1, 1e-12);
  EXPECT_EQ(slider::commit_value(make_slider(0, 10, 1, 2), 2.5), 3);   // halves away from zero
  // A step of 0 means a continuous slider, so 2.25 passes through unrounded.
  EXPECT_EQ(slider::commit_value(make_slider(-10, 10, 0, 2), 2.25), 2.25);
  EXPECT_EQ(slider::commit_value(make_slider(0, 10, 1, 2), 2), std::nullopt);
}

// A minimum above the maximum, or a NaN end, yields no value to report, and the track fraction
// falls back to 0 so that drawing still has a usable number.
TEST(SliderMath, BrokenRangeDropsTheChangeWithoutAborting) {
  EXPECT_EQ(slider::commit_value(make_slider(10, 0, 1, 5), 3), std::nullopt);
  EXPECT_EQ(slider::commit_value(make_slider(std::nan(""), 10, 1, 5), 3), std::nullopt);
  const auto f = slider::track_fractions(make_slider(10, 0, 1, 5));
  EXPECT_EQ(f.value_fraction, 0);
}

// NaN compares unequal to everything, so a plain "differs from the current value" check would
// report 3 here; the expected result is no report.
TEST(SliderMath, NanValueIsNeverReported) {
  EXPECT_EQ(slider::commit_value(make_slider(0, 10, 1, std::nan("")), 3), std::nullopt);
}

// With a default inside the range, the fill runs between default and value: 0 lies at 0.5 and 50
// at 0.75 of -100 to 100. Without one it starts at the left edge, so 30 of 100 fills 0 to 0.3.
TEST(SliderMath, FractionsAndFill) {
  auto inside = make_slider(-100, 100, 1, 50);
  inside.default_value = 0;
  const auto f = slider::track_fractions(inside);
  EXPECT_TRUE(f.default_inside);
  EXPECT_FLOAT_EQ(f.default_fraction, 0.5f);
  EXPECT_FLOAT_EQ(f.fill_lo, 0.5f);
  EXPECT_FLOAT_EQ(f.fill_hi, 0.75f);
  auto at_min = make_slider(0, 100, 1, 30);
  const auto g = slider::track_fractions(at_min);
  EXPECT_FALSE(g.default_inside);
  EXPECT_FLOAT_EQ(g.fill_lo, 0);
  EXPECT_FLOAT_EQ(g.fill_hi, 0.3f);
}

TEST(SliderMath, ValueText) {
  auto s = make_slider(0, 30, 1, 4);
  s.units_ = "%";
  EXPECT_EQ(slider::value_text(s), "4 %");
  // Rounded to one decimal, -0.04 would be a negative zero; the text must carry neither the sign
  // nor a trailing ".0".
  auto d = make_slider(-10, 10, 0.1, -0.04).with_decimals(1);
  EXPECT_EQ(slider::value_text(d), "0");
  EXPECT_EQ(slider::value_text(make_slider(0, 20, 1, 12).with_decimals(1)), "12");
}

TEST(OverflowDecision, Table) {
  using overflow::decide_overflow;
  using overflow::Measure;
  // Nothing measured yet: nothing hides.
  EXPECT_FALSE(decide_overflow(Measure{{50.0f, 50.0f}, std::nullopt}, {true, true}, 4, false).any_hidden());
  // Fits: 50 + 4 + 50 = 104 within 104 + 0.5.
  EXPECT_FALSE(decide_overflow(Measure{{50.0f, 50.0f}, 103.6f}, {true, true}, 4, false).any_hidden());
  // Hiding one adds gap + 28, which forces a second one out.
  auto d = decide_overflow(Measure{{40.0f, 40.0f, 40.0f}, 100.0f}, {true, true, true}, 4, false);
  // All three need 3 * 40 + 2 * 4 = 128. With one hidden, the other two and the menu button need
  // 84 + 4 + 28 = 116, still over 100; with two hidden, 40 + 32 = 72 fits.
  EXPECT_EQ(d.hidden, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(d.still_too_wide);
  // End-aligned: leftmost hideable first; an item without a menu entry stays.
  d = decide_overflow(Measure{{40.0f, 40.0f, 40.0f}, 90.0f}, {false, true, true}, 4, false);
  // The first item may not hide, so the search starts at the second: 116 is over 90, and hiding
  // the third as well brings the row to 72.
  EXPECT_EQ(d.hidden, (std::vector<bool>{false, true, true}));
  // Start-aligned hides from the end.
  d = decide_overflow(Measure{{40.0f, 40.0f, 40.0f}, 116.0f}, {true, true, true}, 4, true);
  // One hidden item is enough, since 116 fits exactly into 116.
  EXPECT_EQ(d.hidden, (std::vector<bool>{false, false, true}));
  // Not enough even with all hidden.
  d = decide_overflow(Measure{{200.0f, 40.0f}, 100.0f}, {false, true}, 4, false);
  // The fixed item and the menu button alone take 200 + 4 + 28 = 232 of 100, so the caller is told
  // that hiding did not solve it.
  EXPECT_TRUE(d.still_too_wide);
  // Unmeasured items count as 0.
  d = decide_overflow(Measure{{std::nullopt, 50.0f}, 54.0f}, {true, true}, 4, false);
  // The gap still counts for an item without a width: 0 + 4 + 50 = 54.
  EXPECT_FALSE(d.any_hidden());
}

// The first flag is set when the wanted width exceeds the available one by more than 0.5. The
// second also needs the available width to be below the third argument, so 79 against 80 sets it
// and 80 does not. Content that fits sets neither, even at 60 against 80.
TEST(FitState, HalfPixelTolerance) {
  EXPECT_EQ(ui::fit::fit_state(100, 100, std::nullopt), (ui::fit::FitState{false, false}));
  EXPECT_EQ(ui::fit::fit_state(100.5f, 100, std::nullopt), (ui::fit::FitState{false, false}));
  EXPECT_EQ(ui::fit::fit_state(100.6f, 100, std::nullopt), (ui::fit::FitState{true, false}));
  EXPECT_EQ(ui::fit::fit_state(200, 79, 80.0f), (ui::fit::FitState{true, true}));
  EXPECT_EQ(ui::fit::fit_state(200, 80, 80.0f), (ui::fit::FitState{true, false}));
  EXPECT_EQ(ui::fit::fit_state(50, 60, 80.0f), (ui::fit::FitState{false, false}));
}

TEST(SegmentedSizes, MinimumWidths) {
  using segmented::Segment;
  const Segment label{std::string("A"), std::nullopt, std::nullopt};
  const Segment icon{std::nullopt, std::nullopt, std::string("sun")};
  const Segment both{std::string("A"), std::nullopt, std::string("sun")};
  EXPECT_EQ(segmented::segment_min_width(label, false), 48);
  EXPECT_EQ(segmented::segment_min_width(icon, true), 34);
  EXPECT_EQ(segmented::segment_min_width(both, false), 70);
  EXPECT_EQ(segmented::control_min_width(segmented::SegmentedControl::make("c", {})), 4);
  // A control adds 4 around its segments and 2 between neighbours. The icon counts 40 here,
  // against 34 when segment_min_width is called with true.
  EXPECT_EQ(segmented::control_min_width(segmented::SegmentedControl::make("c", {label, icon})), 4 + 48 + 40 + 2);
  // Adding up the separate minimums would give 4 + 48 + 70 + 2 = 124, so equal segments follow a
  // smaller minimum than that sum.
  EXPECT_EQ(segmented::control_min_width(segmented::SegmentedControl::make("c", {label, both}).equal(true)), 74);
}

TEST(IconAssets, ServesOwnThenKit) {
  using ui::icons::IconAssets;
  // A successful load may hold something other than an asset, so a failed get_if counts as "not an
  // icon" just as an error does.
  auto is_svg = [](const base::Result<ui::icons::LoadOutcome>& r) {
    if (!r.ok()) return false;
    const auto* asset = std::get_if<ui::icons::Asset>(&r.value());
    return asset && asset->bytes.find("<svg") != std::string_view::npos &&
           asset->bytes.find("viewBox=\"0 0 24 24\"") != std::string_view::npos;
  };
  EXPECT_TRUE(is_svg(IconAssets::load("icons/aperture.svg")));
  EXPECT_TRUE(is_svg(IconAssets::load("icons/window-close.svg")));
  EXPECT_TRUE(is_svg(IconAssets::load("icons/check.svg")));
  EXPECT_TRUE(is_svg(IconAssets::load("icons/star-fill.svg")));
  const auto empty = IconAssets::load("");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(std::holds_alternative<ui::icons::NoSuchAsset>(empty.value()));
  // Lookup is exact: a capital letter or a backslash makes a path unknown, and the error message
  // repeats the path as it was given.
  for (const char* missing : {"icons/Aperture.svg", "icons\\aperture.svg", "icons/nothing.svg"}) {
    const auto r = IconAssets::load(missing);
    ASSERT_FALSE(r.ok()) << missing;
    EXPECT_EQ(r.error().message, std::string("could not find asset at path \"") + missing + "\"");
  }
  // Numbered icons stand for served paths.
  for (std::uint16_t number : {932, 1442}) EXPECT_TRUE(is_svg(IconAssets::load(*ui::icons::numbered_icon_path(number))));
  EXPECT_FALSE(ui::icons::numbered_icon_path(0xFFFF));
  // A served file is the program's own bytes, not a copy.
  const auto a = IconAssets::load("icons/x.svg");
  const auto b = IconAssets::load("icons/x.svg");
  // Equal data pointers show that both loads view the same storage, so the bytes need no owner of
  // their own.
  EXPECT_EQ(std::get<ui::icons::Asset>(a.value()).bytes.data(), std::get<ui::icons::Asset>(b.value()).bytes.data());
}

TEST(IconAssets, Listing) {
  using ui::icons::IconAssets;
  const auto all = IconAssets::list("icons/");
  EXPECT_EQ(all.size(), 178u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // Together with the sorted order, no equal neighbours means no path is listed twice.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  const auto circle = std::find(all.begin(), all.end(), "icons/circle.svg");
  const auto alert = std::find(all.begin(), all.end(), "icons/circle-alert.svg");
  // Full paths are compared byte by byte, and "-" sorts before ".", which puts circle-alert.svg
  // ahead of circle.svg.
  EXPECT_LT(alert, circle);
  // The argument is a plain prefix and not a folder, so it may end in the middle of a file name.
  EXPECT_EQ(IconAssets::list("icons/lock"),
            (std::vector<std::string>{"icons/lock-keyhole.svg", "icons/lock-open.svg", "icons/lock.svg"}));
  EXPECT_TRUE(IconAssets::list("nope/").empty());
  EXPECT_EQ(IconAssets::list("").size(), 178u);
}

}  // namespace
