/*
 * Drives the commands behind the library, edit, import and slideshow panels and checks the editor
 * state, the catalog rows and the host's record of sheets and imports. Each test starts with ten
 * photos listed by name, so the order of the ids is also the order in which photos are stepped
 * through. Some tests change the database directly, behind the editor's back, to prove that a
 * command reads it again. Others pass zero, NaN or out-of-range values, which must leave the state
 * usable.
 */
#include <cmath>
#include <limits>

#include "photo_app/editor/commands/edit_panel_commands.h"
#include "photo_app/editor/commands/import_commands.h"
#include "photo_app/editor/commands/library_panel_commands.h"
#include "photo_app/editor/commands/slideshow_commands.h"
#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/library/history.h"

namespace photo_app::editor::commands {
namespace {

using namespace std::chrono_literals;
namespace lib = photo_app::library;

class PanelCommandsTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Set before the photos are opened so that the list comes up in name order; the slideshow test
    // counts on the last id being the last photo.
    commands->prefs.sort = shell::settings::SortOrder::Name;
    ids = open_photos(10);
  }
  std::vector<std::int64_t> ids;
};

TEST_F(PanelCommandsTest, TileStarsRateTheTileAloneOrTheWholeSelection) {
  select({ids[0], ids[1], ids[2]});
  // The sixth photo is not in the selection, so its stars select it alone and leave the three
  // selected before unrated. Further down the tile is part of the selection, and then all ten
  // photos get the rating.
  rate_tile(*editor, ids[5], 4);
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{ids[5]});
  EXPECT_EQ(lib().current, ids[5]);
  EXPECT_EQ(lib().anchor, ids[5]);
  EXPECT_EQ(meta(ids[5]).rating, 4);
  EXPECT_EQ(meta(ids[0]).rating, 0);

  select(ids);
  rate_tile(*editor, ids[3], 2);
  EXPECT_EQ(lib().selected.size(), 10u);
  for (std::int64_t id : ids) EXPECT_EQ(meta(id).rating, 2);
}

TEST_F(PanelCommandsTest, TakingPhotosOutOfTheSurvey) {
  select({ids[4], ids[9], ids[7]});
  lib().current = ids[7];
  // The current photo itself is taken out, so the current one becomes the first of those left.
  // When the last photo goes, there is no current photo either.
  take_out_of_view(*editor, ids[7]);
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{ids[4], ids[9]}));
  EXPECT_EQ(lib().current, ids[4]);
  take_out_of_view(*editor, ids[9]);
  take_out_of_view(*editor, ids[4]);
  EXPECT_TRUE(lib().selected.empty());
  EXPECT_FALSE(lib().current);
  EXPECT_EQ(listed().size(), 10u) << "the list is not read again";
}

TEST_F(PanelCommandsTest, ADoubleClickZoomsTheCellsAboutThePointAndAnotherUnzooms) {
  large_cell_click(*editor, ids[2], true, 1, CellPoint{400, 300, 100, 150});
  EXPECT_EQ(lib().current, ids[2]);
  EXPECT_FALSE(editor->cell_zoomed) << "one click only makes it current";
  large_cell_click(*editor, ids[2], false, 2, CellPoint{400, 300, 100, 150});
  EXPECT_FALSE(editor->cell_zoomed) << "a cell that may not zoom";
  large_cell_click(*editor, ids[2], true, 2, std::nullopt);
  EXPECT_FALSE(editor->cell_zoomed) << "bounds not known yet";
  // The cell point holds width, height, x and y. Here x gives 100 / 400 = 0.25, while y gives 450
  // / 300 = 1.5 and is held to 1.
  large_cell_click(*editor, ids[2], true, 2, CellPoint{400, 300, 100, 450});
  EXPECT_TRUE(editor->cell_zoomed);
  EXPECT_FLOAT_EQ(editor->cell_zoom_focus[0], 0.25f);
  EXPECT_FLOAT_EQ(editor->cell_zoom_focus[1], 1.0f) << "held to 0..1";
  // The click falls on another photo and at another point, but a double click while zoomed only
  // ends the zoom.
  large_cell_click(*editor, ids[3], true, 2, CellPoint{400, 300, 390, 10});
  EXPECT_FALSE(editor->cell_zoomed) << "unzooms wherever it lands";
}

