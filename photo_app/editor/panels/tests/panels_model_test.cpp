// The panels' records without a window: the left panel's tabs, the history
// list read from a real catalog with its times by the local calendar day,
// mask numbering and starting shapes, the crop chips' ratios and selection,
// the slider mappings of the masks and spot options, the add-mask buttons
// and the toolbar's entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/panels/add_mask.h"
#include "photo_app/editor/panels/crop_model.h"
#include "photo_app/editor/panels/left_panel_model.h"
#include "photo_app/editor/panels/masks_model.h"
#include "photo_app/editor/panels/spot_model.h"
#include "photo_app/editor/panels/tests/panel_fixture.h"
#include "photo_app/editor/panels/toolbar_model.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/library/history.h"
#include "photo_app/library/save.h"
#include "photo_app/masks/geometry.h"
#include "photo_app/settings/settings_json.h"

namespace photo_app::editor::panels {
namespace {

using namespace std::chrono_literals;
using commands::MaskKind;
using settings::Settings;
using testing::PanelTest;

// --- Tabs ---------------------------------------------------------------------------------

TEST(LeftPanelTabs, StoredTabAndLevelGiveTheLitTab) {
  struct Case {
    LeftPanelTab tab;
    bool advanced;
    std::size_t labels, selected;
  };
  // Without the advanced level there are only two labels, so Versions cannot keep its index 2,
  // which would lie past the end, and falls back to 1.
  const Case cases[] = {
      {LeftPanelTab::Looks, false, 2, 0},    {LeftPanelTab::History, false, 2, 1},
      {LeftPanelTab::Versions, false, 2, 1},  // a version kept in Simple mode lights History
      {LeftPanelTab::Looks, true, 3, 0},     {LeftPanelTab::History, true, 3, 1},
      {LeftPanelTab::Versions, true, 3, 2},
  };
  for (const Case& c : cases) {
    const LeftPanelTabs tabs = left_panel_tabs(c.tab, c.advanced);
    EXPECT_EQ(tabs.labels.size(), c.labels) << int(c.tab) << c.advanced;
    EXPECT_EQ(tabs.selected, c.selected) << int(c.tab) << c.advanced;
  }
  EXPECT_EQ(left_panel_tabs(LeftPanelTab::Looks, true).labels,
            (std::vector<std::string>{"Looks", "History", "Versions"}));
}

// --- History times ------------------------------------------------------------------------

// A fixed zone with summer time, given as a rule so no zone files are needed.
class LocalZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before setenv replaces the value, as the pointer from getenv may not outlive that.
    // The rule set next is one hour ahead of UTC, with summer time from the last Sunday of March
    // to the last Sunday of October.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
  }
  void TearDown() override {
    // An empty saved_ means TZ was not set before, so it is removed again rather than left as an
    // empty text. tzset then makes the C library take up the change.
    if (saved_) ::setenv("TZ", saved_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  // Seconds since 1970 of a local time in that zone.
  static std::int64_t local(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
    // A negative value lets mktime find out from the zone's rule whether summer time holds: not on
    // 17 March, but on 1 July.
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
  }
  std::optional<std::string> saved_;
};

TEST_F(LocalZone, TodayShowsTheTimeOtherDaysTheDate) {
  const std::int64_t now = local(2024, 3, 17, 0, 30);
  EXPECT_EQ(history_time_text(local(2024, 3, 17, 0, 10), now), "00:10");
  // Forty minutes earlier, yet yesterday: the calendar day decides.
  EXPECT_EQ(history_time_text(local(2024, 3, 16, 23, 50), now), "2024-03-16");
  EXPECT_EQ(history_time_text(local(2024, 3, 17, 14, 5), local(2024, 3, 17, 23, 59)), "14:05");
  // In summer time too (the zone's own offset that day).
  EXPECT_EQ(history_time_text(local(2024, 7, 1, 9, 0), local(2024, 7, 1, 22, 0)), "09:00");
  // 500 seconds before 1970 is 23:51:40 on 31 December in UTC, but 00:51:40 on 1 January in this
  // zone, so the local date is already in 1970.
  EXPECT_EQ(history_time_text(-500, now), "1970-01-01");
  // Such a time lies billions of years ahead, a year that does not fit the int in tm, so there is
  // no date to show and the text is empty.
  EXPECT_EQ(history_time_text(std::numeric_limits<std::int64_t>::max(), now), "");
}

// --- History rows from the catalog -------------------------------------------------------------

class HistoryRowsTest : public PanelTest {
 protected:
  // Writes rows straight into the catalog with one settings text for all of them, named "Step 0"
  // upwards and timed one second apart. A failed ASSERT leaves only this helper; the calling test
  // goes on.
  void write_rows(int count, const Settings& settings) {
    const std::string json = settings::settings_to_json(settings);
    for (int i = 0; i < count; ++i) {
      auto statement = db().prepare(library::kInsertHistory);
      ASSERT_TRUE(statement);
      ASSERT_TRUE(statement->bind(1, ids[0]));
      ASSERT_TRUE(statement->bind(2, "Step " + std::to_string(i)));
      ASSERT_TRUE(statement->bind(3, json));
      ASSERT_TRUE(statement->bind(4, std::int64_t(1700000000 + i)));
      ASSERT_TRUE(statement->run());
    }
  }
};

TEST_F(HistoryRowsTest, TheNewest300NewestFirstAndTheCurrentOnesMarked) {
  Settings other;
  other.exposure = 1.0f;
  write_rows(300, other);
  // This row gets the time 1700000000 again, the same as the very first one. It is still expected
  // on top, so the order has to follow insertion and not the stored time.
  write_rows(1, shown().settings);  // "Step 0" again, newest: equal to the working settings
  HistoryReader reader;
  const auto entries = reader.read(*editor, ids[0]);
  // The reader hands over all 301 rows; the limit of 300 is applied by history_rows.
  ASSERT_EQ(entries.size(), 301u);
  // The namespace is needed: inside this fixture the plain name finds PanelTest's own
  // history_rows, which counts by label.
  const auto rows = panels::history_rows(entries, shown().settings, editor->unix_now());
  ASSERT_EQ(rows.size(), 300u);
  EXPECT_EQ(rows[0].entry->name, "Step 0");
  // The mark comes from comparing settings. The 300 rows below hold exposure 1.0, which the
  // working settings do not.
  EXPECT_TRUE(rows[0].current);
  EXPECT_EQ(rows[1].entry->name, "Step 299");
  EXPECT_FALSE(rows[1].current);
  // The oldest row (the first "Step 0") is left out.
  EXPECT_EQ(rows.back().entry->name, "Step 1");
  // Another photo has no rows; a cleared list is empty on the next read.
  EXPECT_TRUE(reader.read(*editor, ids[1]).empty());
  // The same reader reads again after the delete, so entries from its first read must not come
  // back.
  ASSERT_TRUE(db().exec("DELETE FROM history"));
  EXPECT_TRUE(reader.read(*editor, ids[0]).empty());
}

TEST_F(HistoryRowsTest, AReadFailureGivesAnEmptyList) {
  write_rows(2, shown().settings);
  // The update itself succeeds, so the failure comes only when the rows are read. The result is an
  // empty list, not the part that could be read.
  ASSERT_TRUE(db().exec("UPDATE history SET at = 'noon'"));  // not a number
  HistoryReader reader;
  EXPECT_TRUE(reader.read(*editor, ids[0]).empty());
  // With no library open there is no catalog to ask, and the reader must answer with an empty list
  // as well.
  editor->library.reset();
  EXPECT_TRUE(reader.read(*editor, ids[0]).empty());
}

// --- Masks: numbering and starting shapes ----------------------------------------------------

class AddMaskTest : public PanelTest {
 protected:
  // Replaces the masks both in the catalog and in the shown photo's working settings, so the two
  // agree before add_mask picks a number.
  void store_masks(const std::vector<std::uint32_t>& mask_ids) {
    Settings s = stored();
    s.masks.clear();
    for (std::uint32_t id : mask_ids) s.masks.push_back(new_mask(MaskKind::Circle, id));
    // Starts from the stored record, so that everything but the settings is saved back unchanged.
    // The this-> is needed because the new variable hides the function of the same name.
    auto meta = this->meta(ids[0]);
    meta.settings = s;
    ASSERT_TRUE(library::save_photo_meta(lib().catalog, ids[0], meta));
    shown().settings = s;
  }
  std::vector<std::uint32_t> stored_ids() {
    std::vector<std::uint32_t> out;
    for (const auto& m : stored().masks) out.push_back(m.id);
    return out;
  }
};

TEST_F(AddMaskTest, NumbersCountOverAllKindsAndNameTheMask) {
  add_mask(*editor, MaskKind::Gradient);
  // Adds share the merge key "mask-add", so they need time between them to stay separate undo
  // steps. A second is enough, and the three adds below count as three steps.
  later(1s);
  add_mask(*editor, MaskKind::Circle);
  later(1s);
  add_mask(*editor, MaskKind::Brush);
  const auto masks = stored().masks;
  ASSERT_EQ(masks.size(), 3u);
  EXPECT_EQ(masks[0].name, "Gradient 1");
  EXPECT_EQ(masks[1].name, "Circle 2");
  EXPECT_EQ(masks[2].name, "Brush 3");
  EXPECT_EQ(shown().selected_mask, 3u);
  EXPECT_EQ(steps(), 3u);
  EXPECT_EQ(top().label, "Mask added");
  EXPECT_EQ(top().merge_key, "mask-add");
}

TEST_F(AddMaskTest, TheNextNumberIsOneAboveTheHighest) {
  struct Case {
    std::vector<std::uint32_t> in_use;
    std::uint32_t next;
  };
  // The highest id counts, not the last one or the number of masks: {3, 1} gives 4, and {1, 5}
  // gives 6 without filling the gap at 2.
  const Case cases[] = {
      {{}, 1},
      {{1, 5}, 6},
      {{1, 2}, 3},
      {{3, 1}, 4},
      // Past the largest id the numbers would wrap to 0: the smallest free one.
      {{4294967295u}, 1},
      {{1, 2, 4294967295u}, 3},
  };
  for (const Case& c : cases) {
    // Replaces the list left by the case before, so each case starts from its own ids alone.
    store_masks(c.in_use);
    add_mask(*editor, MaskKind::Circle);
    later(1s);
    ASSERT_EQ(stored().masks.size(), c.in_use.size() + 1);
    EXPECT_EQ(stored().masks.back().id, c.next) << ::testing::PrintToString(c.in_use);
    EXPECT_EQ(shown().selected_mask, c.next);
  }
  // Numbers of deleted masks come back only when they were the highest.
  store_masks({1, 5, 6});
  // Masks 5 and 6 are gone now, and nothing remembers that their numbers were used: the highest
  // left is 1, so the next mask is 2.
  store_masks({1});
  add_mask(*editor, MaskKind::Gradient);
  EXPECT_EQ(stored_ids(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(AddMaskTest, ThirtyTwoMasksComeBeforeEveryKind) {
  std::vector<std::uint32_t> full;
  for (std::uint32_t i = 1; i <= 32; ++i) full.push_back(i);
  store_masks(full);
  // A selection other than the newest mask, so that any change to it by a refused add would show.
  shown().selected_mask = 7;
  const std::size_t before = steps();
  // Subject and People are tried too, since the limit has to be tested before any detection starts
  // or reports something.
  for (MaskKind kind : {MaskKind::Gradient, MaskKind::Circle, MaskKind::Brush, MaskKind::Subject, MaskKind::People})
    add_mask(*editor, kind);
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(stored().masks.size(), 32u);
  EXPECT_EQ(shown().selected_mask, 7u);
  EXPECT_TRUE(host->statuses.empty()) << "no message, not even the detection's";
}

TEST_F(AddMaskTest, StartingShapes) {
  add_mask(*editor, MaskKind::Gradient);
  const settings::Mask gradient = stored().masks.at(0);
  EXPECT_EQ(gradient.area, masks::Area(masks::Area::Linear{0.5f, 0.0f, 0.5f, 0.45f}));
  EXPECT_EQ(gradient.adjust.exposure, -0.5f);
  EXPECT_EQ(gradient.amount, 100.0f);
  EXPECT_TRUE(gradient.visible);
  EXPECT_FALSE(gradient.invert);
  // With the one expected change set back to zero, comparing with a fresh Local proves that no
  // other adjustment was touched.
  settings::Local rest = gradient.adjust;
  rest.exposure = 0;
  EXPECT_EQ(rest, settings::Local{});

  // A circle on the 6000 × 4000 photo is as wide as it is high.
  const settings::Mask circle = new_mask(MaskKind::Circle, 2);
  const auto* radial = circle.area.get<masks::Area::Radial>();
  ASSERT_TRUE(radial);
  EXPECT_EQ(radial->feather, 50.0f);
  // The circle has to be compared in pixels: a radius of 1200 is 0.2 of the width but 0.3 of the
  // height, so equal shares of the two sides would give an ellipse.
  const masks::ResolvedArea resolved = masks::resolve_area(circle.area, 6000, 4000);
  const auto* pixels = std::get_if<masks::ResolvedRadial>(&resolved);
  ASSERT_TRUE(pixels);
  EXPECT_DOUBLE_EQ(pixels->radii.x, pixels->radii.y);
  EXPECT_NEAR(pixels->radii.x, 1200, 1e-3);

  const settings::Mask brush = new_mask(MaskKind::Brush, 3);
  ASSERT_TRUE(brush.area.is<masks::Area::Brush>());
  // A brush mask covers nothing until it is painted and, unlike the gradient with its -0.5
  // exposure, starts with neutral adjustments.
  EXPECT_TRUE(brush.area.get<masks::Area::Brush>()->strokes.empty());
  EXPECT_EQ(brush.adjust, settings::Local{});
}

TEST_F(AddMaskTest, TwoQuickAddsAreOneStepAndUndoTakesBoth) {
  const std::size_t before = steps();
  add_mask(*editor, MaskKind::Gradient);
  // Short enough for the second add to merge into the first one's step, where the other tests wait
  // a whole second to prevent it.
  later(300ms);
  add_mask(*editor, MaskKind::Circle);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(stored().masks.size(), 2u);
  // The merged step must keep the state from before the first add, or one undo would leave the
  // gradient behind.
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_TRUE(stored().masks.empty());
}

TEST_F(AddMaskTest, TheSelectionIsSetEvenWhenNothingIsSaved) {
  // Nothing can be saved without a library, yet the new mask's number, 1 for a photo without
  // masks, still becomes the selection.
  editor->library.reset();
  add_mask(*editor, MaskKind::Brush);
  EXPECT_EQ(shown().selected_mask, 1u);
}

// --- Masks panel records -------------------------------------------------------------------

TEST(MasksModel, AddButtonsAndTheirRecognitionTest) {
  // The order is fixed, and the checks below rely on it: index 2 is Brush and index 4 is People.
  const auto choices = add_mask_choices();
  ASSERT_EQ(choices.size(), 5u);
  std::vector<std::string> ids, labels;
  for (const auto& c : choices) {
    const AddMaskButton b = add_mask_button(c, false, false);
    ids.push_back(b.id);
    labels.push_back(b.label);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"add-mask-0", "add-mask-1", "add-mask-2", "add-mask-3", "add-mask-4"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"Gradient", "Circle", "Brush", "Subject", "People"}));

  struct Case {
    bool recognisable, detecting, enabled;
    PanelText tip;
  };
  // The button is enabled only when the kind can be recognised and no detection runs. The tip
  // depends on the first condition alone.
  const Case cases[] = {
      {false, false, false, PanelText::NoRecognitionTip},
      {false, true, false, PanelText::NoRecognitionTip},
      {true, false, true, PanelText::PeopleTip},
      {true, true, false, PanelText::PeopleTip},  // a job runs: disabled with its normal tip
  };
  for (const Case& c : cases) {
    const AddMaskButton people = add_mask_button(choices[4], c.recognisable, c.detecting);
    EXPECT_EQ(people.enabled, c.enabled);
    EXPECT_EQ(people.tip, panel_string(c.tip));
  }
  const AddMaskButton brush = add_mask_button(choices[2], false, true);
  EXPECT_TRUE(brush.enabled) << "the basic kinds stay usable while a job runs";
  EXPECT_FALSE(brush.tip);
  // Without a model manager and without built-in recognition, nothing is found here.
  EXPECT_FALSE(can_recognise(masks::DetectTarget::People, nullptr));
  EXPECT_FALSE(can_recognise(masks::DetectTarget::Subject, nullptr));
}

TEST(MasksModel, KindWords) {
  // These are the same words as the labels of the add buttons, and the names of new masks begin
  // with them, as in "Gradient 1".
  EXPECT_EQ(area_kind_word(masks::Area::Linear{}), "Gradient");
  EXPECT_EQ(area_kind_word(masks::Area::Radial{}), "Circle");
  EXPECT_EQ(area_kind_word(masks::Area::Brush{}), "Brush");
  EXPECT_EQ(area_kind_word(masks::Area::Detected{masks::DetectTarget::Subject}), "Subject");
  EXPECT_EQ(area_kind_word(masks::Area::Detected{masks::DetectTarget::People}), "People");
}

TEST(MasksModel, LocalSlidersShowAndStoreTheirScales) {
  settings::Local adjust;
  adjust.exposure = -0.5f;
  adjust.tint = 12;
  const auto rows = local_slider_rows(adjust, false);
  ASSERT_EQ(rows.size(), 13u);
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r.row.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"l-exposure", "l-contrast", "l-highlights", "l-shadows", "l-whites",
                                           "l-blacks", "l-temperature", "l-tint", "l-saturation", "l-texture",
                                           "l-clarity", "l-dehaze", "l-sharpness"}));
  // The exposure slider has 20 steps to a stop: -0.5 × 20 = -10 is shown, 30 / 20 = 1.5 is stored,
  // and the ends at 80 stand for four stops either way.
  EXPECT_EQ(rows[0].row.value, -10.0) << "exposure -0.5 shows -10";
  EXPECT_EQ(rows[0].row.range.min, -80);
  EXPECT_EQ(rows[0].row.range.max, 80);
  EXPECT_EQ(local_stored_value(*rows[0].slider, 30), 1.5f) << "30 stores 1.5 stops";
  // Tint is stored on the scale it is shown on, so 12 and -40 pass through unchanged.
  EXPECT_EQ(rows[7].row.value, 12.0);
  EXPECT_EQ(local_stored_value(*rows[7].slider, -40), -40.0f);
  // The indices follow the id list above: 6 is temperature and 7 is tint, the two with a coloured
  // track, and 8 is saturation, which has none.
  EXPECT_EQ(rows[6].row.range.track, TrackStyle::Temperature);
  EXPECT_EQ(rows[7].row.range.track, TrackStyle::Tint);
  EXPECT_FALSE(rows[8].row.range.track);
  for (const auto& r : rows) {
    EXPECT_EQ(r.row.range.step, 1);
    EXPECT_EQ(r.row.range.decimals, 0u);
    EXPECT_EQ(r.row.range.default_value, 0);
  }
  EXPECT_EQ(rows[0].row.label, "Brightness");
  EXPECT_EQ(rows[0].row.other_name, "Exposure");
  // At the advanced level the two names change places: the label becomes "Exposure", and
  // "Brightness" moves to the second name.
  const auto pro = local_slider_rows(adjust, true);
  EXPECT_EQ(pro[0].row.label, "Exposure");
  EXPECT_EQ(pro[0].row.other_name, "Brightness");
  EXPECT_EQ(pro[1].row.label, "Contrast");
  EXPECT_FALSE(pro[1].row.other_name) << "equal names: no second name";
  EXPECT_EQ(pro[12].row.label, "Sharpness");
  EXPECT_EQ(pro[12].row.tooltip, "Sharpens or softens inside the mask.");
}

