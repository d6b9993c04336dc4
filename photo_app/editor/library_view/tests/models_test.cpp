// The records the Library workspace draws: folder nesting, sidebar rows,
// compare partner and survey rows, rule chips, the tile menu, the status
// bar's texts and size steps, the header's chips and the Edit hint.
#include <gtest/gtest.h>

#include <cmath>

#include "photo_app/editor/library_view/folder_tree.h"
#include "photo_app/editor/library_view/panel_models.h"
#include "photo_app/editor/library_view/view_rules.h"
#include "shell/language.h"

namespace photo_app::editor::library_view {
namespace {

namespace lib = photo_app::library;

// Ids count up from 1 in argument order, so the tests can name a folder to fold by its place in
// the list. The name is what follows the last slash, which leaves it empty for a path such as
// "/x/y/".
std::vector<lib::Folder> folders(std::initializer_list<std::string> paths) {
  std::vector<lib::Folder> list;
  std::int64_t id = 1;
  for (const std::string& path : paths) list.push_back(lib::Folder{id++, path, path.substr(path.rfind('/') + 1), 3});
  return list;
}

// Drawn folder paths with their depth and fold mark.
std::vector<std::string> drawn(const std::vector<lib::Folder>& list, const std::set<std::int64_t>& folded = {}) {
  // Each row becomes path:depth:padding, with "+" after the depth when the folder has children;
  // the mark does not tell whether it is folded. "/p/a:1+:28" is one level down, has children and
  // starts at 28 px, which is 12 plus 16 for each level.
  std::vector<std::string> out;
  for (const FolderRow& row : visible_folder_rows(list, folded))
    out.push_back(list[row.entry.folder].path + ":" + std::to_string(row.entry.depth) +
                  (row.entry.has_children ? "+" : "") + ":" + std::to_string(static_cast<int>(row.left_padding)));
  return out;
}

TEST(FolderTree, FoldersNestByPathComponents) {
  using V = std::vector<std::string>;
  // The list comes ordered by name, not by path.
  EXPECT_EQ(drawn(folders({"/p/b", "/p", "/p/a/x", "/p/a"})), (V{"/p:0+:12", "/p/a:1+:28", "/p/a/x:2:44", "/p/b:1:28"}));
  // A parent that is not listed: nested under the nearest listed ancestor.
  EXPECT_EQ(drawn(folders({"/p", "/p/a/x"})), (V{"/p:0+:12", "/p/a/x:1:28"}));
  // "/a b" is no child of "/a", and "/a/b" comes before it.
  EXPECT_EQ(drawn(folders({"/a b", "/a", "/a/b"})), (V{"/a:0+:12", "/a/b:1:28", "/a b:0:12"}));
  // "-" and the space sort before "/" as bytes, so a plain string order would put "/a-b" between
  // "/a" and "/a/b" and part the child from its parent.
  EXPECT_EQ(drawn(folders({"/a-b", "/a/b", "/a"})), (V{"/a:0+:12", "/a/b:1:28", "/a-b:0:12"}));
  EXPECT_EQ(drawn(folders({"/x/y/", "/x"})), (V{"/x:0+:12", "/x/y/:1:28"}));  // a trailing slash
  EXPECT_TRUE(drawn(folders({})).empty());
}

TEST(FolderTree, FoldingHidesWhatLiesBelow) {
  using V = std::vector<std::string>;
  // The ids used below follow from this order: /p is 1, /p/a is 2, /p/a/x is 3, /p/b is 4 and /q
  // is 5.
  const auto list = folders({"/p", "/p/a", "/p/a/x", "/p/b", "/q"});
  EXPECT_EQ(drawn(list, {1}), (V{"/p:0+:12", "/q:0:12"}));
  // A folded row stays visible itself and keeps its "+", since only the rows below it go.
  EXPECT_EQ(drawn(list, {2}), (V{"/p:0+:12", "/p/a:1+:28", "/p/b:1:28", "/q:0:12"}));
  EXPECT_EQ(drawn(list, {1, 2}), (V{"/p:0+:12", "/q:0:12"}));
  // A folded folder with nothing inside hides nothing and has no fold button.
  EXPECT_EQ(drawn(list, {3, 5}), (V{"/p:0+:12", "/p/a:1+:28", "/p/a/x:2:44", "/p/b:1:28", "/q:0:12"}));
  // Id 3 is /p/a/x, which has no children. Its row reports folded as false although the id is in
  // the set, so an id left over from a time when the folder had children does no harm.
  const auto rows = visible_folder_rows(list, {3});
  EXPECT_FALSE(rows[2].folded);
}

TEST(FolderTree, PathOrderIsStableAndComponentWise) {
  // The first components decide: "a" is a prefix of "a b" and so comes first. Comparing whole
  // strings would give the opposite answer, as the space is a smaller byte than the slash.
  EXPECT_TRUE(path_components_less("/a/b", "/a b"));
  EXPECT_TRUE(path_components_less("/a", "/a/b"));
  EXPECT_FALSE(path_components_less("/a/b", "/a"));
  // Equal paths must compare as not less in both directions, or the sort that uses this order
  // would have no valid ordering to work with.
  EXPECT_FALSE(path_components_less("/a", "/a"));
  EXPECT_TRUE(path_inside("/a/b", "/a"));
  EXPECT_FALSE(path_inside("/a", "/a"));
  // A shared prefix is not enough: "/ab" starts with the bytes of "/a" but is a different
  // component.
  EXPECT_FALSE(path_inside("/ab", "/a"));
  // Many folders go through the same order (a stable sort with equal paths kept in place).
  std::vector<lib::Folder> many;
  // The numbers run from 49 down to 25 and then once more, so the input is in descending order and
  // each path occurs twice, 25 places apart.
  for (int i = 0; i < 50; ++i) many.push_back(lib::Folder{i + 1, "/r/" + std::to_string(49 - i % 25), "", 1});
  // The sort takes and returns positions in the folder list, not folders. It starts here from 0 to
  // 49 in order, so a pair of equal paths can be checked by comparing positions.
  const auto order = sort_folders_by_path([] {
    std::vector<std::size_t> v(50);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = i;
    return v;
  }(), many);
  for (std::size_t i = 1; i < order.size(); ++i) {
    EXPECT_FALSE(path_components_less(many[order[i]].path, many[order[i - 1]].path));
    if (many[order[i]].path == many[order[i - 1]].path) {
      // For "/r/49", held at positions 0 and 25, position 0 must still come first.
      EXPECT_LT(order[i - 1], order[i]);
    }
  }
}

// Photos get the ids 1 to n in list order, and neither a current photo nor a selection is set, so
// each test adds just the state it needs.
lib::Library library_with(std::size_t photos) {
  lib::Library library;
  for (std::size_t i = 0; i < photos; ++i) {
    lib::PhotoEntry e;
    e.id = static_cast<std::int64_t>(i + 1);
    library.entries.push_back(e);
  }
  return library;
}

TEST(ViewRules, TheComparePartner) {
  lib::Library library = library_with(5);
  EXPECT_EQ(compare_partner(library), std::nullopt) << "no current photo";
  library.current = 2;
  library.selected = {2};
  EXPECT_EQ(compare_partner(library), 3) << "the photo after the current one";
  library.selected = {4, 5};
  EXPECT_EQ(compare_partner(library), 4) << "two selected, neither current: the first selected";
  library.current = 5;
  library.selected = {5};
  // There is no wrap to the first photo, and the current photo is not offered as its own partner
  // although it is selected.
  EXPECT_EQ(compare_partner(library), std::nullopt) << "the last of the list";
  library.current = 9;
  library.selected = {};
  EXPECT_EQ(compare_partner(library), std::nullopt) << "not listed";
}

TEST(ViewRules, SurveyRowsAndZoom) {
  using Rows = std::vector<std::vector<std::int64_t>>;
  // The columns in these cases equal the square root of the count, rounded up: 2 for two or four
  // photos, 3 for five, 4 for ten. Rows fill in the given order and the last may be short, so ten
  // photos make rows of 4, 4 and 2.
  EXPECT_EQ(survey_rows({1, 2}), (Rows{{1, 2}}));
  EXPECT_EQ(survey_rows({1, 2, 3, 4}), (Rows{{1, 2}, {3, 4}}));
  EXPECT_EQ(survey_rows({5, 4, 3, 2, 1}), (Rows{{5, 4, 3}, {2, 1}}));
  EXPECT_EQ(survey_rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).size(), 3u);  // 4 columns
  EXPECT_TRUE(survey_rows({}).empty());
  EXPECT_TRUE(survey_uses_large_previews(4));
  EXPECT_FALSE(survey_uses_large_previews(5));