TEST_F(PanelCommandsTest, ACellOfNoSizePlacesNoZoomCentre) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Dividing by a zero size gives NaN or infinity, and a NaN centre would carry on into later
  // scrolls, which start from the present centre. Each case must be refused: if one did zoom, the
  // next double click would merely unzoom and hide the failure.
  for (const CellPoint cell : {CellPoint{0, 300, 0, 0}, CellPoint{400, 0, 10, 10}, CellPoint{nan, 300, 1, 1},
                               CellPoint{400, INFINITY, 1, 1}, CellPoint{400, 300, nan, 1}}) {
    large_cell_click(*editor, ids[0], true, 2, cell);
    EXPECT_FALSE(editor->cell_zoomed);
    EXPECT_TRUE(std::isfinite(editor->cell_zoom_focus[0]) && std::isfinite(editor->cell_zoom_focus[1]));
  }
}

TEST_F(PanelCommandsTest, ScrollingMovesTheZoomedCentreByAThirdPerCell) {
  large_cell_scroll(*editor, 30, 30, 300, 300);
  EXPECT_EQ(editor->cell_zoom_focus, (std::array<float, 2>{0.5f, 0.5f})) << "not zoomed: nothing";
  large_cell_click(*editor, ids[0], true, 2, CellPoint{300, 300, 150, 150});
  // A full cell of scrolling moves the centre by a third, against the scroll: 90 / 900 = 0.1 takes
  // x from 0.5 to 0.4, and -45 / 900 = -0.05 takes y to 0.55.
  large_cell_scroll(*editor, 90, -45, 300, 300);
  EXPECT_FLOAT_EQ(editor->cell_zoom_focus[0], 0.4f);
  EXPECT_FLOAT_EQ(editor->cell_zoom_focus[1], 0.55f);
  large_cell_scroll(*editor, 9000, 0, 300, 300);
  EXPECT_EQ(editor->cell_zoom_focus[0], 0.0f);
  // One bad side voids the whole scroll. The height is fine here, so y would otherwise drop by
  // about 0.011, yet it stays at 0.55.
  large_cell_scroll(*editor, 10, 10, 0, 300);
  large_cell_scroll(*editor, 10, 10, 300, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(editor->cell_zoom_focus[0], 0.0f);
  EXPECT_FLOAT_EQ(editor->cell_zoom_focus[1], 0.55f);
}

TEST_F(PanelCommandsTest, FiltersAndSortOrder) {
  // The labels are written straight to the catalog, so the editor's list does not know them. The
  // filter finds the two photos only because it queries the catalog again.
  lib::testing::exec(db(), "UPDATE photos SET label = 2 WHERE id IN (" + std::to_string(ids[1]) + "," +
                               std::to_string(ids[2]) + ")");
  label_filter(*editor, 2);
  EXPECT_EQ(listed().size(), 2u);
  label_filter(*editor, 2);
  EXPECT_EQ(listed().size(), 10u) << "the same swatch again shows all";
  // No photo has been rated, so a minimum of three stars empties the list. It is set back to 0 so
  // that the sort check below sees all the photos.
  change_filter(*editor, [](lib::Filter& f) { f.min_rating = 3; });
  EXPECT_TRUE(listed().empty());
  change_filter(*editor, [](lib::Filter& f) { f.min_rating = 0; });

  choose_sort(*editor, shell::settings::SortOrder::TakenNewest);
  EXPECT_EQ(listed().front(), ids[9]);
  EXPECT_EQ(commands->prefs.sort, shell::settings::SortOrder::TakenNewest);
  show_start_screen(*editor);
  choose_sort(*editor, shell::settings::SortOrder::Rating);
  EXPECT_EQ(commands->prefs.sort, shell::settings::SortOrder::Rating) << "stored without a library";
}

TEST_F(PanelCommandsTest, FoldingAFolder) {
  // The set holds the folders that were toggled, not the open or closed ones, so a second toggle
  // removes the id again.
  toggle_folder(*editor, 7);
  EXPECT_TRUE(editor->folder_toggles.contains(7));
  toggle_folder(*editor, 7);
  EXPECT_FALSE(editor->folder_toggles.contains(7));
}

TEST_F(PanelCommandsTest, ClearingHistoryKeepsThePendingStep) {
  show_in_edit(ids[0]);
  auto exposure = [&](float v) {
    apply_edit(*editor, EditRequest::for_shown("Exposure", std::string("exposure"),
                                               [v](std::int64_t, lib::PhotoMeta& m) { m.settings.exposure = v; }));
  };
  exposure(1);
  clock.advance(1s);
  // Both edits share a merge key, but the second gap is a full second, so a new step starts. A
  // step waits in memory until the next one begins or the history is committed; only then does it
  // become a row.
  exposure(2);  // writes the first step's row; this one waits
  ASSERT_EQ(rows("SELECT count(*) FROM history"), 1);
  clear_history(*editor);
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 0);
  EXPECT_TRUE(top().pending);
  // Clearing deletes the rows of the list but not the undo steps, so both edits can still be
  // undone.
  EXPECT_EQ(lib().undo.size(), 2u);
  commit_history(*editor);
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 1) << "the pending step shows in the list later";
}

