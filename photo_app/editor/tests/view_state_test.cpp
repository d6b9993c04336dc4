/*
 * Checks how the photo list, the selection, the current photo, the anchor and the workspace change
 * together on clicks, reloads, steps and switches. Photos are mostly written as positions 0 to 9
 * in a list sorted by name and turned into ids by the fixture. Many tests set the state's fields
 * directly, call one function and compare the outcome, so the starting state need not be one a
 * user could reach. Rows changed through SQL do not reach the loaded list until it is read again.
 * The splicing of long lists is tested apart, without an editor.
 */
#include "photo_app/editor/view_state.h"

#include "photo_app/editor/edit.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/tests/fixture.h"

namespace photo_app::editor {
namespace {

using testing::EditorTest;
using Button = MouseDown::Button;
namespace lib = photo_app::library;

class ViewStateTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host->prefs.sort = shell::settings::SortOrder::Name;
    ids = add_photos(package(), 10);
    open(package());
  }
  // Positions in the list to ids, and back.
  std::vector<std::int64_t> at(std::initializer_list<int> positions) const {
    std::vector<std::int64_t> out;
    for (int p : positions) out.push_back(ids[p]);
    return out;
  }
  // A negative position stands for no photo. Positions past the ten photos would read outside ids,
  // so callers must deal with kUnlisted themselves.
  std::optional<std::int64_t> at_opt(int position) const {
    return position < 0 ? std::nullopt : std::optional<std::int64_t>(ids[position]);
  }
  // Marks the photos in the catalog only: the loaded list still holds them until reload_library
  // runs.
  void hide(std::initializer_list<int> positions) {
    for (int p : positions)
      library::testing::exec(db(), "UPDATE photos SET removed = 1 WHERE id = " + std::to_string(ids[p]));
  }
  std::vector<std::int64_t> ids;
};

// A list's part replaced, the entries after it moved up or back, on one hand
// or (long lists) on several: every entry arrives whole at its place.
TEST(SpliceEntries, ReplacesThePartAndMovesTheRest) {
  // The entries from begin up to but not including end give way to middle new ones, so the list
  // ends with size - (end - begin) + middle entries.
  struct Case {
    std::size_t size, begin, end, middle;
  };
  // The cases keep, shrink and grow the list. {10, 2, 5, 3} swaps three entries for three, so the
  // tail stays put; {10, 2, 6, 1} moves the tail from 6 to 3 and leaves 7 entries; {10, 10, 10, 2}
  // only appends. In {450000, 5, 200005, 1} the last 249995 entries move up by 199999 places, so
  // source and target ranges overlap.
  const Case cases[] = {
      {10, 0, 0, 3},       {10, 2, 5, 3},      {10, 2, 6, 1},     {10, 10, 10, 2},   {10, 0, 10, 0},
      {450000, 0, 0, 2},    {450000, 0, 3, 0},  {450000, 7, 7, 9}, {450000, 100, 101, 20000}, {450000, 10, 20010, 5},
      {450000, 5, 200005, 1}, {450000, 0, 0, 120000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.begin) + "-" + std::to_string(c.end) + " by " +
                 std::to_string(c.middle));
    auto entry = [](std::int64_t id) {
      lib::PhotoEntry e;
      e.id = id;
      // The long path and the short name are stored differently, so moving an entry has to carry
      // over both a heap allocation and characters held inside the object.
      e.path = "/photos/a folder long enough to live on the heap/" + std::to_string(id) + ".jpg";
      e.file_name = std::to_string(id);  // held in the entry itself
      return e;
    };
    std::vector<lib::PhotoEntry> entries, middle, want;
    for (std::size_t i = 0; i < c.size; ++i) entries.push_back(entry(static_cast<std::int64_t>(i)));
    // New ids start above every old one, so the id in a failure message tells which of the two
    // lists the entry came from.
    for (std::size_t i = 0; i < c.middle; ++i) middle.push_back(entry(static_cast<std::int64_t>(1000000 + i)));
    // The expected list is built before the call, because splice_entries changes entries in place.
    want.insert(want.end(), entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(c.begin));
    want.insert(want.end(), middle.begin(), middle.end());
    want.insert(want.end(), entries.begin() + static_cast<std::ptrdiff_t>(c.end), entries.end());
    splice_entries(entries, c.begin, c.end, middle);
    ASSERT_EQ(entries.size(), want.size());
    // Stops at the first wrong entry. The longest result has 570000 entries, and one early
    // misplacement can shift all that follow.
    for (std::size_t i = 0; i < want.size(); ++i)
      if (entries[i] != want[i]) FAIL() << "entry " << i << " is " << entries[i].id << ", not " << want[i].id;
  }
}

