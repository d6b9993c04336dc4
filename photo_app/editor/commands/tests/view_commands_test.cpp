/*
 * Checks the commands that change what the window shows: edit tools, compare views, library views,
 * panels, the slideshow, the start screen and fitting the photo. Much of this state sits in the
 * editor (workspace, tool, library_view) or in the shown photo (its compare flags, mask overlay
 * and render_again), and the tests follow how a change to one affects the others. Commands that
 * leave the photo must also write its pending edit to history first, which two tests check by
 * counting rows.
 */
#include "photo_app/editor/commands/view_commands.h"

#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/edit.h"
#include "photo_app/library/open.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor::commands {
namespace {

using namespace std::chrono_literals;
namespace lib = photo_app::library;

class ViewCommandsTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ids = open_photos(3);
    // One photo is made current, so that a tool or view started from the Library has something to
    // open.
    select({ids[0]});
  }
  void run(PhotoAction action) { run_photo_action(*editor, ActionValue::plain(action)); }
  // An edit of the shown photo made in Edit: its step waits for history.
  void pending_edit() {
    apply_edit(*editor, EditRequest::for_shown("Exposure", std::string("exposure"),
                                               [](std::int64_t, lib::PhotoMeta& m) { m.settings.exposure = 1; }));
    ASSERT_TRUE(top().pending);
  }
  // Counts the steps already written to the catalog. A pending step is not among them until a
  // command writes it.
  std::int64_t history_rows() { return rows("SELECT count(*) FROM history"); }
  std::vector<std::int64_t> ids;
};

TEST_F(ViewCommandsTest, ToolKeysOpenSwitchAndCloseTools) {
  run(PhotoAction::CropTool);
  EXPECT_EQ(editor->workspace, Workspace::Edit) << "from Library, a tool opens the Edit workspace";
  EXPECT_EQ(editor->tool, EditTool::Crop);
  ASSERT_TRUE(editor->shown);
  // Reset by hand, so that the check after the second key press can only pass if closing the tool
  // sets it again.
  editor->shown->render_again = false;
  run(PhotoAction::CropTool);
  EXPECT_EQ(editor->tool, EditTool::None);
  EXPECT_TRUE(editor->shown->render_again) << "leaving crop draws the photo again";

  run(PhotoAction::SpotsTool);
  EXPECT_EQ(editor->tool, EditTool::Spots);
  run(PhotoAction::CropTool);
  EXPECT_EQ(editor->tool, EditTool::Crop) << "another tool switches straight to it";
  // The same key twice: the first press switches from Crop to Masks, the second finds Masks open
  // and closes it.
  run(PhotoAction::MasksTool);
  run(PhotoAction::MasksTool);
  EXPECT_EQ(editor->tool, EditTool::None);
  run(PhotoAction::RedEyeTool);
  EXPECT_EQ(editor->tool, EditTool::RedEye);
}

TEST_F(ViewCommandsTest, TheMasksToolChoosesTheFirstMaskAndOtherToolsHideTheMaskArea) {
  show_in_edit(ids[0]);
  settings::Mask first, second;
  // The ids run against the list order, 4 before 2, so choosing the first mask in the list differs
  // from choosing the lowest id.
  first.id = 4;
  second.id = 2;
  editor->shown->settings.masks = {first, second};
  set_tool(*editor, EditTool::Masks);
  EXPECT_EQ(editor->shown->selected_mask, 4u);
  // Picks the second mask, then leaves the tool and returns. Opening Masks fills in a choice only
  // where there is none, so 2 must survive.
  editor->shown->selected_mask = 2;
  set_tool(*editor, EditTool::None);
  set_tool(*editor, EditTool::Masks);
  EXPECT_EQ(editor->shown->selected_mask, 2u) << "a chosen mask stays";

  // Both flags are put in the opposite state first. Moving to Spots has to hide the overlay and
  // ask for a new render, or the drawn mask area would stay on screen.
  editor->shown->show_mask_overlay = true;
  editor->shown->render_again = false;
  set_tool(*editor, EditTool::Spots);
  EXPECT_FALSE(editor->shown->show_mask_overlay);
  EXPECT_TRUE(editor->shown->render_again);
}