TEST_F(PanelCommandsTest, DeletingVersionsAndSavedLooks) {
  show_in_edit(ids[0]);
  ASSERT_TRUE(lib::insert_snapshot(lib().catalog, ids[0], "Version 1", settings::default_settings(), 1).ok());
  // A version is deleted by its row id, which is read from the table because the insert above does
  // not keep it. Saved looks below go by position: removing index 1 moves C down to it, and index
  // 5 does nothing.
  delete_snapshot(*editor, std::stoll(scalar("SELECT max(id) FROM snapshots")));
  EXPECT_EQ(rows("SELECT count(*) FROM snapshots"), 0);

  editor->store.looks = {{"A", {}, {}}, {"B", {}, {}}, {"C", {}, {}}};
  delete_saved_look(*editor, 1);
  ASSERT_EQ(editor->store.looks.size(), 2u);
  EXPECT_EQ(editor->store.looks[1].name, "C");
  delete_saved_look(*editor, 5);
  EXPECT_EQ(editor->store.looks.size(), 2u);
}

TEST_F(PanelCommandsTest, ToolSettingsOfTheShownPhoto) {
  set_brush_size(*editor, 40);  // nothing shown: nothing kept
  show_in_edit(ids[0]);
  set_brush_size(*editor, 40);
  set_spot_size(*editor, 25);
  set_brush_feather(*editor, 70);
  set_brush_erase(*editor, true);
  set_spot_copy(*editor, true);
  set_curve_channel(*editor, 3);
  set_grading_range(*editor, 1);
  set_mixer_band(*editor, 6);
  // A reference, not a copy, so the checks further down see what later commands change in the
  // shown photo. It holds only while the same photo stays shown.
  const ShownPhoto& s = *editor->shown;
  // Slider values are scaled on the way in: the brush size is divided by 100 and the spot size by
  // 1000, while the feather is kept as given.
  EXPECT_FLOAT_EQ(s.brush_size, 0.4f);
  EXPECT_FLOAT_EQ(s.spot_size, 0.025f);
  EXPECT_EQ(s.brush_feather, 70);
  EXPECT_TRUE(s.brush_erase);
  EXPECT_EQ(s.spot_mode, settings::SpotMode::Clone);
  EXPECT_EQ(s.curve_channel, 3);
  EXPECT_EQ(s.grading_range, 1);
  EXPECT_EQ(s.hsl_band, 6u);

  // Cleared first, so that the flag can only be set by choosing the mask.
  editor->shown->render_again = false;
  select_mask(*editor, 3);
  EXPECT_EQ(s.selected_mask, 3u);
  EXPECT_TRUE(s.render_again);
  toggle_mask_area(*editor);
  EXPECT_TRUE(s.show_mask_overlay);
  set_left_panel_tab(*editor, 1);
  EXPECT_EQ(editor->left_panel_tab, LeftPanelTab::History);
  set_left_panel_tab(*editor, 4);
  EXPECT_EQ(editor->left_panel_tab, LeftPanelTab::Versions);
}

TEST_F(PanelCommandsTest, ChosenSourcesOpenTheImportSheetOrSayWhyNot) {
  // The two numbers count the photos that can be opened and the raw files. With none of the first,
  // the message depends on whether any raw files were found, and no sheet opens.
  import_sources_chosen(*editor, {{"/card"}, 0, 3, false});
  EXPECT_EQ(status(), "Only camera raw files there. Raw files cannot be opened yet; use the camera’s JPEG or HEIC copies.");
  import_sources_chosen(*editor, {{"/card"}, 0, 0, false});
  EXPECT_EQ(status(), "No photos there that the app can open.");
  EXPECT_TRUE(commands->sheets.empty());

  editor->store.import_folder = "/pictures";
  commands->prefs.import_copy = true;
  // Twelve usable photos are enough, and the one raw file is passed on to the sheet. The folder
  // and the copy choice in the sheet come from the store and the preferences set just above.
  import_sources_chosen(*editor, {{"/card", "/more"}, 12, 1, false});
  ASSERT_EQ(commands->sheets.size(), 1u);
  EXPECT_EQ(commands->sheets[0].width, 520);
  EXPECT_EQ(std::get<ImportSheet>(commands->sheets[0].sheet),
            (ImportSheet{{"/card", "/more"}, 12, 1, false, std::filesystem::path("/pictures"), true}));
}

