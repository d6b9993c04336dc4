// The develop panel's speed on the generated 24-megapixel photo (6000 x 4000,
// shown from its 2560 px first load) in a one-photo library on disk:
//   - slider-to-screen: one slider event through the develop-slider command
//     (load, change, save, undo step, list refresh, reload of the working
//     settings), then the 2560 px preview render of the new settings and the
//     photo canvas's 3840 x 2160 frame until every visible tile is the new
//     picture's; and the command's share alone;
//   - automatic levelling and the automatic light source, each one command
//     (a 320 px measuring render and the step);
//   - the panel's sync after one slider event, Advanced mode, ten sections open.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/canvas/bench_view.h"
#include "canvas/preview_plan.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/panels/auto_straighten.h"
#include "photo_app/editor/panels/develop_panel.h"
#include "photo_app/editor/panels/white_balance.h"
#include "photo_app/editor/photo_render.h"
#include "photo_app/editor/view_state.h"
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
  void run_in_background(std::function<void()> work) override { work(); }
  shell::settings::Preferences prefs;
};

// A library of one photo on disk, shown in the Edit workspace with its first
// load in place (the photo view's load is what the benchmarks leave out).
struct Session {
  Session() {
    folder = std::filesystem::temp_directory_path() / ("panels-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto package = folder / "Bench.lumfold";
    {
      auto catalog = lib::open_or_create_catalog(package);
      if (!catalog) std::abort();
      lib::NewPhoto photo;
      photo.path = folder / "photo.jpg";
      photo.size = 12'000'000;
      photo.width = kFullWidth;
      photo.height = kFullHeight;
      photo.format = "Jpeg";
      photo.taken = "2024-05-01T10:00:00";
      photo.meta.settings = photo_app::develop::testing::typical_edit();
      if (!lib::insert_photo(*catalog, photo)) std::abort();
    }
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

void BM_SliderToScreen(benchmark::State& state) {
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
BENCHMARK(BM_SliderToScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The render alone, for the split of slider-to-screen.
void BM_PreviewRender2560(benchmark::State& state) {
  Session& s = session();
  auto counter = std::make_shared<std::atomic<std::uint64_t>>(0);
  for (auto _ : state) benchmark::DoNotOptimize(ed::render_view(preview_job(*s.editor->shown, counter)));
}
BENCHMARK(BM_PreviewRender2560)->Unit(benchmark::kMillisecond)->UseRealTime();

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