TEST_F(ViewStateTest, OpeningMakesTheFirstPhotoCurrentAndSelected) {
  EXPECT_EQ(listed(), ids);
  EXPECT_EQ(lib().current, ids[0]);
  EXPECT_EQ(lib().selected, at({0}));
  EXPECT_EQ(lib().source_counts[0], 10u);
}

TEST_F(ViewStateTest, SelectOnClickCases) {
  // kNone becomes an empty optional. kUnlisted becomes the id 999999, which is set but not in the
  // list, as when the anchor photo has left it.
  constexpr int kNone = -1;
  constexpr int kUnlisted = 100;
  // All numbers are positions in the list: first the state before the click, then the click, then
  // the state wanted after it.
  struct Case {
    const char* name;
    std::vector<int> selected;
    int current, anchor;
    int clicked;
    MouseDown press;
    std::vector<int> want_selected;
    int want_current, want_anchor;
  };
  const MouseDown plain{};
  // The flags after the button are ctrl, super and shift, in that order, and the last number is
  // the click count.
  const MouseDown ctrl{Button::Left, true, false, false, 1};
  const MouseDown super_key{Button::Left, false, true, false, 1};
  const MouseDown shift{Button::Left, false, false, true, 1};
  const MouseDown shift_ctrl{Button::Left, true, false, true, 1};
  const MouseDown right{Button::Right, false, false, false, 1};
  // Ctrl moves the anchor to the clicked photo even when that photo leaves the selection: from {1,
  // 3, 5}, a click on the current 5 leaves {1, 3}, current 3 and anchor 5. Shift keeps a listed
  // anchor, so from anchor 7 a click on 3 selects 3 to 7 and the next range would again start at
  // 7. A set but unlisted anchor does not fall back to the current photo: the click on 4 selects 4
  // alone, although 2 is current.
  const Case cases[] = {
      {"plain click selects alone", {1, 3}, 3, 1, 6, plain, {6}, 6, 6},
      {"ctrl on the only selected photo keeps it", {2}, 2, 5, 2, ctrl, {2}, 2, 2},
      {"ctrl on the current photo among three", {1, 3, 5}, 5, 1, 5, ctrl, {1, 3}, 3, 5},
      {"ctrl on another selected photo", {1, 3, 5}, 5, 1, 3, ctrl, {1, 5}, 5, 3},
      {"ctrl adds an unselected photo", {1}, 1, 1, 4, ctrl, {1, 4}, 4, 4},
      {"super toggles like ctrl", {1}, 1, 1, 4, super_key, {1, 4}, 4, 4},
      {"shift without an anchor starts at the current photo", {2}, 2, kNone, 5, shift, {2, 3, 4, 5}, 5, kNone},
      {"shift from the anchor, in list order", {7}, 7, 7, 3, shift, {3, 4, 5, 6, 7}, 3, 7},
      {"shift with an anchor no longer listed", {2}, 2, kUnlisted, 4, shift, {4}, 4, 4},
      {"shift with neither anchor nor current", {}, kNone, kNone, 4, shift, {4}, 4, 4},
      {"shift and ctrl together toggle", {1}, 1, 1, 4, shift_ctrl, {1, 4}, 4, 4},
      {"right on a selected photo changes nothing", {1, 3}, 3, 1, 1, right, {1, 3}, 3, 1},
      {"right on an unselected photo selects it alone", {1, 3}, 3, 1, 8, right, {8}, 8, 8},
  };
  // Selection, current photo and anchor are all set anew, so no case depends on the one before it.
  for (const Case& c : cases) {
    std::vector<std::int64_t> selected;
    for (int p : c.selected) selected.push_back(ids[p]);
    lib().selected = selected;
    lib().current = at_opt(c.current);
    lib().anchor = c.anchor == kUnlisted ? std::optional<std::int64_t>(999999) : at_opt(c.anchor);
    select_on_click(*editor, ids[c.clicked], c.press);
    std::vector<std::int64_t> want;
    for (int p : c.want_selected) want.push_back(ids[p]);
    EXPECT_EQ(lib().selected, want) << c.name;
    EXPECT_EQ(lib().current, at_opt(c.want_current)) << c.name;
    EXPECT_EQ(lib().anchor, at_opt(c.want_anchor)) << c.name;
  }
  EXPECT_EQ(editor->workspace, Workspace::Library);
  // The extra one is the focus from opening the library in SetUp: 13 cases give 14.
  EXPECT_EQ(host->focus_count, 1 + static_cast<int>(std::size(cases))) << "every click focuses";
}