TEST_F(PanelCommandsTest, StartingTheImport) {
  editor->store.import_folder = "/pictures";
  commands->prefs.import_copy = true;
  // No destination means the photos stay where they are. This turns the copy preference off but
  // keeps the remembered folder, ready for the next import that does copy.
  start_import(*editor, {"/card"}, std::nullopt);
  EXPECT_FALSE(commands->prefs.import_copy);
  EXPECT_EQ(editor->store.import_folder, std::filesystem::path("/pictures")) << "left where they are: kept";
  ASSERT_EQ(commands->imports.size(), 1u);
  EXPECT_EQ(commands->sheets_closed, 1);

  start_import(*editor, {"/card"}, std::filesystem::path("/copies"));
  EXPECT_TRUE(commands->prefs.import_copy);
  EXPECT_EQ(editor->store.import_folder, std::filesystem::path("/copies"));
  EXPECT_EQ(commands->imports[1].second, std::filesystem::path("/copies"));
  // Loaded afresh from the data folder, so the check covers what is on disk and not just the
  // editor's memory.
  store::StoreFile file{data_dir};
  const store::Store saved = store::load_store(file);
  EXPECT_EQ(saved.import_folder, std::filesystem::path("/copies")) << "photo.json saved";
}

TEST_F(PanelCommandsTest, AtMostOneHundredPresetsAreKept) {
  std::vector<store::Preset> presets(101);
  for (std::size_t i = 0; i < presets.size(); ++i) presets[i].name = "P" + std::to_string(i);
  save_export_presets(*editor, presets);
  // The first hundred are kept in their order, so P100 is the one dropped.
  ASSERT_EQ(editor->store.export_presets.size(), 100u);
  EXPECT_EQ(editor->store.export_presets.back().name, "P99");
}

TEST_F(PanelCommandsTest, AFinishedJobLeavesTheListAndItsPhotosAreReadAgain) {
  auto running = std::make_shared<doc::jobs::Job>("import", 1);
  auto done = std::make_shared<doc::jobs::Job>("export", 2);
  doc::jobs::set_job_outcome(*done, doc::jobs::Done{});
  editor->jobs.list->jobs = {running, done};
  // The rating changes behind the editor, whose list entry still has the old one. It can show 5
  // only if finishing the job reads the named photo again.
  lib::testing::exec(db(), "UPDATE photos SET rating = 5 WHERE id = " + std::to_string(ids[0]));
  // Only the job that has an outcome is removed; the running one must stay in the list.
  job_finished(*editor, {ids[0]});
  EXPECT_EQ(editor->jobs.list->jobs, std::vector<doc::jobs::JobRef>{running});
  const auto entry = std::find_if(lib().entries.begin(), lib().entries.end(),
                                  [&](const lib::PhotoEntry& e) { return e.id == ids[0]; });
  EXPECT_EQ(entry->rating, 5);
}

TEST_F(PanelCommandsTest, SlideshowControls) {
  select({ids[9]});
  editor->slideshow_playing = false;
  // Moves the clock away from the old start time, so that a restarted slide can be told from an
  // untouched one.
  clock.advance(3s);
  step_slide(*editor, +1);
  EXPECT_EQ(lib().current, ids[9]) << "held at the end";
  EXPECT_EQ(editor->slide_started_at, clock.monotonic) << "its time starts again";
  // Stepping also selects the photo it reaches, and replaces the earlier selection instead of
  // adding to it.
  step_slide(*editor, -1);
  EXPECT_EQ(lib().current, ids[8]);
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{ids[8]});

  clock.advance(1s);
  toggle_slideshow(*editor);
  EXPECT_TRUE(editor->slideshow_playing);
  EXPECT_EQ(editor->slide_started_at, clock.monotonic);
  toggle_slideshow(*editor);
  EXPECT_FALSE(editor->slideshow_playing);
  set_slide_seconds(*editor, 8);
  EXPECT_EQ(editor->slide_seconds, 8);
  toggle_slide_text(*editor);
  EXPECT_FALSE(editor->slide_show_text);
  toggle_learn_panel(*editor);
  EXPECT_TRUE(editor->learn_open);
}

}  // namespace
}  // namespace photo_app::editor::commands
