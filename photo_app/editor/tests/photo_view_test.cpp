// The shown photo on the canvas with the real develop pipeline: first load,
// renders, the canvas's content, compare views, gestures and their history
// steps. Photos are generated in memory by the host's loader.
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "canvas/texts.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/photo_area_model.h"
#include "photo_app/editor/photo_pointer.h"
#include "photo_app/editor/photo_render.h"
#include "photo_app/editor/photo_view.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor {
namespace {

namespace pc = ::canvas;
using testing::run_events_until;

// Loads generated 3:2 photos (red for a.jpg, blue for b.jpg, a test chart
// otherwise), 1200 x 800 full-size pixels unless a test asks for more; renders with the real
// pipeline, optionally held at a gate.
class PhotoViewHost : public testing::RecordingHost {
 public:
  // Counts the call and then runs the editor's real function, so the tests exercise the true
  // loading path.
  void spawn_preview_load(Editor& e) override {
    ++preview_loads;
    editor::spawn_preview_load(e);
  }
  void preview_tick(Editor& e) override { editor::preview_tick(e); }

  imaging::LoadResult<imaging::LoadedPhoto> load_photo(const std::string& path,
                                                       std::optional<std::uint32_t> max_side) const override {
    // Counted before the failure check, so failed loads are included. The counters are atomic and
    // mutable because this method is const and may run on a background thread.
    ++loads;
    // Every load with a limit overwrites this value, so it holds the latest limit; a load without
    // one leaves it alone.
    if (max_side) first_load_limit = *max_side;
    if (failure) return base::fail(*failure);
    imaging::LoadedPhoto photo;
    // The full size is reported even when the pixels are limited: a width of 1200 gives 1200 x
    // 800.
    photo.full_width = full_width, photo.full_height = full_width * 2 / 3;
    const std::string name = std::filesystem::path(path).filename();
    // The limit never enlarges: with 2560 allowed and 1200 available, w is 1200 and h is 800.
    const std::uint32_t w = max_side ? std::min(*max_side, full_width) : full_width, h = w * 2 / 3;
    if (name == "a.jpg" || name == "b.jpg") {
      photo.image = imaging::FloatImage(w, h);
      for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        photo.image.pixels[i * 3 + 0] = name == "a.jpg" ? 0.8f : 0.0f;
        photo.image.pixels[i * 3 + 1] = 0.0f;
        photo.image.pixels[i * 3 + 2] = name == "a.jpg" ? 0.0f : 0.8f;
      }
    } else {
      photo.image = develop::testing::generated_photo(w, h);
    }
    return photo;
  }

  // Records the job, waits at the gate, then runs the real render. Jobs pass in the order they
  // were recorded: with released at 1, job 0 goes on and job 1 keeps waiting until the next
  // release or an open gate.
  std::optional<RenderedPicture> render_view(const RenderJob& job) const override {
    std::unique_lock guard(lock);
    jobs.push_back(job);
    const std::size_t index = jobs.size() - 1;
    opened.wait(guard, [&] { return gate_open || index < released; });
    // The lock is given up during the render, so the test can read the counts and other renders
    // can enter meanwhile.
    guard.unlock();
    auto result = editor::render_view(job);
    guard.lock();
    // Outcomes are stored in the order renders finish, which may differ from the order of jobs.
    // False means that the render gave no picture.
    outcomes.push_back(result.has_value());
    return result;
  }

  // Renders wait until released one by one, or the gate opens for all.
  void hold() {
    std::lock_guard guard(lock);
    gate_open = false;
  }
  void release_one() {
    {
      std::lock_guard guard(lock);
      ++released;
    }
    // All waiters are woken because each one waits for its own index; waking a single one might
    // pick a job that may not go yet.
    opened.notify_all();
  }
  void open_gate() {
    {
      std::lock_guard guard(lock);
      gate_open = true;
    }
    opened.notify_all();
  }
  std::size_t job_count() const {
    std::lock_guard guard(lock);
    return jobs.size();
  }
  std::size_t outcome_count() const {
    std::lock_guard guard(lock);
    return outcomes.size();
  }