TEST_F(ViewStateTest, DoubleClicksOpenTheEditWorkspaceOnlyWithTheLeftButton) {
  // A double click is a press with a click count of 2. The single preview load counted at the end
  // belongs to the left one.
  select_on_click(*editor, ids[4], MouseDown{Button::Right, false, false, false, 2});
  EXPECT_EQ(editor->workspace, Workspace::Library);
  select_on_click(*editor, ids[4], MouseDown{Button::Left, false, false, false, 2});
  EXPECT_EQ(editor->workspace, Workspace::Edit);
  ASSERT_TRUE(editor->shown);
  EXPECT_EQ(editor->shown->photo_id, ids[4]);
  EXPECT_EQ(host->preview_loads, 1);
}

TEST_F(ViewStateTest, AFilmstripClickInEditShowsThePhotoWithoutWritingHistory) {
  switch_workspace(*editor, Workspace::Edit);
  // In Edit a rotation leaves its step pending, so a click that flushed it would show up as a
  // history row. step_photo, tested further down, does write it.
  rotate_photos(*editor, 1);
  ASSERT_TRUE(top().pending);
  select_on_click(*editor, ids[6], MouseDown{});
  EXPECT_EQ(editor->shown->photo_id, ids[6]);
  EXPECT_TRUE(top().pending) << "the pending step stays open";
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 0);
}

TEST_F(ViewStateTest, ClicksWithoutALibraryOnlyFocus) {
  editor->library.reset();
  select_on_click(*editor, ids[0], MouseDown{});
  EXPECT_EQ(host->focus_count, 2);  // opening focused once
}

TEST_F(ViewStateTest, ReloadRepairsSelectionAndCurrentPhoto) {
  // The current photo left; two listed photos stay selected.
  select({ids[1], ids[3], ids[5]});
  hide({5});
  reload_library(lib());
  EXPECT_EQ(lib().current, ids[1]);
  EXPECT_EQ(lib().selected, at({1, 3}));

  // The current photo and every selected photo left.
  select({ids[2], ids[3]});
  // The anchor is put on a photo about to be hidden, to show that it may go on naming an id that
  // is no longer listed.
  lib().anchor = ids[3];
  hide({2, 3});
  reload_library(lib());
  EXPECT_EQ(lib().current, ids[0]);
  EXPECT_EQ(lib().selected, at({0}));
  EXPECT_EQ(lib().anchor, ids[3]) << "reloads never move the anchor";

  // No current photo, a listed selection: it stays, the first photo becomes current.
  lib().selected = at({6, 7});
  // A current photo that is unset is treated differently from one that left the list: above, the
  // first selected photo took over, while here the first listed one does, although it is not
  // selected.
  lib().current.reset();
  reload_library(lib());
  EXPECT_EQ(lib().current, ids[0]);
  EXPECT_EQ(lib().selected, at({6, 7}));
}

TEST_F(ViewStateTest, AnEmptyListHasNoSelectionAndKeepsTheAnchor) {
  lib().anchor = ids[4];
  // A keyword that no photo has gives a query that succeeds with no rows. Unlike the failed query
  // in the next test, it replaces the list.
  lib().source = library::Source{library::Source::Keyword{"nowhere"}};
  const auto list_revision = lib().list_revision, entries_revision = lib().entries_revision;
  reload_library(lib());
  EXPECT_TRUE(lib().entries.empty());
  EXPECT_TRUE(lib().selected.empty());
  EXPECT_FALSE(lib().current);
  EXPECT_EQ(lib().anchor, ids[4]);
  EXPECT_EQ(lib().list_revision, list_revision + 1);
  EXPECT_EQ(lib().entries_revision, entries_revision + 1);
}

