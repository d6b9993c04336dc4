// The develop panel's speed on the generated 24-megapixel photo (6000 x 4000)
// in a one-photo library on disk:
//   - slider to painted frame: one slider event through the develop-slider
//     command, then the program's own way to the screen in a 3840 x 2160
//     photo area (the preview at the size the fitted view asks for, rendered
//     in the background from the full-size decode, its 8-bit picture and
//     histogram, the tiles and the paint), timed until the area has painted a
//     complete frame of the new picture; 8 develop threads and the 6 tile
//     threads of an 8-processor machine;
//   - the same step with a fixed 2560 px preview (shown from its 2560 px first
//     load) until every visible tile of a 3840 x 2160 frame is the new
//     picture's, without painting; and the command's share alone;
//   - automatic levelling and the automatic light source, each one command
//     (a 320 px measuring render and the step);
//   - the panel's sync after one slider event, Advanced mode, ten sections open.
#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/canvas/bench_view.h"
#include "canvas/pool.h"
#include "canvas/preview_plan.h"
#include "canvas/view/photo_area.h"
#include "photo_app/develop/output.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/panels/auto_straighten.h"
#include "photo_app/editor/panels/develop_panel.h"
#include "photo_app/editor/panels/white_balance.h"
#include "photo_app/editor/photo_render.h"
#include "photo_app/editor/photo_view.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/photo_area.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "photo_app/settings/setters.h"
#include "ui/components/section.h"