  std::uint32_t full_width = 1200;  // 3:2 photos
  mutable std::atomic<int> loads{0};
  mutable std::atomic<std::uint32_t> first_load_limit{0};
  // While this is set, load_photo returns the error and makes no picture.
  std::optional<imaging::LoadError> failure;
  // Guards jobs, outcomes, gate_open and released, which render threads and the test both use. The
  // tests read jobs directly at points where no render is adding to it.
  mutable std::mutex lock;
  mutable std::condition_variable opened;
  mutable std::vector<RenderJob> jobs;
  mutable std::vector<bool> outcomes;
  bool gate_open = true;
  std::size_t released = 0;
};

class PhotoViewTest : public testing::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    view_host = std::make_shared<PhotoViewHost>();
    // Both pointers share one host: host serves the base fixture, view_host gives the tests the
    // gate and the counters. It is swapped in before open() is called.
    host = view_host;
    ids = add_photos(package(), 3);
    open(package());
  }
  void TearDown() override {
    // The gate opens first, because a render still waiting at it would never finish and could
    // block the teardown.
    view_host->open_gate();
    EditorTest::TearDown();
  }
  // The photo area of 800 x 600 at the window's origin.
  // As the area widget does when it is laid out.
  void place_area() {
    editor->canvas->set_element_bounds(pc::ElementBounds{0, 0, 800, 600});
    // Comes after the bounds are set, since the viewport is taken from them.
    editor->canvas->sync_viewport(1.0f);
  }
  void show(std::size_t index, Workspace workspace = Workspace::Edit) {
    select({ids[index]});
    switch_workspace(*editor, workspace);
    ASSERT_TRUE(editor->shown);
  }
  // A new record's count is already 1 while its first render waits, so 2 means that one render has
  // arrived and 3 that two have. The shown photo is checked each time because it can be dropped
  // while events run.
  bool rendered_count(std::uint64_t n) {
    return run_events_until([&] { return editor->shown && editor->shown->render_count >= n; });
  }
  void idle() { run_events_until([&] { return editor->shown && !editor->shown->rendering; }); }
  // Draws frames until the canvas shows its level complete.
  pc::FrameTiles frames_until_complete() {
    pc::FrameTiles frame;
    run_events_until([&] {
      // Asking for a frame is part of the wait, as tiles are requested by drawing. Both conditions
      // are needed: a complete level and no tile still pending. After a timeout the last frame is
      // returned as it is, so callers check its tiles.
      frame = editor->canvas->prepare_frame(1.0f);
      return frame.complete && editor->canvas->pending().empty();
    });
    return frame;
  }

  std::shared_ptr<PhotoViewHost> view_host;
  std::vector<std::int64_t> ids;
};

