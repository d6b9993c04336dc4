// The listener rows on a generated library (bench_library's photos): a
// star press on a tile while 5,000 photos are selected (the whole selection
// is rated and saved), and a curve drag and an exposure slider drag of 120
// events, each timed per event on the window thread. The preview render
// that follows a change runs on the thread pool and is not part of them.

#include "bench/library/generated_library.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/listeners/curve_wheel.h"
#include "photo_app/editor/listeners/edit_rows.h"
#include "photo_app/editor/listeners/library_rows.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/view_state.h"

namespace {

using namespace bench_library;
namespace ed = photo_app::editor;
namespace cmd = photo_app::editor::commands;
namespace ls = photo_app::editor::listeners;

// One object plays both host roles, so Session hands the Editor a single shared instance.
// Preferences sit in a plain field: a change made through change_preferences is what the next
// preferences() call returns. Status notes are dropped.
class BenchHost : public ed::EditorHost, public cmd::CommandHost {
 public:
  shell::settings::Preferences preferences() const override { return prefs; }
  void show_status(ed::StatusNote) override {}
  void change_preferences(const std::function<void(shell::settings::Preferences&)>& change) override { change(prefs); }
  shell::settings::Preferences prefs;
};

// Opens its own copy of the template library for one benchmark and removes it at the end. A
// Session must stay where it was built, since the Editor's clock callback holds its address.
struct Session {
  explicit Session(const std::string& name) : package(name + ".lumfold") {
    // QApplication keeps references to argc and argv, so they are static and outlive the
    // constructor.
    static int argc = 1;
    static char app_name[] = "listeners_bench";
    static char* argv[] = {app_name, nullptr};
    // The first Session creates the application and later ones find it through instance(). It has
    // to exist before the Editor is built.
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    host = std::make_shared<BenchHost>();
    host->prefs.sort = shell::settings::SortOrder::Name;
    ed::EditorSetup setup;
    setup.data_dir = work_dir() / (name + "-data");
    setup.host = host;
    setup.start_tick = false;
    // Editor time stands still until a benchmark moves the field on, so the spacing of events
    // doesn't depend on how fast the machine runs.
    setup.clocks.monotonic = [this] { return monotonic; };
    editor = std::make_unique<ed::Editor>(std::move(setup));
    check(ed::open_library(*editor, copy_of_template(package)), "open the library");
  }
  ~Session() {
    // The Editor goes first, so the library is no longer held open when its package is deleted.
    editor.reset();
    std::error_code ignored;
    fs::remove_all(work_dir() / package, ignored);
  }
  lib::Library& library() { return *editor->library; }
  ls::EditorRef ref() { return ls::EditorRef(editor.get()); }

  std::string package;
  lib::MonotonicTime monotonic = lib::MonotonicTime{} + std::chrono::hours(1);
  std::shared_ptr<BenchHost> host;
  std::unique_ptr<ed::Editor> editor;
};

// Needs at least one sample. Sorting puts the slowest last: with 1,210 samples p99 is the one at
// index 1197, while with 10 samples it is index 9, the same as the worst.
void report(benchmark::State& state, std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  double total = 0;
  for (double s : seconds) total += s;
  state.counters["event_ms"] = total / static_cast<double>(seconds.size()) * 1e3;
  state.counters["p99_ms"] = seconds[seconds.size() * 99 / 100] * 1e3;
  state.counters["worst_ms"] = seconds.back() * 1e3;
}

template <class F>
double timed(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StarPressOnASelection(benchmark::State& state) {
  Session session("stars");
  lib::Library& library = session.library();
  library.selected.clear();
  // The modulo keeps the index in range in a library of fewer than 5,000 photos, where ids then
  // repeat.
  for (std::size_t i = 0; i < 5000; ++i) library.selected.push_back(library.entries[i % library.entries.size()].id);
  library.current = library.selected.back();
  const std::int64_t pressed = library.selected.front();
  std::vector<double> seconds;
  std::uint8_t stars = 1;
  for (auto _ : state) {
    // Runs 2, 3, 4, 5, 1 and round again, so each press sets a rating other than the last one.
    stars = stars % 5 + 1;
    seconds.push_back(timed([&] { ls::tile_star_clicked(session.ref(), pressed, stars); }));
    session.monotonic += std::chrono::seconds(5);
  }
  // Looks at the last selected photo, while the press was on the first, to see that the rating
  // went beyond the pressed tile.
  const auto entry = std::find_if(library.entries.begin(), library.entries.end(),
                                  [&](const lib::PhotoEntry& e) { return e.id == library.selected.back(); });
  check(entry != library.entries.end() && entry->rating == stars, "the whole selection rated");
  report(state, std::move(seconds));
}
BENCHMARK(BM_StarPressOnASelection)->Unit(benchmark::kMillisecond)->Iterations(10);

// The selection and current photo are set before the switch to Edit, and the drags need the shown
// photo this leaves behind.
void show_first(Session& session) {
  lib::Library& library = session.library();
  library.selected = {library.entries.front().id};
  library.current = library.entries.front().id;
  ed::switch_workspace(*session.editor, ed::Workspace::Edit);
  check(session.editor->shown.has_value(), "a photo shown");
}

void BM_CurveDrag(benchmark::State& state) {
  Session session("curve");
  show_first(session);
  ls::ToneCurveListeners curve;
  curve.bounds = ls::Bounds{0, 0, 256, 256};
  curve.points = {{0, 0}, {1, 1}};
  // Passes the points on to the Editor inside the timed call, so its work counts towards the
  // event.
  curve.changed = [&](std::vector<ls::CurvePoint> points) { ls::tone_curve_changed(session.ref(), std::move(points)); };
  std::vector<double> seconds;
  for (auto _ : state) {
    seconds.push_back(timed([&] { curve.press(ls::Press::left({128, 128})); }));
    for (int i = 0; i < 120; ++i) {
      session.monotonic += std::chrono::microseconds(8333);
      // Swings between about 68 and 188, inside the 256-high bounds.
      const double y = 128 - 60 * std::sin(i / 20.0);
      seconds.push_back(timed([&] { curve.move(ls::Move{{128, y}, true}); }));
    }
    curve.release(ls::Press::left({128, 128}));
    // Back to the straight line, so every drag starts from the same two points.
    curve.points = {{0, 0}, {1, 1}};
    session.monotonic += std::chrono::seconds(1);
  }
  report(state, std::move(seconds));
}
BENCHMARK(BM_CurveDrag)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SliderDrag(benchmark::State& state) {
  Session session("slider");
  show_first(session);
  const cmd::SliderSetter setter = [](photo_app::settings::Settings& s, float v) { s.exposure = v; };
  std::vector<double> seconds;
  double value = 0;
  for (auto _ : state) {
    for (int i = 0; i < 120; ++i) {
      // The value carries on across drags, from 0.01 up to about 4 and then back to 0, so each
      // event brings a new value.
      value = value >= 4 ? 0 : value + 0.01;
      session.monotonic += std::chrono::microseconds(8333);
      seconds.push_back(
          timed([&] { ls::develop_slider_changed(session.ref(), "exposure", "Exposure", setter, value); }));
    }
    session.monotonic += std::chrono::seconds(1);
  }
  // Events 8.3 ms apart must merge while the one-second pause splits drags: 10 iterations leave 10
  // undo steps, not 1,200.
  check(session.library().undo.size() == static_cast<std::size_t>(state.iterations()), "one step per drag");
  report(state, std::move(seconds));
}
BENCHMARK(BM_SliderDrag)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
