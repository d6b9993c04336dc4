/*
 * Checks the filter chips: which chips a filter yields, which of them read as active, what a click
 * changes in the filter, and that a click in an Editor reloads the listing. The first two tests
 * work on a bare library::Filter; the last one goes through the fixture with three photos and ends
 * with an Editor that has no library and with no Editor at all.
 */
#include "photo_app/editor/filter_chips.h"

#include "photo_app/editor/tests/fixture.h"
#include "shell/language.h"

namespace photo_app::editor {
namespace {

using library::FlagFilter;
using testing::EditorTest;

// Writes each chip as its id plus + or -, in list order, so one string comparison covers presence,
// order and state.
std::string actives(const std::vector<FilterChip>& chips) {
  std::string out;
  for (const FilterChip& chip : chips) out += chip.id + (chip.active ? "+ " : "- ");
  return out;
}

TEST(FilterChips, WhichChipsShowAndWhichAreActive) {
  library::Filter filter;
  EXPECT_EQ(actives(filter_chips(filter, false)), "f-all+ f-picked- f-three- f-edited- ");
  filter.search = "beach";
  EXPECT_EQ(actives(filter_chips(filter, true)), "f-all+ f-picked- f-three- f-edited- f-rejected- ")
      << "the search text does not count";
  filter.min_rating = 4;
  filter.flag = FlagFilter::rejected;
  EXPECT_EQ(actives(filter_chips(filter, true)), "f-all- f-picked- f-three+ f-edited- f-rejected+ ");
  EXPECT_EQ(actives(filter_chips(filter, false)), "f-all- f-picked- f-three+ f-edited- ")
      << "without advanced mode no Not used chip, and its flag stays";
  filter = {};
  // Label 0 is a held value, unlike an unset label, so it switches f-all off.
  filter.label = 0;
  EXPECT_FALSE(filter_chips(filter, false)[0].active) << "the label 'none' is a condition";
  shell::set_language_index(2);
  EXPECT_EQ(filter_chips(library::Filter{}, true)[2].label, "3 étoiles et plus");
  // The language outlasts the call, so it goes back to 0 before the English text is compared and
  // before later tests run.
  shell::set_language_index(0);
  EXPECT_EQ(filter_chips(library::Filter{}, true)[4].label, "Not used");
}

TEST(FilterChips, WhatAClickChanges) {
  library::Filter filter;
  filter.flag = FlagFilter::rejected;
  apply_filter_chip(filter, "f-picked");
  EXPECT_EQ(filter.flag, FlagFilter::picked) << "Picked replaces Not used";
  apply_filter_chip(filter, "f-picked");
  EXPECT_EQ(filter.flag, FlagFilter::any);
  // Pairs of the rating before and after a click: below 3 it rises to 3, while 3 or 5 clears to 0.
  for (auto [before, after] : {std::pair{0, 3}, std::pair{1, 3}, std::pair{2, 3}, std::pair{3, 0}, std::pair{5, 0}}) {
    filter.min_rating = static_cast<std::uint8_t>(before);
    apply_filter_chip(filter, "f-three");
    EXPECT_EQ(filter.min_rating, after) << before;
  }
  apply_filter_chip(filter, "f-edited");
  EXPECT_TRUE(filter.edited_only);
  filter.search = "dog";
  filter.label = 2;
  filter.flag = FlagFilter::not_rejected;
  apply_filter_chip(filter, "f-all");
  EXPECT_EQ(filter.search, "dog");
  EXPECT_FALSE(filter.edited_only);
  EXPECT_EQ(filter.flag, FlagFilter::any);
  EXPECT_FALSE(filter.label);
  EXPECT_EQ(filter.min_rating, 0);
}

TEST_F(EditorTest, AChipClickReloadsTheLibraryEvenWhenNothingChanged) {
  // Ratings are 2, 3 and 4, so the three-star chip keeps two photos.
  add_photos(package(), 3, [](int i, library::NewPhoto& p) { p.meta.rating = static_cast<std::uint8_t>(i + 2); });
  open(package());
  const auto revision = lib().list_revision;
  click_filter_chip(editor.get(), "f-all");
  EXPECT_GT(lib().list_revision, revision);
  click_filter_chip(editor.get(), "f-three");
  EXPECT_EQ(listed().size(), 2u) << "the photos with 3 and 4 stars";

  editor->library.reset();
  click_filter_chip(editor.get(), "f-three");  // nothing to filter, the window is still refreshed
  editor.reset();
  click_filter_chip(nullptr, "f-three");
}

}  // namespace
}  // namespace photo_app::editor