TEST_F(PhotoViewTest, AShownPhotoLoadsRendersAndIsFittedOnce) {
  // With background work off the test's own thread, the photo is still opening when show() returns
  // and its message can be seen.
  view_host->background_inline = false;
  show(2);
  EXPECT_EQ(photo_area_model(*editor, {}).message, std::string(pc::canvas_text(pc::CanvasText::OpeningPhoto)));
  ASSERT_TRUE(rendered_count(2));
  const ShownPhoto& s = *editor->shown;
  EXPECT_EQ(view_host->first_load_limit.load(), 2560u);
  EXPECT_EQ(s.full_width, 1200u);  // the size the load reports replaces the row's
  EXPECT_EQ(view_host->loads.load(), 1) << "no full-size load beside the first one";
  EXPECT_EQ(view_host->job_count(), 1u);
  EXPECT_FALSE(s.opening);
  ASSERT_TRUE(s.rendered);
  EXPECT_EQ(s.rendered->long_edge, 1200u);  // the fit rule: at most 1600, never above the frame
  EXPECT_EQ(s.rendered->extent_width, 1200);
  EXPECT_EQ(s.rendered->extent_height, 800);
  EXPECT_EQ(s.rendered->image->width, 1200u);
  ASSERT_TRUE(s.histogram);
  // Each pixel is counted once: 1200 x 800 makes 960000.
  EXPECT_EQ(s.histogram->count, 1200u * 800);
  EXPECT_FALSE(s.view_placed);  // no bounds yet

  place_area();
  const pc::PhotoAreaModel model = photo_area_model(*editor, {});
  EXPECT_FALSE(model.message);
  EXPECT_EQ(model.photo, (pc::Size{1200, 800}));
  run_events_until([&] { return editor->shown->view_placed; });
  EXPECT_TRUE(editor->shown->view_placed);
  // The fit leaves 64 pixels of the area free in each direction: 800 - 64 = 736 and 600 - 64 =
  // 536. The smaller ratio wins, 736 / 1200 = 0.613 against 536 / 800 = 0.67, so the whole photo
  // is visible.
  EXPECT_DOUBLE_EQ(editor->canvas->view().zoom, std::min(736.0 / 1200, 536.0 / 800));
}

TEST_F(PhotoViewTest, TenChangesDuringOneRenderMakeExactlyOneMoreRender) {
  view_host->background_inline = false;
  // The gate closes before the photo is shown, so its very first render is the one that waits.
  view_host->hold();
  show(2);
  ASSERT_TRUE(run_events_until([&] { return view_host->job_count() == 1; }));
  ASSERT_TRUE(editor->shown->rendering);
  for (int i = 1; i <= 10; ++i) {
    editor->shown->settings.exposure = 0.1f * float(i);
    // The ten requests all land in this one flag, which is why they add up to a single further
    // render.
    editor->shown->render_again = true;
    request_preview(*editor);
    testing::run_queued_events();
  }
  EXPECT_EQ(view_host->job_count(), 1u);
  view_host->open_gate();
  ASSERT_TRUE(rendered_count(3));
  idle();
  // The condition is never true, so this runs events for the full 100 milliseconds and gives an
  // unwanted third render time to appear.
  run_events_until([] { return false; }, std::chrono::milliseconds(100));
  ASSERT_EQ(view_host->job_count(), 2u);
  // The second job carries the last exposure, 0.1 * 10, so settings are read when a render starts
  // and not when it is asked for.
  EXPECT_FLOAT_EQ(view_host->jobs[1].settings.exposure, 1.0f);
  EXPECT_EQ(editor->shown->render_count, 3u);
  EXPECT_FALSE(editor->shown->render_again);
}

TEST_F(PhotoViewTest, ShowingAThenBLeavesNoTileOfA) {
  view_host->background_inline = false;
  place_area();
  show(0);  // red
  ASSERT_TRUE(rendered_count(2));
  sync_canvas(*editor);
  pc::FrameTiles frame = frames_until_complete();
  ASSERT_FALSE(frame.tiles.empty());
  // The byte offset of column 128 in row 128 of a tile 256 pixels wide: (32768 + 128) * 4 =
  // 131584. Adding 2 reaches red, as the bytes run B, G, R.
  const std::size_t middle = (128 * 256 + 128) * 4;
  EXPECT_GT(frame.tiles[0].image->pixels[middle + 2], 200);  // red

  select({ids[1]});  // blue
  show_current_photo(*editor);
  ASSERT_TRUE(rendered_count(2));  // B's own count starts again
  frame = frames_until_complete();
  ASSERT_FALSE(frame.tiles.empty());
  std::size_t blue = 0;
  for (const pc::DrawnTile& tile : frame.tiles) {
    // Samples every 97th pixel, about 676 of a 256 x 256 tile, which is quick and does not keep to
    // the same columns.
    for (std::size_t i = 0; i < tile.image->pixels.size(); i += 4 * 97) {
      const uint8_t* p = tile.image->pixels.data() + i;  // B, G, R
      EXPECT_FALSE(p[2] > 150 && p[0] < 100) << "a pixel of the earlier photo";
      blue += p[0] > 150 && p[2] < 100;
    }
  }
  // Without this count, blank tiles would pass the loop, as they contain no red either.
  EXPECT_GT(blue, 100u);
}