TEST(MasksModel, OtherSlidersOfTheSelectedMask) {
  struct Case {
    SliderRow row;
    std::string id, label;
    double value, min, max, reset;
    unsigned decimals;
  };
  // Sizes are stored as fractions but shown on different scales: brush size times 100, so 0.06
  // shows 6, and spot size times 1000, so 0.025 shows 25. The reset value belongs to the slider
  // and not to the mask, so a feather of 35 still resets to 50.
  const Case cases[] = {
      {mask_feather_row(35, false), "mask-feather", "Softness", 35, 0, 100, 50, 0},
      {mask_feather_row(35, true), "mask-feather", "Feather", 35, 0, 100, 50, 0},
      {mask_amount_row(80, false), "mask-amount", "Amount", 80, 0, 100, 100, 0},
      {brush_size_row(0.06f), "brush-size", "Brush size", 6, 0.5, 40, 6, 1},
      {brush_feather_row(60), "brush-feather", "Softness", 60, 0, 100, 60, 0},
      {spot_size_row(0.025f), "spot-size", "Spot size", 25, 3, 150, 25, 0},
      {spot_feather_row(50), "spot-feather", "Softness", 50, 0, 100, 50, 0},
      {spot_opacity_row(70), "spot-opacity", "Strength", 70, 0, 100, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.row.id, c.id);
    EXPECT_EQ(c.row.label, c.label) << c.id;
    // A tolerance is needed because 0.06f and 0.025f have no exact binary form, so the scaled
    // values can miss 6 and 25 slightly.
    EXPECT_NEAR(c.row.value, c.value, 1e-4) << c.id;
    EXPECT_EQ(c.row.range.min, c.min) << c.id;
    EXPECT_EQ(c.row.range.max, c.max) << c.id;
    EXPECT_EQ(c.row.range.default_value, c.reset) << c.id;
    EXPECT_EQ(c.row.range.decimals, c.decimals) << c.id;
  }
  // A second name exists only where the levels use different words: "Feather" goes with
  // "Softness", while "Amount" is the same in both.
  EXPECT_EQ(mask_feather_row(35, true).other_name, "Softness");
  EXPECT_FALSE(mask_amount_row(80, true).other_name);
  EXPECT_TRUE(brush_size_row(0.06f).tooltip.empty());
}