TEST_F(ViewStateTest, AFailedListQueryKeepsTheListLogsAndStillCounts) {
  // A blob in a text column makes this row unreadable, and with it the whole list query. It is the
  // last row by name, so nine good rows come before it, and keeping the old list shows that no
  // partial result is installed.
  library::testing::exec(db(), "UPDATE photos SET file_name = x'ff' WHERE id = " + std::to_string(ids[9]));
  // Only the set is changed, not the entry's own mark, so the mark seen below must come from the
  // reload.
  lib().missing = {ids[2]};
  const auto before = listed();
  const auto list_revision = lib().list_revision, entries_revision = lib().entries_revision;
  ::testing::internal::CaptureStderr();
  reload_library(lib());
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Only the start of the line is compared, since the rest is the error's own text.
  EXPECT_EQ(log.rfind("[ERROR photo_app::library] could not list photos: ", 0), 0u) << log;
  EXPECT_EQ(listed(), before);
  EXPECT_TRUE(lib().entries[2].missing) << "the marks follow the installed set on the kept list";
  EXPECT_EQ(lib().list_revision, list_revision + 1);
  EXPECT_EQ(lib().entries_revision, entries_revision + 1);
  EXPECT_EQ(lib().source_counts[0], 10u);
}

TEST_F(ViewStateTest, MovingTheCurrentPhoto) {
  // Steps are clamped to the ends of the list. From position 9, a step of 1 stays at 9 and still
  // returns true, selects the photo and moves the anchor there; a step of -100 lands on 0.
  select({ids[9]});
  lib().anchor = ids[2];
  EXPECT_TRUE(move_current_photo(lib(), 1));
  EXPECT_EQ(lib().current, ids[9]);
  EXPECT_EQ(lib().selected, at({9}));
  EXPECT_EQ(lib().anchor, ids[9]);
  EXPECT_TRUE(move_current_photo(lib(), -100));
  EXPECT_EQ(lib().current, ids[0]);

  // An id that is not listed has no position to step from, so the call returns false and leaves
  // the selection alone.
  lib().current = 424242;
  lib().selected = at({1, 2});
  EXPECT_FALSE(move_current_photo(lib(), 1));
  EXPECT_EQ(lib().selected, at({1, 2}));
}

TEST_F(ViewStateTest, StepPhotoWritesHistoryEvenWhenItCannotMove) {
  switch_workspace(*editor, Workspace::Edit);
  flip_photos(*editor);
  editor->tool = EditTool::Crop;
  lib().current = 424242;
  // The signal's effects arrive through the event queue. Running the queue before setting the
  // count to zero keeps changes from the setup out of it.
  int changes = 0;
  QObject::connect(editor.get(), &Editor::changed, [&] { ++changes; });
  testing::run_queued_events();
  changes = 0;
  // The pending step is written before the move is tried, so it reaches the history although the
  // move fails. The tool is put away only when the move succeeds, as the second step shows.
  step_photo(*editor, 1);
  testing::run_queued_events();
  EXPECT_EQ(changes, 0) << "no redraw";
  EXPECT_FALSE(top().pending);
  EXPECT_EQ(editor->tool, EditTool::Crop);

  lib().current = ids[3];
  step_photo(*editor, 1);
  EXPECT_EQ(lib().current, ids[4]);
  EXPECT_EQ(editor->tool, EditTool::None);
  EXPECT_EQ(editor->shown->photo_id, ids[4]);
}

TEST_F(ViewStateTest, SwitchingWorkspaces) {
  editor->tool = EditTool::Spots;
  editor->applied_look = AppliedLook{};
  switch_workspace(*editor, Workspace::Edit);
  EXPECT_EQ(editor->workspace, Workspace::Edit);
  EXPECT_EQ(editor->tool, EditTool::None);
  EXPECT_FALSE(editor->applied_look);
  ASSERT_TRUE(editor->shown);

  // Entering the slideshow stops playback even when the flag was already set.
  editor->slideshow_playing = true;
  switch_workspace(*editor, Workspace::Slideshow);
  EXPECT_FALSE(editor->slideshow_playing);
  EXPECT_TRUE(editor->shown) << "the slideshow keeps what was shown";

  switch_workspace(*editor, Workspace::Map);
  EXPECT_FALSE(editor->shown);

  // The field is set directly, so it is the workspace switch alone that has to bring the photo
  // back.
  editor->library_view = LibraryView::Loupe;
  switch_workspace(*editor, Workspace::Library);
  ASSERT_TRUE(editor->shown) << "the loupe shows the current photo again";
  EXPECT_EQ(editor->shown->photo_id, ids[0]);
  editor->library_view = LibraryView::Grid;
  switch_workspace(*editor, Workspace::Library);
  EXPECT_FALSE(editor->shown);
}