TEST_F(PhotoViewTest, ARenderOfADroppedRecordStopsAndLeavesTheNewRecordAlone) {
  view_host->background_inline = false;
  view_host->hold();
  show(0);
  ASSERT_TRUE(run_events_until([&] { return view_host->job_count() == 1; }));
  select({ids[1]});
  show_current_photo(*editor);  // A's record is dropped while its render waits
  ASSERT_TRUE(run_events_until([&] { return view_host->job_count() == 2; }));
  ASSERT_TRUE(editor->shown->rendering);
  // Raises released to 1, which lets job 0 through; B's render is job 1 and stays at the gate.
  view_host->release_one();  // A's render goes on: it finds its record gone
  ASSERT_TRUE(run_events_until([&] { return view_host->outcome_count() == 1; }));
  run_events_until([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_FALSE(view_host->outcomes[0]) << "the dropped record's render stopped early";
  EXPECT_TRUE(editor->shown->rendering) << "A's end did not touch B's record";
  // The count is still B's starting value, so A's end was not taken for a render of B.
  EXPECT_EQ(editor->shown->render_count, 1u);
  view_host->open_gate();
  ASSERT_TRUE(rendered_count(2));
}

TEST_F(PhotoViewTest, LoadFailuresShowTheirTextsAndRenderNothing) {
  struct Case {
    imaging::LoadError error;
    std::string text;
  };
  const std::vector<Case> cases{
      {imaging::LoadError::not_found(), std::string(pc::canvas_text(pc::CanvasText::FileMissing))},
      {imaging::LoadError::camera_raw(), std::string(pc::canvas_text(pc::CanvasText::CameraRaw))},
      {imaging::LoadError::too_large(), imaging::LoadError::too_large().message()},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Set before show(), since the load starts there. The index also picks the photo, so each of
    // the three cases has a photo of its own.
    view_host->failure = cases[i].error;
    show(i);
    testing::run_queued_events();
    ASSERT_TRUE(editor->shown->load_error);
    EXPECT_EQ(*editor->shown->load_error, cases[i].text);
    EXPECT_FALSE(editor->shown->opening);
    EXPECT_EQ(view_host->job_count(), 0u);
    // A thumbnail is on offer here, so its absence from the model below comes from the load error
    // and not from having none.
    const pc::PhotoAreaModel model = photo_area_model(*editor, [](const Editor&, std::int64_t) {
      return std::make_shared<const pc::RgbaImage>(pc::RgbaImage{{1, 2, 3, 255}, 1, 1});
    });
    EXPECT_EQ(model.message, cases[i].text);
    EXPECT_FALSE(model.thumbnail) << "no navigator for a photo that did not open";
    // Goes back to the library so that the next show() enters the edit workspace again.
    switch_workspace(*editor, Workspace::Library);
  }
}

TEST_F(PhotoViewTest, ADeferredRequestThatStartsNothingNotifiesNothing) {
  show(2);
  ASSERT_TRUE(rendered_count(2));
  // The record is put by hand into the state where a render is wanted but there is nothing to
  // render from.
  editor->shown->preview.reset();  // as while the first load still runs
  editor->shown->rendered.reset();
  editor->shown->render_again = true;
  // Drains notifications left from the setup, so that the counter connected below starts clean.
  testing::run_queued_events();
  int changes = 0;
  QObject::connect(editor.get(), &Editor::changed, [&] { ++changes; });
  // Building the model stands for drawing a frame. If a request that starts nothing sent a change,
  // each draw would cause the next one without end.
  for (int i = 0; i < 5; ++i) {
    (void)photo_area_model(*editor, {});
    testing::run_queued_events();
  }
  EXPECT_EQ(changes, 0);
  // The wish for a render is kept, so it can be met once a preview exists.
  EXPECT_TRUE(editor->shown->render_again);
}

TEST_F(PhotoViewTest, CompareViewsRenderTheBeforePictureAndRefitAfterSideBySide) {
  place_area();
  show(2);
  testing::run_queued_events();
  ASSERT_TRUE(rendered_count(2));
  sync_canvas(*editor);
  ASSERT_TRUE(editor->shown->view_placed);
  // Moves the current settings away from the before picture's 0, so the two can be told apart in
  // the job.
  editor->shown->settings.exposure = 1.0f;
  toggle_compare(*editor, pc::CompareView::SideBySide);
  // The pair is wider than the single photo, so the old placement no longer holds and the view has
  // to be fitted again.
  EXPECT_FALSE(editor->shown->view_placed);
  ASSERT_TRUE(rendered_count(3));
  const RenderJob& job = view_host->jobs.back();
  ASSERT_TRUE(job.before_settings);
  EXPECT_EQ(job.before_settings->exposure, 0.0f);
  ASSERT_TRUE(editor->shown->rendered->before);
  // The before picture starts at -1.04 * 1200 = -1248, which leaves a gap of 48 beside the photo.
  // With 1200 of room on every side the values are -2448, -1200, 2400 and 2000.
  EXPECT_EQ(*editor->canvas->content_bounds(),
            (pc::Rect{-1.04 * 1200 - 1200, -1200, 2400, 800 + 1200}));
  EXPECT_TRUE(editor->shown->view_placed);  // fitted again with the pair
  toggle_compare(*editor, pc::CompareView::Split);
  EXPECT_TRUE(editor->shown->split);
  EXPECT_FALSE(editor->shown->side_by_side);
}

TEST_F(PhotoViewTest, CropGesturesSaveOneStepAndPansNone) {
  place_area();
  show(2);
  editor->tool = EditTool::Crop;
  editor->shown->render_again = true;
  request_preview(*editor);
  testing::run_queued_events();
  // Waits for a render of the whole frame, on which the crop box is drawn; the picture rendered
  // before does not have this flag.
  ASSERT_TRUE(run_events_until([&] { return editor->shown->rendered && editor->shown->rendered->uncropped; }));
  sync_canvas(*editor);
  const std::size_t steps = lib().undo.size();
  // The top-left corner of the whole-frame crop box at the photo's corner.
  const pc::Point corner = apply_view(editor->canvas->view(), {0, 0});
  const pc::PointF press{float(corner.x), float(corner.y)};
  pointer_down(*editor, {press, 1, {}, true});
  ASSERT_TRUE(editor->shown->drag);
  EXPECT_TRUE(std::holds_alternative<pc::CropDrag>(*editor->shown->drag));
  // At the fitted zoom of 736 / 1200, 100 window pixels are about 163 photo pixels or 0.136 of the
  // width, which is why the left crop edge passes 0.1.
  continue_drag(*editor, {{press.x + 100, press.y + 60}, 0, {}, true});
  EXPECT_GT(editor->shown->settings.crop.left, 0.1f);
  end_drag(*editor);
  EXPECT_FALSE(editor->shown->drag);
  // The drag changes the settings as it moves, but the step is made once, when it ends.
  ASSERT_EQ(lib().undo.size(), steps + 1);
  EXPECT_EQ(top().label, pc::canvas_text(pc::CanvasText::CropStep));
  EXPECT_EQ(view_host->skills.back(), "crop");
  // meta() is checked as well as the record, so the crop is known to be stored with the photo and
  // not just shown.
  EXPECT_GT(meta(ids[2]).settings.crop.left, 0.1f);

  // A press outside the box pans, and its release saves nothing.
  editor->tool = EditTool::None;
  const pc::CanvasView before = editor->canvas->view();
  pointer_down(*editor, {{400, 300}, 1, {}, true});
  continue_drag(*editor, {{420, 310}, 0, {}, true});
  continue_drag(*editor, {{430, 310}, 0, {}, false});  // without the button: nothing
  end_drag(*editor);
  // Just the first move counts, from 400 to 420 and from 300 to 310. Had the move without the
  // button been followed, the pan would be 30.
  EXPECT_EQ(editor->canvas->view().pan_x, before.pan_x + 20);
  EXPECT_EQ(editor->canvas->view().pan_y, before.pan_y + 10);
  EXPECT_EQ(lib().undo.size(), steps + 1);
}

TEST_F(PhotoViewTest, ASpotPressAloneMakesOneStepAndADoubleClickFits) {
  place_area();
  show(2);
  ASSERT_TRUE(rendered_count(2));
  sync_canvas(*editor);
  editor->tool = EditTool::Spots;
  const std::size_t steps = lib().undo.size();
  // The spot is chosen in photo pixels and mapped to the window, because pointer events arrive in
  // window coordinates.
  const pc::Point p = apply_view(editor->canvas->view(), {300, 400});
  pointer_down(*editor, {{float(p.x), float(p.y)}, 1, {}, true});
  // The press itself adds the spot and selects it; the step for it is made when the drag ends,
  // even with no movement in between.
  ASSERT_EQ(editor->shown->settings.spots.size(), 1u);
  EXPECT_EQ(editor->shown->selected_spot, 0u);
  end_drag(*editor);
  ASSERT_EQ(lib().undo.size(), steps + 1);
  EXPECT_EQ(top().label, pc::canvas_text(pc::CanvasText::SpotStep));
  EXPECT_EQ(meta(ids[2]).settings.spots.size(), 1u);

  editor->tool = EditTool::None;
  const double fitted = editor->canvas->view().zoom;
  // The 2 is the click count. A double click changes the zoom and so must leave no drag behind.
  pointer_down(*editor, {{400, 300}, 2, {}, true});
  EXPECT_FALSE(editor->shown->drag);
  editor->canvas->prepare_frame(1.0f);
  run_events_until([&] {
    // The camera moves on as frames are prepared, so the wait has to draw them; running events
    // alone would not finish the animation.
    editor->canvas->prepare_frame(1.0f);
    return !editor->canvas->camera().animating();
  });
  EXPECT_EQ(editor->canvas->view().zoom, 1.0);  // actual pixels
  // Makes sure the view was at another zoom before, so that reaching 1.0 was a real change.
  EXPECT_NE(fitted, 1.0);
}

TEST_F(PhotoViewTest, TheTickAsksForASharperRenderAfterAZoom) {
  // Set before the photo is shown. The 2400 x 1600 photo is larger than the fit's render of 1600,
  // yet within the 2560 limit of the first load.
  view_host->full_width = 2400;
  place_area();
  show(2);
  ASSERT_TRUE(rendered_count(2));
  sync_canvas(*editor);
  // Copied as a number, because the rendered picture is replaced by the sharper one further down.
  const std::uint32_t fit_edge = editor->shown->rendered->long_edge;
  preview_tick(*editor);
  testing::run_queued_events();
  // At the fit the photo is about 736 pixels wide on screen, which the 1600-pixel render covers,
  // so the tick starts no job.
  EXPECT_EQ(view_host->job_count(), 1u) << "nothing more is needed at the fit";
  // With this modifier the scroll zooms around the middle of the area, and the displayed size then
  // asks for more than 1600 pixels.
  editor->canvas->scroll(0, 400, {400, 300}, pc::Modifiers{true});
  preview_tick(*editor);
  ASSERT_TRUE(rendered_count(3));
  EXPECT_EQ(fit_edge, 1600u);
  EXPECT_EQ(editor->shown->rendered->long_edge, 2400u);  // the displayed size, at most the photo's
  EXPECT_EQ(view_host->loads.load(), 1) << "the first load already holds every pixel";
}

}  // namespace
}  // namespace photo_app::editor
