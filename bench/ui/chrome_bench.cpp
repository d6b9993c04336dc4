// The chrome's costs: the logo's first call and a new size from its master,
// beside rsvg-convert on the same SVG (file in, file out for both); panel-tab
// fitting and title-bar layout per frame of a window resize; one frame of a
// running tour with its backdrop.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "app/app_record.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/tabs.h"
#include "ui/chrome/title_bar.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/logo/logo_cache.h"
#include "ui/logo/master.h"
#include "ui/logo/resample.h"
#include "ui/tour/anchors.h"
#include "ui/tour/tour.h"
#include "ui/tour/tour_view.h"
#include "ui/widgets/icon_button.h"

extern char** environ;

namespace {

using namespace ui;

std::filesystem::path work_dir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("lf-chrome-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::ofstream(d / "logo.svg") << app::photo_app_record().logo_svg;
    return d;
  }();
  return dir;
}

// Runs a program to its end; false when it could not start or failed.
bool run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In memory: parse the SVG and rasterise the 1024 master, as the first logo
// of a run does before it derives its size.
void BM_LogoMasterFirstCall(benchmark::State& state) {
  const std::string_view svg = app::photo_app_record().logo_svg;
  for (auto _ : state) {
    auto drawing = logo::SvgDrawing::parse(svg);
    auto master = logo::build_master(drawing.value());
    benchmark::DoNotOptimize(master);
  }
}
BENCHMARK(BM_LogoMasterFirstCall)->Unit(benchmark::kMillisecond);

// File in, file out: our tool writing the 1024 logo as PNG...
void BM_LogoToolPng1024(benchmark::State& state) {
  const std::string svg = (work_dir() / "logo.svg").string(), out = (work_dir() / "ours.png").string();
  for (auto _ : state)
    if (!run({LF_LOGO_TOOL, "1024", out, svg})) state.SkipWithError("lumenfold-logo failed");
}
BENCHMARK(BM_LogoToolPng1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// ...beside rsvg-convert doing the same.
void BM_RsvgConvertPng1024(benchmark::State& state) {
  const std::string svg = (work_dir() / "logo.svg").string(), out = (work_dir() / "peer.png").string();
  for (auto _ : state)
    if (!run({"rsvg-convert", "-w", "1024", svg, "-o", out})) state.SkipWithError("rsvg-convert is not installed");
}
BENCHMARK(BM_RsvgConvertPng1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// A size the cache has not seen, from the master: resample, sharpen where
// small, and the straight-alpha image.
void BM_LogoDerivedSize(benchmark::State& state) {
  static const logo::LogoCanvas master = [] {
    auto drawing = logo::SvgDrawing::parse(app::photo_app_record().logo_svg);
    return std::move(logo::build_master(drawing.value()).value());
  }();
  const auto d = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    auto bgra = logo::unpremultiply_to_bgra(logo::derive_from_master(master, d));
    benchmark::DoNotOptimize(bgra);
  }
}
BENCHMARK(BM_LogoDerivedSize)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

// The left panel of the Edit workspace while the window is resized: each
// frame measures the labels again and fits the row to its new width.
void BM_PanelTabsResizeFrame(benchmark::State& state) {
  QWidget window;
  auto* tabs = components::tabs::into_widget(
      components::tabs::PanelTabs::make("edit-left", {"Looks", "History", "Versions"}, 1).on_select([](std::size_t, QWidget&) {}),
      &window);
  window.resize(420, 100);
  window.show();
  int w = 140;
  for (auto _ : state) {
    w = w >= 400 ? 140 : w + 3;
    tabs->resize(w, tabs->height());
  }
}
BENCHMARK(BM_PanelTabsResizeFrame)->Unit(benchmark::kMicrosecond);

// The main window's title strip, filled as the main window fills it, laid
// out again for each frame of a resize.
void BM_TitleBarResizeFrame(benchmark::State& state) {
  using components::segmented::Segment;
  using widgets::IconButton;
  QWidget window;
  chrome::TitleBar bar;
  bar.leading = {widgets::into_widget(IconButton::make("home", "icons/house.svg")),
                 chrome::into_widget(chrome::library_doc_title("/home/ada/Summer.lumfold", 1284)),
                 widgets::into_widget(IconButton::make("undo", "icons/undo-2.svg")),
                 widgets::into_widget(IconButton::make("redo", "icons/redo-2.svg"))};
  bar.center = components::segmented::into_widget(components::segmented::SegmentedControl::make(
      "workspace", {Segment{std::string("Library"), {}, {}}, Segment{std::string("Edit"), {}, {}}, Segment{std::string("Map"), {}, {}}}));
  for (const char* id : {"ai", "mode", "help", "export"})
    bar.trailing.push_back({components::button::into_widget(components::button::Button::make(id, id)),
                            components::menu::MenuItem::make(std::string(id) + "-item", id, [](QWidget&) {})});
  bar.fixed_center = true;
  auto* strip = chrome::into_widget(std::move(bar), &window);
  window.resize(1440, 200);
  window.show();
  int w = 1000;
  for (auto _ : state) {
    w = w >= 1440 ? 640 : w + 7;
    window.resize(w, 200);
    strip->resize(w, chrome::kTitleBarHeight);
  }
}
BENCHMARK(BM_TitleBarResizeFrame)->Unit(benchmark::kMicrosecond);

// A tour running over a 1440 x 900 window, pointing at an anchored panel.
struct RunningTour {
  QWidget window;
  QWidget* panel;
  components::tour::Tour tour;
  components::tour::TourView* view;
  RunningTour() {
    window.resize(1440, 900);
    panel = new QWidget(&window);
    panel->setGeometry(20, 80, 300, 600);
    components::tour::make_tour_anchor(panel, "looks");
    view = new components::tour::TourView(&tour, &window);
    window.show();
    tour.start_tour({{"looks", "Looks", "One click gives a photo a finished look."}}, &window);
    QApplication::processEvents();
  }
};

// One frame while the anchored panel moves: the tour follows it and the
// window paints what changed of its backdrop, ring and card.
void BM_TourFrameWithBackdrop(benchmark::State& state) {
  RunningTour run;
  int x = 20;
  for (auto _ : state) {
    x = x >= 120 ? 20 : x + 1;
    run.panel->move(x, 80);
    QApplication::processEvents();  // the tour's sync and the repaint
  }
}
BENCHMARK(BM_TourFrameWithBackdrop)->Unit(benchmark::kMicrosecond);

// The whole overlay painted again, as when the window is exposed.
void BM_TourFullRepaint(benchmark::State& state) {
  RunningTour run;
  QImage frame(run.window.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    run.view->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    run.view->card()->render(&frame, run.view->card()->pos(), QRegion(), QWidget::DrawChildren);
  }
}
BENCHMARK(BM_TourFullRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(work_dir());
  return 0;
}
