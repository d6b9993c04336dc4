// The learn panel's costs per change: matching_topics for a three-word query
// over the thirteen topics, and a whole rebuild (topics asked for, grouped,
// every row or block made and laid out) of the side panel's list and of an
// embedded article, with the pictures already decoded as after the first
// draw.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QFont>
#include <QWidget>

#include "shell/app_info.h"
#include "shell/learn/topic_search.h"
#include "shell/learn/topics.h"
#include "shell/learn/view/learn_panel.h"

namespace {

const shell::AppInfo kApp{.short_name = "photo", .display_name = "Orvek Lumenfold", .bundle_id = "app.orvek.photo"};

void BM_MatchingTopicsThreeWords(benchmark::State& state) {
  const auto grouped = shell::learn::group_topics_by_section(shell::learn::learn_topics(0));
  for (auto _ : state) {
    auto hits = shell::learn::matching_topics(grouped, "straighten the horizon");
    shell::learn::sort_topic_hits(hits);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_MatchingTopicsThreeWords)->Unit(benchmark::kMicrosecond);

void rebuild_and_lay_out(benchmark::State& state, bool embedded, float width, const char* open) {
  QWidget window;
  window.resize(static_cast<int>(width), 900);
  auto* panel = new shell::learn::view::LearnPanel(&window);
  panel->set_embedded(embedded);
  if (embedded) panel->set_panel_width(width);
  panel->setGeometry(0, 0, static_cast<int>(width), 900);
  if (open) panel->mark_topic_read(open);
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    panel->rebuild();
    // The layout pass that the next frame would run.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void BM_RebuildSidePanelList(benchmark::State& state) { rebuild_and_lay_out(state, false, 360, nullptr); }
BENCHMARK(BM_RebuildSidePanelList)->Unit(benchmark::kMillisecond);

void BM_RebuildEmbeddedArticle(benchmark::State& state) { rebuild_and_lay_out(state, true, 900, "crop"); }
BENCHMARK(BM_RebuildEmbeddedArticle)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // learned.json of the runs goes to a temporary home.
  char home[] = "/tmp/lf-learn-bench-XXXXXX";
  if (::mkdtemp(home)) ::setenv("HOME", home, 1);
  ::unsetenv("XDG_DATA_HOME");
  shell::set_app(kApp);
  QApplication app(argc, argv);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  QApplication::setFont(font);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return 0;
}