namespace {

namespace ed = photo_app::editor;
namespace lib = photo_app::library;
namespace pc = canvas;

constexpr std::uint32_t kFullWidth = 6000, kFullHeight = 4000;

class BenchHost : public ed::EditorHost {
 public:
  shell::settings::Preferences preferences() const override { return prefs; }
  // Inline, unless the benchmark wants the program's own photo view: its
  // background threads and its first preview load.
  void run_in_background(std::function<void()> work) override {
    if (program_photo_view)
      ed::EditorHost::run_in_background(std::move(work));
    else
      work();
  }
  void spawn_preview_load(ed::Editor& editor) override {
    if (program_photo_view) ed::spawn_preview_load(editor);
  }
  shell::settings::Preferences prefs;
  bool program_photo_view = false;
};

// A library in `folder` whose one photo, at photo_path, has the typical edit.
std::filesystem::path write_library(const std::filesystem::path& folder, const std::filesystem::path& photo_path,
                                    std::uintmax_t size) {
  const auto package = folder / "Bench.lumfold";
  auto catalog = lib::open_or_create_catalog(package);
  if (!catalog) std::abort();
  lib::NewPhoto photo;
  photo.path = photo_path;
  photo.size = size;
  photo.width = kFullWidth;
  photo.height = kFullHeight;
  photo.format = "Jpeg";
  photo.taken = "2024-05-01T10:00:00";
  photo.meta.settings = photo_app::develop::testing::typical_edit();
  if (!lib::insert_photo(*catalog, photo)) std::abort();
  return package;
}

// A library of one photo on disk, shown in the Edit workspace with its first
// load in place (the photo view's load is what the benchmarks leave out).
struct Session {
  Session() {
    folder = std::filesystem::temp_directory_path() / ("panels-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto package = write_library(folder, folder / "photo.jpg", 12'000'000);
    host = std::make_shared<BenchHost>();
    host->prefs.advanced = true;
    ed::EditorSetup setup;
    setup.data_dir = folder / "data";
    setup.host = host;
    setup.start_tick = false;
    editor = std::make_unique<ed::Editor>(std::move(setup));
    if (!ed::open_library(*editor, package)) std::abort();
    editor->library->selected = {editor->library->entries.at(0).id};
    editor->library->current = editor->library->entries.at(0).id;
    ed::switch_workspace(*editor, ed::Workspace::Edit);
    editor->shown->preview = ed::PreviewImage{
        std::make_shared<const photo_app::imaging::FloatImage>(
            photo_app::develop::testing::generated_photo(2560, 2560 * kFullHeight / kFullWidth)),
        kFullWidth, kFullHeight};
  }
  ~Session() {
    editor.reset();
    std::filesystem::remove_all(folder);
  }
  // One event of a contrast drag: a new value every call, inside the range.
  void slider_event() {
    value = value >= 90 ? -90 : value + 1;
    ed::commands::develop_slider(*editor, "contrast", "Contrast", value, photo_app::settings::develop_setter("contrast"));
  }
  std::filesystem::path folder;
  std::shared_ptr<BenchHost> host;
  std::unique_ptr<ed::Editor> editor;
  float value = 0;
};

Session& session() {
  static Session s;
  return s;
}

ed::RenderJob preview_job(const ed::ShownPhoto& shown, const std::shared_ptr<std::atomic<std::uint64_t>>& counter) {
  ed::RenderJob job;
  job.settings = shown.settings;
  job.source = *shown.preview;
  job.full_width = kFullWidth;
  job.full_height = kFullHeight;
  job.long_edge = 2560;
  job.generation = counter->fetch_add(1) + 1;
  job.render_generation = counter;
  return job;
}

void BM_SliderCommandRender2560AndTiles4K(benchmark::State& state) {
  Session& s = session();
  auto counter = std::make_shared<std::atomic<std::uint64_t>>(0);
  const auto first = ed::render_view(preview_job(*s.editor->shown, counter));
  canvas_bench::View view(first->image, first->extent_width, first->extent_height);
  view.settle();
  for (auto _ : state) {
    s.slider_event();
    auto rendered = ed::render_view(preview_job(*s.editor->shown, counter));
    pc::CanvasPicture picture = pc::canvas_picture(rendered->image, nullptr,
                                                   {rendered->extent_width, rendered->extent_height}, {},
                                                   canvas_bench::kBackground);
    view.canvas.set_source(picture.bounds, rendered->extent_width, rendered->extent_height, picture.source, false, true);
    benchmark::DoNotOptimize(view.complete_frame());
  }
}
BENCHMARK(BM_SliderCommandRender2560AndTiles4K)->Unit(benchmark::kMillisecond)->UseRealTime();

// The render alone with its 8-bit picture and histogram, for the split of
// the step above.
void BM_Preview2560WithBgra8AndHistogram(benchmark::State& state) {
  Session& s = session();
  auto counter = std::make_shared<std::atomic<std::uint64_t>>(0);
  for (auto _ : state) benchmark::DoNotOptimize(ed::render_view(preview_job(*s.editor->shown, counter)));
}
BENCHMARK(BM_Preview2560WithBgra8AndHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Slider to painted frame -------------------------------------------------

// Runs the event loop until `done` holds, waiting in it for each next event
// (a timer wakes it at least every 100 ms).
template <class Done>
void run_events_until(Done&& done) {
  QTimer wake;
  wake.start(100);
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Counts the paint events the photo area receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* area) { area->installEventFilter(this); }
  std::uint64_t paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The library with its photo as a 24-megapixel JPEG on disk, shown in the
// Edit workspace in a 3840 x 2160 photo area, the program's way: the first
// preview loads in the background, the fitted view asks for the size it
// shows, and the full-size decode follows.
struct PaintedSession {
  PaintedSession() : develop_threads(tbb::global_control::max_allowed_parallelism, 8), pool(canvas::pool_thread_count(8)) {
    folder = std::filesystem::temp_directory_path() / ("panels-bench-painted-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto photo_path = folder / "photo.jpg";
    {
      const auto pixels = photo_app::develop::quantize_output(
          photo_app::develop::testing::generated_photo(kFullWidth, kFullHeight), photo_app::develop::kOutputSrgb, false);
      auto jpeg = photo_app::imaging::encode_image(pixels, photo_app::imaging::ImageFormat::Jpeg, {});
      if (!jpeg) std::abort();
      std::ofstream(photo_path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg->data()), jpeg->size());
    }
    const auto package = write_library(folder, photo_path, std::filesystem::file_size(photo_path));
    host = std::make_shared<BenchHost>();
    host->prefs.advanced = true;
    host->program_photo_view = true;
    ed::EditorSetup setup;
    setup.data_dir = folder / "data";
    setup.host = host;
    setup.start_tick = false;
    editor = std::make_unique<ed::Editor>(std::move(setup));
    editor->canvas = std::make_unique<pc::TileCanvas>(&pool);
    area = ed::window::make_photo_area(*editor, nullptr, [](const ed::Editor&, std::int64_t) { return pc::SharedImage{}; });
    area->resize(3840, 2160);
    area->show();
    counter = std::make_unique<PaintCounter>(area);
    if (!ed::open_library(*editor, package)) std::abort();
    editor->library->selected = {editor->library->entries.at(0).id};
    editor->library->current = editor->library->entries.at(0).id;
    ed::switch_workspace(*editor, ed::Workspace::Edit);
    // Until the full-size decode is in and the view's render of it painted;
    // the window's tick asks for the larger preview once the view is placed.
    run_events_until([&] {
      const auto& s = editor->shown;
      ed::preview_tick(*editor);
      return s && s->larger_preview && s->rendered && !s->rendering && !s->render_again && !s->loading_larger &&
             area->last_frame().complete && editor->canvas->pending().empty();
    });
  }
  ~PaintedSession() {
    delete area;
    editor.reset();
    std::filesystem::remove_all(folder);
  }
  // One contrast slider event and the wait for its painted frame; the
  // milliseconds until the new picture reached the canvas and until the
  // area painted it complete.
  std::pair<double, double> step() {
    value = value >= 90 ? -90 : value + 1;
    const std::uint64_t renders = editor->shown->render_count;
    // The paints before the new picture reached the canvas, and when it did.
    std::optional<std::uint64_t> paints_before;
    std::chrono::steady_clock::time_point source_at;
    QMetaObject::Connection watch = QObject::connect(editor.get(), &ed::Editor::changed, [&] {
      if (paints_before || editor->shown->render_count == renders) return;
      paints_before = counter->paints;
      source_at = std::chrono::steady_clock::now();
    });
    const auto start = std::chrono::steady_clock::now();
    ed::commands::develop_slider(*editor, "contrast", "Contrast", value, photo_app::settings::develop_setter("contrast"));
    // Until a paint of the new picture found every visible tile of it and
    // showed every place it drew (none left for the next paint).
    run_events_until([&] {
      return paints_before && counter->paints > *paints_before && area->last_frame().complete && area->frame_shown();
    });
    const auto end = std::chrono::steady_clock::now();
    QObject::disconnect(watch);
    paints_per_step = counter->paints - *paints_before;
    auto ms = [&](auto t) { return std::chrono::duration<double, std::milli>(t - start).count(); };
    return {ms(source_at), ms(end)};
  }

  tbb::global_control develop_threads;
  pc::CanvasPool pool;
  std::filesystem::path folder;
  std::shared_ptr<BenchHost> host;
  std::unique_ptr<ed::Editor> editor;
  canvas::view::PhotoArea* area = nullptr;
  std::unique_ptr<PaintCounter> counter;
  std::uint64_t paints_per_step = 0;
  float value = 0;
};

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

void BM_SliderToPaintedFrame4K(benchmark::State& state) {
  PaintedSession s;
  for (int i = 0; i < 3; ++i) s.step();  // caches and pools warm
  std::vector<double> total, to_canvas;
  for (auto _ : state) {
    const auto [canvas_ms, painted_ms] = s.step();
    to_canvas.push_back(canvas_ms);
    total.push_back(painted_ms);
    state.SetIterationTime(painted_ms / 1e3);
  }
  state.counters["median_ms"] = percentile(total, 0.5);
  state.counters["p99_ms"] = percentile(total, 0.99);
  state.counters["to_canvas_ms"] = percentile(to_canvas, 0.5);
  state.counters["paints"] = double(s.paints_per_step);
  const auto& r = *s.editor->shown->rendered;
  state.SetLabel("preview " + std::to_string(r.image->width) + " x " + std::to_string(r.image->height) + " from " +
                 std::to_string(s.editor->shown->larger_preview->image->width) + " px, " +
                 std::to_string(s.editor->canvas->cache().size()) + " tiles cached");
}
BENCHMARK(BM_SliderToPaintedFrame4K)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// The command's share: load, change, save, the undo step (merged, as in a
// drag), the list refresh and the reload of the working settings.
void BM_SliderCommandAndSave(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) s.slider_event();
}
BENCHMARK(BM_SliderCommandAndSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AutoStraighten(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) ed::panels::auto_straighten(*s.editor);
}
BENCHMARK(BM_AutoStraighten)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoWhiteBalance(benchmark::State& state) {
  Session& s = session();
  bool automatic = false;
  for (auto _ : state) {
    // Between automatic and as taken, so every call measures and stores.
    automatic = !automatic;
    ed::panels::set_white_balance(*s.editor, automatic ? photo_app::settings::WhiteBalance::Auto
                                                       : photo_app::settings::WhiteBalance::AsShot);
  }
}
BENCHMARK(BM_AutoWhiteBalance)->Unit(benchmark::kMillisecond)->UseRealTime();

// The panel in Advanced mode with every section open, shown, and a slider
// event's new value in the working settings before each sync.
struct OpenPanel {
  explicit OpenPanel(Session& s) : session(s), panel(*s.editor) {
    panel.resize(320, 4000);
    panel.show();
    QApplication::processEvents();
  }
  void next_value() {
    contrast = contrast >= 90 ? -90 : contrast + 1;
    session.editor->shown->settings.contrast = contrast;
  }
  int open_sections() const {
    int open = 0;
    for (int i = 0; i < 10; ++i) open += panel.section(static_cast<ed::panels::DevelopSection>(i))->shown_open();
    return open;
  }
  Session& session;
  ed::panels::DevelopPanel panel;
  float contrast = 0;
};

void BM_PanelSyncAfterASliderEvent(benchmark::State& state) {
  OpenPanel open(session());
  for (auto _ : state) {
    state.PauseTiming();
    open.next_value();
    state.ResumeTiming();
    open.panel.sync();
  }
  state.SetLabel(std::to_string(open.open_sections()) + " sections open");
}
BENCHMARK(BM_PanelSyncAfterASliderEvent)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same until the window has painted what changed.
void BM_PanelSyncAndPaint(benchmark::State& state) {
  OpenPanel open(session());
  for (auto _ : state) {
    open.next_value();
    open.panel.sync();
    QApplication::processEvents();
  }
  state.SetLabel(std::to_string(open.open_sections()) + " sections open");
}
BENCHMARK(BM_PanelSyncAndPaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