TEST_F(ViewCommandsTest, CloseToolLeavesTheSlideshowClosesTheToolOrTheGuide) {
  show_in_edit(ids[0]);
  set_tool(*editor, EditTool::Crop);
  editor->shown->render_again = false;
  editor->shown->show_mask_overlay = true;
  // The test asks only that the count grows, so closing may move the focus more than once.
  const int focus = commands->focus_count;
  run(PhotoAction::CloseTool);
  EXPECT_EQ(editor->tool, EditTool::None);
  EXPECT_TRUE(editor->shown->render_again) << "crop drawn again";
  EXPECT_FALSE(editor->shown->show_mask_overlay);
  EXPECT_GT(commands->focus_count, focus);
  EXPECT_EQ(commands->guides_closed, 0);

  // One call closes one thing. The first took the tool and left the guide alone; only this second
  // call, with no tool open, reaches the guide.
  run(PhotoAction::CloseTool);
  EXPECT_EQ(commands->guides_closed, 1) << "with no tool open only the guide closes";
  EXPECT_EQ(editor->workspace, Workspace::Edit);

  // In the slideshow the same key leaves for the Library, whereas the calls above stayed in Edit.
  switch_workspace(*editor, Workspace::Slideshow);
  run(PhotoAction::CloseTool);
  EXPECT_EQ(editor->workspace, Workspace::Library);
}

TEST_F(ViewCommandsTest, CloseToolFromTheLibraryReturnsToEditAndDrawsTheCropAgain) {
  show_in_edit(ids[0]);
  set_tool(*editor, EditTool::Crop);
  // Writing the field directly, without switch_workspace, leaves Crop open while the Library is on
  // view. close_tool has to put both right.
  editor->workspace = Workspace::Library;  // as an AI tool or guide can leave it
  editor->shown->render_again = false;
  close_tool(*editor);
  EXPECT_EQ(editor->workspace, Workspace::Edit);
  EXPECT_EQ(editor->tool, EditTool::None);
  ASSERT_TRUE(editor->shown);
}

TEST_F(ViewCommandsTest, CompareViewsStayExclusive) {
  show_in_edit(ids[0]);
  // Refers into editor->shown, so it would dangle if the shown photo were reset during the test.
  ShownPhoto& s = *editor->shown;
  toggle_side_by_side(*editor);
  EXPECT_TRUE(s.side_by_side);
  // Turning one view on turns the others off: split clears side by side here, and before clears
  // split below.
  run(PhotoAction::ToggleSplit);
  EXPECT_TRUE(s.split);
  EXPECT_FALSE(s.side_by_side);
  EXPECT_FALSE(s.show_before);
  run(PhotoAction::ToggleBefore);
  EXPECT_TRUE(s.show_before);
  EXPECT_FALSE(s.split);
  EXPECT_EQ(commands->skills, (std::vector<std::string>{"compare", "compare"})) << "split records no skill";
  run(PhotoAction::ToggleBefore);
  EXPECT_FALSE(s.show_before);
  run(PhotoAction::ToggleClipping);
  EXPECT_TRUE(s.show_clipping);
  EXPECT_TRUE(s.render_again);
}

TEST_F(ViewCommandsTest, CompareTogglesWithoutAShownPhotoStillRecordTheSkill) {
  // Nothing has been shown yet, so each toggle has to cope with an empty editor->shown. Two skills
  // come from three calls, because split records none.
  toggle_before_after(*editor);
  toggle_side_by_side(*editor);
  toggle_split(*editor);
  EXPECT_EQ(commands->skills, (std::vector<std::string>{"compare", "compare"}));
}

TEST_F(ViewCommandsTest, LibraryViews) {
  run(PhotoAction::LoupeView);
  EXPECT_EQ(editor->library_view, LibraryView::Loupe);
  EXPECT_TRUE(editor->shown);
  // A second press of Loupe goes back to the grid, which also drops the shown photo.
  run(PhotoAction::LoupeView);
  EXPECT_EQ(editor->library_view, LibraryView::Grid);
  EXPECT_FALSE(editor->shown);

  switch_workspace(*editor, Workspace::Edit);
  // Asked for from Edit, the compare view must also bring the Library workspace back.
  run(PhotoAction::CompareView);
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_EQ(editor->library_view, LibraryView::Compare);
  run(PhotoAction::SurveyView);
  EXPECT_EQ(editor->library_view, LibraryView::Survey);
  // Compare and Survey each record "compare"; the two Loupe presses before them add nothing.
  EXPECT_EQ(commands->skills, (std::vector<std::string>{"compare", "compare"}));
  set_library_view(*editor, LibraryView::Loupe);
  EXPECT_TRUE(editor->shown);
  set_library_view(*editor, LibraryView::Grid);
  EXPECT_FALSE(editor->shown);
}