  // The zoomed length is three times the frame's, and the offset is minus the overhang times the
  // fraction. For a frame of 300 the overhang is 900 - 300 = 600, so 0.5 gives -300.
  EXPECT_EQ(zoom_axis(300, 0), (ZoomAxis{0, 900})) << "top-left corner meets the frame's";
  EXPECT_EQ(zoom_axis(300, 1), (ZoomAxis{-600, 900})) << "bottom-right corner meets the frame's";
  EXPECT_EQ(zoom_axis(300, 0.5f), (ZoomAxis{-300, 900}));
}

TEST(ViewRules, EmptyGridAndSlidePosition) {
  lib::Library library = library_with(3);
  EXPECT_TRUE(nothing_chosen(nullptr));
  EXPECT_TRUE(nothing_chosen(&library));
  library.filter.search = "beach";
  EXPECT_FALSE(nothing_chosen(&library));
  library.filter = {};
  // Label 0 is a filter in its own right, the "none" swatch, and must not be taken for an unset
  // label.
  library.filter.label = 0;
  EXPECT_FALSE(nothing_chosen(&library));
  library.filter = {};
  library.source = {lib::Source::Picked{}};
  EXPECT_FALSE(nothing_chosen(&library));

  // The position counts from 1. With no current photo, or one that is not listed such as 7 below,
  // it falls back to the first.
  EXPECT_EQ(slide_position(library), 1u);
  library.current = 3;
  EXPECT_EQ(slide_position(library), 3u);
  library.current = 7;
  EXPECT_EQ(slide_position(library), 1u);
}

TEST(Sidebar, RowsSectionsAndTheCurrentSource) {
  lib::Library library;
  library.source_counts = {1234, 0, 5, 2, 0};
  library.folders = folders({"/p", "/p/a"});
  // The boolean sends an album to its section: 7 goes to the plain albums, 9 to the smart ones.
  library.albums = {lib::Album{7, "Best", false, {}, 0}, lib::Album{9, "Four stars", true, {}, 3}};
  // The keywords run from kw1000 to kw1249. The sidebar stops after 200 rows, which makes kw1199
  // the last one shown.
  for (int i = 0; i < 250; ++i) library.keywords.push_back({"kw" + std::to_string(1000 + i), 1});
  library.source = {lib::Source::Album{7}};

  SidebarModel model = sidebar_model(library, {}, false);
  ASSERT_EQ(model.library_rows.size(), 4u) << "no extra versions row without any and without advanced mode";
  EXPECT_EQ(model.library_rows[0].id, "all");
  EXPECT_EQ(model.library_rows[0].count, 1234u);
  EXPECT_EQ(model.folder_rows[1].id, "folder-2");
  EXPECT_EQ(model.folder_rows[1].left_padding, 28);
  EXPECT_EQ(model.folder_rows[0].folded, std::optional<bool>(false));
  // No value means the row gets no fold button, as /p/a has no children; false above means it has
  // one and stands open.
  EXPECT_EQ(model.folder_rows[1].folded, std::nullopt);
  ASSERT_EQ(model.album_rows.size(), 1u);
  EXPECT_EQ(model.album_rows[0].icon, "icons/library.svg");
  EXPECT_TRUE(model.album_rows[0].current);
  EXPECT_EQ(model.smart_rows[0].icon, "icons/funnel.svg");
  EXPECT_FALSE(model.smart_rows[0].current);
  EXPECT_TRUE(model.show_smart_section);
  EXPECT_EQ(model.keyword_rows.size(), 200u);
  EXPECT_EQ(model.keyword_rows.back().id, "keyword-kw1199");

  library.albums.pop_back();
  // A source that matches no row leaves every row unmarked; the selection does not jump to "all".
  library.source = {lib::Source::Folder{99}};  // gone meanwhile
  model = sidebar_model(library, {}, false);
  EXPECT_FALSE(model.show_smart_section);
  for (const auto* rows : {&model.library_rows, &model.folder_rows, &model.album_rows})
    for (const SourceRow& row : *rows) EXPECT_FALSE(row.current) << row.id;
  model = sidebar_model(library, {}, true);
  EXPECT_EQ(model.library_rows.size(), 5u);
  EXPECT_EQ(model.library_rows.back().id, "copies");
  // The only smart album was removed above, so it is advanced mode alone that keeps the section on
  // screen here.
  EXPECT_TRUE(model.show_smart_section);

  EXPECT_TRUE(same_source({lib::Source::Keyword{"a"}}, {lib::Source::Keyword{"a"}}));
  EXPECT_FALSE(same_source({lib::Source::Keyword{"a"}}, {lib::Source::Keyword{"A"}}));
  // The kind of source counts as well as the number, since albums and folders can share an id.
  EXPECT_FALSE(same_source({lib::Source::Album{1}}, {lib::Source::Folder{1}}));
}

std::vector<std::string> ids_of(const RuleRow& row) {
  std::vector<std::string> ids;
  for (const RuleChip& chip : row.chips) ids.push_back(chip.id + (chip.selected ? "*" : ""));
  return ids;
}

TEST(RuleChips, RowsSelectionAndChanges) {
  using V = std::vector<std::string>;
  // With default rules the first chip of each row is selected: it stands for no condition on that
  // property.
  const std::vector<RuleRow> fresh = rule_rows({});
  ASSERT_EQ(fresh.size(), 5u);
  EXPECT_EQ(ids_of(fresh[0]), (V{"rule-stars-0*", "rule-stars-1", "rule-stars-2", "rule-stars-3", "rule-stars-4", "rule-stars-5"}));
  EXPECT_EQ(ids_of(fresh[1]), (V{"rule-flag-0*", "rule-flag-1", "rule-flag-2"}));
  EXPECT_EQ(ids_of(fresh[2]), (V{"rule-label-0*", "rule-label-1", "rule-label-2", "rule-label-3", "rule-label-4", "rule-label-5"}));
  EXPECT_EQ(ids_of(fresh[3]), (V{"rule-edited-0*", "rule-edited-1", "rule-edited-2"}));
  EXPECT_EQ(ids_of(fresh[4]), (V{"rule-days-0*", "rule-days-1", "rule-days-2", "rule-days-3"}));
  EXPECT_EQ(fresh[0].chips[3].label, "3+");

  lib::Rules rules;
  rules.min_rating = 3;
  rules.flag = lib::FlagRule::rejected;
  rules.label = lib::LabelRule::green;
  rules.edited = false;
  rules.days = 14;  // not offered: no chip selected
  const std::vector<RuleRow> set = rule_rows(rules);
  EXPECT_EQ(ids_of(set[0])[3], "rule-stars-3*");
  EXPECT_EQ(ids_of(set[1])[2], "rule-flag-2*");
  EXPECT_EQ(ids_of(set[2])[3], "rule-label-3*");
  EXPECT_EQ(ids_of(set[3])[2], "rule-edited-2*");
  // The first chip stays off too, because days does hold a value; only an unset one selects it.
  for (const std::string& id : ids_of(set[4])) EXPECT_EQ(id.find('*'), std::string::npos);

  // Each chip carries its one change.
  lib::Rules changed = rules;
  // A chip changes the rules passed to it, not those its row was built from. The changes below
  // therefore add up in this one copy, while the rows stay as they were.
  set[0].chips[0].change(changed);
  EXPECT_EQ(changed.min_rating, 0);
  set[1].chips[1].change(changed);
  EXPECT_EQ(changed.flag, lib::FlagRule::picked);
  set[2].chips[0].change(changed);
  EXPECT_EQ(changed.label, std::nullopt);
  set[2].chips[5].change(changed);
  EXPECT_EQ(changed.label, lib::LabelRule::purple);
  set[3].chips[1].change(changed);
  EXPECT_EQ(changed.edited, std::optional<bool>(true));
  set[4].chips[2].change(changed);
  EXPECT_EQ(changed.days, std::optional<std::uint32_t>(30));
  set[4].chips[0].change(changed);
  EXPECT_EQ(changed.days, std::nullopt);
  EXPECT_EQ(changed.keyword, rules.keyword);
}

TEST(StatusBar, TextsAndSizeSteps) {
  // The text functions below take no language, so one is chosen first; the expected strings are
  // those of index 0.
  shell::set_language_index(0);
  EXPECT_EQ(status_text(1234, 0, std::nullopt), "Photos: 1234, selected: 0");
  EXPECT_EQ(status_text(3, 2, std::string("Undone: Exposure")), "Photos: 3, selected: 2    Undone: Exposure");
  EXPECT_EQ(job_text(JobKind::Import, 3, 40), "Importing 3 of 40");
  EXPECT_EQ(job_text(JobKind::Print, 1, 2), "Preparing the print 1 of 2");
  EXPECT_EQ(thumb_size_text(400), "Size 400 px");
  // The step is applied before the result is held to 120 to 320: 400 less 20 is 380, which becomes
  // 320, not 300. The extremes check that unsigned arithmetic does not wrap: 10 less 20 must end
  // at 120, and the largest 32-bit value plus 20 at 320.
  const struct {
    std::uint32_t stored;
    int step;
    std::uint32_t result;
  } steps[] = {{320, 20, 320}, {130, -20, 120}, {400, -20, 320}, {160, 20, 180},
               {0, -20, 120},  {10, -20, 120},  {4294967295u, 20, 320}};
  for (const auto& s : steps) EXPECT_EQ(stepped_thumb_size(s.stored, s.step), s.result) << s.stored << s.step;
}

TEST(HeaderBar, FilterChipsAndTheViewSwitch) {
  lib::Filter filter;
  auto chips = filter_chips(filter, false);
  ASSERT_EQ(chips.size(), 4u) << "no Not used chip in Simple mode";
  EXPECT_TRUE(chips[0].active);
  chips = filter_chips(filter, true);
  ASSERT_EQ(chips.size(), 5u);
  EXPECT_EQ(chips[4].id, "f-rejected");

  chips[1].change(filter);  // Picked
  EXPECT_EQ(filter.flag, lib::FlagFilter::picked);
  chips[4].change(filter);  // Not used replaces Picked
  EXPECT_EQ(filter.flag, lib::FlagFilter::rejected);
  // The chips are built anew here because active is fixed when a chip is made; the older list
  // would not show the new flag.
  EXPECT_FALSE(filter_chips(filter, true)[1].active);
  // The same chip now switches its flag off, although it was built when no flag was set: change
  // looks at the filter it is given, not at the chip's own state.
  chips[4].change(filter);
  EXPECT_EQ(filter.flag, lib::FlagFilter::any);

  filter.min_rating = 4;
  EXPECT_TRUE(filter_chips(filter, false)[2].active);
  chips[2].change(filter);
  // A minimum of 4 counts as the chip being on, so the press clears it. The next press sets the
  // chip's own value of 3 and does not bring back the 4.
  EXPECT_EQ(filter.min_rating, 0);
  chips[2].change(filter);
  EXPECT_EQ(filter.min_rating, 3);

  filter = {};
  filter.label = 2;
  filter.search = "beach";
  EXPECT_FALSE(filter_chips(filter, false)[0].active) << "a label filter keeps All off";
  chips[0].change(filter);
  EXPECT_EQ(filter.label, std::nullopt);
  EXPECT_EQ(filter.search, "beach") << "All keeps the search";

  EXPECT_EQ(view_of_segment(2), LibraryView::Compare);
  EXPECT_EQ(view_of_segment(4), LibraryView::Grid);
  // A number that belongs to no segment gives the grid instead of an invalid view.
  EXPECT_EQ(view_of_segment(99), LibraryView::Grid);
  EXPECT_EQ(label_swatch_id(0), "f-label-none");
  EXPECT_EQ(label_swatch_id(2), "f-label-yellow");
}

TEST(InfoPanel, FactRowsAndSuggestions) {
  lib::Photo photo;
  photo.path = "/home/ann/a.jpg";
  photo.width = 6000;
  photo.height = 4000;
  photo.taken = "";
  EXPECT_EQ(fact_rows(photo).size(), 4u) << "taken, size, file size and folder always; no place";
  // The row for the capture time stays even with nothing to show, whereas camera and place get a
  // row only when they are known.
  EXPECT_EQ(fact_rows(photo)[0], (FactRow{LibraryText::Taken, ""}));
  photo.camera = "Canon";
  photo.position = lib::Position{48.8566, 2.3522};
  const auto rows = fact_rows(photo);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1], (FactRow{LibraryText::Camera, "Canon"}));
  EXPECT_EQ(rows.back(), (FactRow{LibraryText::Place, "48.85660, 2.35220"}));

  std::vector<lib::KeywordCount> keywords;
  for (const char* k : {"beach", "city", "dog", "eve", "fog", "gym", "hat", "ice", "jam", "kite"}) keywords.push_back({k, 1});
  // Words passed as the second argument are left out whatever their case, so "BEACH" removes
  // "beach". Eight of the ten remain, which is also the limit: the next check passes none and
  // still gets eight.
  EXPECT_EQ(keyword_suggestions(keywords, {"BEACH", "dog"}),
            (std::vector<std::string>{"city", "eve", "fog", "gym", "hat", "ice", "jam", "kite"}));
  EXPECT_EQ(keyword_suggestions(keywords, {}).size(), 8u);
}

TEST(EditHint, FollowsTheToolAndTheSelectedMask) {
  EXPECT_EQ(edit_hint(EditTool::None, std::nullopt), LibraryText::HintNoTool);
  EXPECT_EQ(edit_hint(EditTool::Masks, std::nullopt), LibraryText::HintMasks);
  ShownPhoto shown;
  settings::Mask radial, brush;
  radial.id = 1;
  brush.id = 2;
  brush.area = settings::Area::Brush{};
  shown.settings.masks = {radial, brush};
  shown.selected_mask = 1;
  EXPECT_EQ(edit_hint(EditTool::Masks, shown), LibraryText::HintMasks);
  shown.selected_mask = 2;
  EXPECT_EQ(edit_hint(EditTool::Masks, shown), LibraryText::HintBrush);
  // No mask has id 3, so a selection that points at nothing gives the general mask hint.
  shown.selected_mask = 3;
  EXPECT_EQ(edit_hint(EditTool::Masks, shown), LibraryText::HintMasks);
  // Outside the Masks tool the selected mask plays no part in the hint.
  EXPECT_EQ(edit_hint(EditTool::RedEye, shown), LibraryText::HintRedEye);
}

}  // namespace
}  // namespace photo_app::editor::library_view