TEST_F(ViewStateTest, TheEditWorkspaceNeedsACurrentPhoto) {
  flip_photos(*editor);  // in Library: not pending
  // Setting the field skips the work of a real switch, so the second flip is made as in Edit and
  // its step is still pending back in Library. The refused switch below is then what writes it.
  editor->workspace = Workspace::Edit;
  flip_photos(*editor);
  editor->workspace = Workspace::Library;
  lib().current.reset();
  editor->tool = EditTool::Crop;
  switch_workspace(*editor, Workspace::Edit);
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_EQ(editor->tool, EditTool::None);
  EXPECT_FALSE(top().pending) << "the pending step was written";
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 1);
}

TEST_F(ViewStateTest, WithoutALibrarySwitchesStayAsTheyAre) {
  editor->library.reset();
  editor->tool = EditTool::Masks;
  // Without a library the switch returns before it touches anything, so even the tool stays. With
  // a library but no current photo, as in the test above, the tool is still put away.
  const int focus = host->focus_count;
  switch_workspace(*editor, Workspace::Edit);
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_EQ(editor->tool, EditTool::Masks);
  EXPECT_EQ(host->focus_count, focus);
}

TEST_F(ViewStateTest, GridAndLoupeActions) {
  // Within Library the action toggles: the first call opens the loupe and the second goes back to
  // the grid and drops the shown photo.
  loupe_view_action(*editor);
  EXPECT_EQ(editor->library_view, LibraryView::Loupe);
  ASSERT_TRUE(editor->shown);
  loupe_view_action(*editor);
  EXPECT_EQ(editor->library_view, LibraryView::Grid);
  EXPECT_FALSE(editor->shown);

  switch_workspace(*editor, Workspace::Edit);
  loupe_view_action(*editor);
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_EQ(editor->library_view, LibraryView::Loupe);
  EXPECT_TRUE(editor->shown);

  // The view was last set to the loupe, so the grid action has to change both the workspace and
  // the view.
  switch_workspace(*editor, Workspace::Map);
  grid_view_action(*editor);
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_EQ(editor->library_view, LibraryView::Grid);
  EXPECT_FALSE(editor->shown);
}

TEST_F(ViewStateTest, ChoosingASource) {
  switch_workspace(*editor, Workspace::Edit);
  editor->tool = EditTool::Crop;
  // Both photos are still listed under the new source, so a plain reload would have kept them.
  // Going back to the first photo is the doing of set_source.
  lib().selected = at({3, 4});
  lib().current = ids[4];
  set_source(*editor, library::Source{library::Source::AllPhotos{}});
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_EQ(editor->tool, EditTool::Crop) << "only the workspace field changes";
  EXPECT_FALSE(editor->shown);
  EXPECT_EQ(lib().current, ids[0]);
  EXPECT_EQ(lib().selected, at({0}));

  editor->library_view = LibraryView::Loupe;
  // This makes ids[7] the only picked photo, so choosing that source must make it current and, in
  // the loupe, show it.
  library::testing::exec(db(), "UPDATE photos SET flag = 1 WHERE id = " + std::to_string(ids[7]));
  set_source(*editor, library::Source{library::Source::Picked{}});
  ASSERT_TRUE(editor->shown);
  EXPECT_EQ(editor->shown->photo_id, ids[7]);
  set_source(*editor, library::Source{library::Source::Keyword{"nothing"}});
  EXPECT_FALSE(editor->shown);
}

TEST_F(ViewStateTest, TheLabelActionRemovesTheLabelAboveFive) {
  // Nothing is selected here by hand: the action applies to ids[0], which opening the library
  // selected.
  set_label_action(*editor, 3);
  EXPECT_EQ(meta(ids[0]).label, library::Label::Green);
  set_label_action(*editor, 9);
  EXPECT_EQ(meta(ids[0]).label, library::Label::None);
}

TEST_F(ViewStateTest, AShownPhotoWhoseRowCannotBeReadStays) {
  editor->library_view = LibraryView::Loupe;
  show_current_photo(*editor);
  ASSERT_EQ(editor->shown->photo_id, ids[0]);
  // The row is spoiled after the list was loaded, so ids[1] is still listed and can be made
  // current. Only reading its row fails, and the photo shown before stays instead of the view
  // going empty.
  library::testing::exec(db(), "UPDATE photos SET path = x'00' WHERE id = " + std::to_string(ids[1]));
  lib().current = ids[1];
  show_current_photo(*editor);
  EXPECT_EQ(editor->shown->photo_id, ids[0]);
}

}  // namespace
}  // namespace photo_app::editor