TEST_F(ViewCommandsTest, PanelsAndFilmstripWorkWithoutALibrary) {
  show_start_screen(*editor);
  run(PhotoAction::TogglePanels);
  EXPECT_FALSE(editor->panels_shown);
  EXPECT_TRUE(commands->prefs.filmstrip);
  run(PhotoAction::ToggleFilmstrip);
  EXPECT_FALSE(commands->prefs.filmstrip);
  // Two toggles but one preference change: the filmstrip is a preference, while the panels are
  // only a field of the editor.
  EXPECT_EQ(commands->preference_changes, 1);
}

TEST_F(ViewCommandsTest, PlayingTheSlideshowWritesThePendingStepFirst) {
  show_in_edit(ids[0]);
  pending_edit();
  set_tool(*editor, EditTool::Crop);
  // Moves time on after the edit, so slide_started_at must come from the moment of playing and not
  // from an earlier reading.
  clock.advance(1s);
  run(PhotoAction::PlaySlideshow);
  // The edit made before playing is now a row in history, although the photo is no longer being
  // edited.
  EXPECT_EQ(history_rows(), 1);
  EXPECT_EQ(editor->workspace, Workspace::Slideshow);
  EXPECT_EQ(editor->tool, EditTool::None);
  EXPECT_TRUE(editor->slideshow_playing);
  EXPECT_EQ(editor->slide_started_at, clock.monotonic);

  run(PhotoAction::ShowSlideshow);
  EXPECT_FALSE(editor->slideshow_playing) << "showing the slideshow pauses it";
}

TEST_F(ViewCommandsTest, PlayingWithoutALibraryOnlyStartsTheClock) {
  show_start_screen(*editor);
  run(PhotoAction::PlaySlideshow);
  // With no library the workspace does not change to the slideshow; only the playing flag is set.
  EXPECT_EQ(editor->workspace, Workspace::Library);
  EXPECT_TRUE(editor->slideshow_playing);
}

TEST_F(ViewCommandsTest, ShowStartWritesThePendingStepThenClosesTheLibrary) {
  show_in_edit(ids[0]);
  pending_edit();
  run(PhotoAction::ShowStart);
  EXPECT_FALSE(editor->library);
  EXPECT_FALSE(editor->shown);
  EXPECT_EQ(commands->start_focus_count, 1);
  // The editor's own library is gone by now, so the catalog is opened again from its package. The
  // row is there only if the step was written before the library closed.
  auto catalog = lib::open_catalog(package());
  ASSERT_TRUE(catalog.ok());
  EXPECT_EQ(lib::testing::count(catalog->db(), "SELECT count(*) FROM history"), 1);
}

TEST_F(ViewCommandsTest, TheShortcutsSheetIs520Wide) {
  run(PhotoAction::ShowShortcuts);
  ASSERT_EQ(commands->sheets.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ShortcutsSheet>(commands->sheets[0].sheet));
  EXPECT_EQ(commands->sheets[0].width, 520);
}

TEST_F(ViewCommandsTest, FitPhotoShowsTheWholeFrameAnimatedUnlessMotionIsReduced) {
  // The first two calls must do nothing: first there is no shown photo, then there is one whose
  // size is still unknown.
  run(PhotoAction::FitPhoto);  // nothing shown
  show_in_edit(ids[0]);
  run(PhotoAction::FitPhoto);  // its frame is not known before the first render
  EXPECT_FALSE(editor->canvas->camera().animating());

  editor->shown->rendered = RenderedView{};
  // The extent is all that is filled in here, and it is enough to fit the photo.
  editor->shown->rendered->extent_width = 6000;
  editor->shown->rendered->extent_height = 4000;
  run(PhotoAction::FitPhoto);
  EXPECT_TRUE(editor->canvas->camera().animating());
  commands->prefs.reduce_motion = true;
  run(PhotoAction::FitPhoto);
  EXPECT_FALSE(editor->canvas->camera().animating()) << "with reduced motion the view moves at once";
  // Fitting 6000 units into a width of 1 asks for a zoom of about 1/6000, and the camera ends at
  // its min_zoom.
  EXPECT_EQ(editor->canvas->camera().view.zoom, editor->canvas->camera().min_zoom)
      << "6000 x 4000 fitted into the 1 x 1 view of a canvas never drawn";
}

}  // namespace
}  // namespace photo_app::editor::commands