// --- Crop chips ------------------------------------------------------------------------------

std::vector<std::string> lit(const std::vector<AspectChip>& chips) {
  std::vector<std::string> out;
  for (const auto& c : chips)
    if (c.selected) out.push_back(c.label);
  return out;
}

TEST(CropChips, RatiosAndTheSelectionRule) {
  const auto chips = aspect_chips(6000, 4000, 1.5f);
  ASSERT_EQ(chips.size(), 7u);
  std::vector<std::string> ids, labels;
  for (const auto& c : chips) ids.push_back(c.id), labels.push_back(c.label);
  EXPECT_EQ(ids, (std::vector<std::string>{"aspect-0", "aspect-1", "aspect-2", "aspect-3", "aspect-4", "aspect-5",
                                           "aspect-6"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"Free", "As taken", "1:1", "4:5", "3:2", "16:9", "2:3"}));
  EXPECT_FALSE(chips[0].ratio);
  // Ratios are width over height, 6000 / 4000 = 1.5 here. That equals the 3:2 chip, which is why
  // both light up in the cases below.
  EXPECT_EQ(chips[1].ratio, 1.5f);
  EXPECT_EQ(chips[3].ratio, 0.8f);
  EXPECT_NEAR(*chips[5].ratio, 1.7777778f, 1e-6);

  struct Case {
    std::uint32_t w, h;
    std::optional<float> lock;
    std::vector<std::string> lit;
  };
  // A chip is lit when its ratio is within 0.001 of the lock: 1.5009 is 0.0009 away and matches,
  // 1.502 is 0.002 away and does not. The latter is still a lock, so "Free" stays dark too. NaN
  // compares as false with every ratio, so it has to be tested for by itself to count as free.
  const Case cases[] = {
      {6000, 4000, 1.5f, {"As taken", "3:2"}},
      {6000, 4000, 1.5009f, {"As taken", "3:2"}},  // within 0.001
      {6000, 4000, 1.502f, {}},
      {6000, 4000, std::nullopt, {"Free"}},
      {4000, 4000, 1.0f, {"As taken", "1:1"}},
      {6000, 4000, 0.8f, {"4:5"}},
      // A lock that is no usable ratio counts as free.
      {6000, 4000, std::nanf(""), {"Free"}},
      {6000, 4000, 0.0f, {"Free"}},
      {6000, 4000, -2.0f, {"Free"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lit(aspect_chips(c.w, c.h, c.lock)), c.lit) << c.w << "x" << c.h << " " << c.lock.value_or(-1);
}

TEST(CropChips, AsTakenGuardsItsRatio) {
  EXPECT_EQ(aspect_chips(3000, 0, std::nullopt)[1].ratio, 3000.0f) << "a height of 0 counts as 1";
  // Dividing would give 0 / 2000 = 0, which is no usable ratio, so the chip carries none, like
  // "Free".
  EXPECT_FALSE(aspect_chips(0, 2000, std::nullopt)[1].ratio) << "a width of 0 gives no ratio: free";
}

TEST(CropChips, AngleSlider) {
  // The same angle at both levels: only the two names change places, while the range and the value
  // belong to the slider itself.
  const SliderRow plain = crop_angle_row(2.5f, false), pro = crop_angle_row(2.5f, true);
  EXPECT_EQ(plain.label, "Straighten");
  EXPECT_EQ(plain.other_name, "Angle");
  EXPECT_EQ(pro.label, "Angle");
  EXPECT_EQ(pro.other_name, "Straighten");
  EXPECT_EQ(plain.range.min, -45);
  EXPECT_EQ(plain.range.max, 45);
  EXPECT_EQ(plain.range.step, 0.1);
  EXPECT_EQ(plain.range.decimals, 1u);
  EXPECT_EQ(plain.value, 2.5);
}

// --- Spots ------------------------------------------------------------------------------------

TEST(SpotOptions, ChosenSpotAndCount) {
  Settings s;
  EXPECT_EQ(spots_fixed_text(s), "Spots fixed: 0");
  // Two spots with default values; only the second is turned into a red-eye fix, so the count
  // covers both modes.
  s.spots.resize(2);
  s.spots[1].mode = settings::SpotMode::RedEye;
  EXPECT_EQ(spots_fixed_text(s), "Spots fixed: 2") << "red-eye fixes count";
  // The index counts from 0, so with two spots 1 is the last valid choice and 2 is already past
  // the end.
  EXPECT_EQ(chosen_spot(s, 1), 1u);
  EXPECT_FALSE(chosen_spot(s, 2)) << "an index past the list chooses none";
  EXPECT_FALSE(chosen_spot(s, std::nullopt));
  EXPECT_EQ(spot_texts(EditTool::Spots).title, "Remove spots");
  EXPECT_EQ(spot_texts(EditTool::RedEye).title, "Red eyes");
  EXPECT_EQ(spot_texts(EditTool::RedEye).hint, "Click each red eye.");
}

// --- Toolbar ----------------------------------------------------------------------------------

TEST(ToolbarModel, EntriesPerLevel) {
  // Dividers are written as "|", so one comparison checks the order of the buttons and their
  // grouping together.
  auto ids = [](bool advanced) {
    std::vector<std::string> out;
    for (const auto& e : toolbar_entries(advanced)) out.push_back(e.kind == ToolbarKind::Divider ? "|" : std::string(e.id));
    return out;
  };
  EXPECT_EQ(ids(false), (std::vector<std::string>{"before-after", "split", "side-by-side", "|", "tool-crop",
                                                  "tool-spots", "tool-masks", "|", "zoom-one"}));
  // The red-eye tool is the only entry the advanced level adds. It stands last among the tools, so
  // the indices before it are the same at both levels.
  EXPECT_EQ(ids(true), (std::vector<std::string>{"before-after", "split", "side-by-side", "|", "tool-crop",
                                                 "tool-spots", "tool-masks", "tool-red-eye", "|", "zoom-one"}));
  using ui::components::button::ButtonVariant;
  const auto entries = toolbar_entries(true);
  EXPECT_EQ(entries[0].on, ButtonVariant::Primary);
  EXPECT_EQ(entries[0].off, ButtonVariant::Secondary);
  // The compare modes and the tools share one look. Left out are entry 0, checked above, the
  // dividers at 3 and 8, and the zoom button at 9.
  for (std::size_t i : {1u, 2u, 4u, 5u, 6u, 7u}) {
    EXPECT_EQ(entries[i].on, ButtonVariant::Secondary) << entries[i].id;
    EXPECT_EQ(entries[i].off, ButtonVariant::Ghost) << entries[i].id;
  }
  EXPECT_EQ(entries[4].tour, "tool: crop");
  EXPECT_EQ(entries[6].tour, "tool: masks");
  EXPECT_EQ(entries[5].key, "q");
}

class ToolbarTest : public PanelTest {};

TEST_F(ToolbarTest, ButtonsOnFollowTheModesAndTheTool) {
  const auto entries = toolbar_entries(true);
  // Looks the entry up by id and asks for its state anew each time, so the answer reflects the
  // editor after the latest click.
  auto on = [&](std::string_view id) {
    for (const auto& e : entries)
      if (e.id == id) return toolbar_entry_on(e, *editor);
    return false;
  };
  toolbar_click(entries[0], *editor);  // before and after
  EXPECT_TRUE(on("before-after"));
  toolbar_click(entries[1], *editor);  // split
  EXPECT_TRUE(on("split"));
  EXPECT_FALSE(on("before-after")) << "at most one compare mode";
  toolbar_click(entries[4], *editor);  // crop
  EXPECT_EQ(editor->tool, EditTool::Crop);
  EXPECT_TRUE(on("tool-crop"));
  // Cleared first, so that finding it set afterwards proves the second click asked for the new
  // drawing.
  shown().render_again = false;
  toolbar_click(entries[4], *editor);  // crop again: no tool, drawn again
  EXPECT_EQ(editor->tool, EditTool::None);
  EXPECT_TRUE(shown().render_again);
  // The spots tool is not clicked off before masks is chosen: clicking another tool replaces the
  // current one, and only clicking the same one again ends in no tool.
  toolbar_click(entries[5], *editor);
  toolbar_click(entries[6], *editor);
  EXPECT_EQ(editor->tool, EditTool::Masks) << "spots straight to masks";
  // Split was clicked on above and not clicked again, so the state must also depend on a photo
  // being shown, and asking for it must not need one.
  editor->shown.reset();
  EXPECT_FALSE(on("split")) << "no photo: every compare button off";
}

}  // namespace
}  // namespace photo_app::editor::panels
