// The Editor's work on a generated library of 100,000 photos with 50 albums
// (10 smart): reload_library per sort order and with a three-word search,
// beside the sqlite3 tool running the same statements in the same run
// ("x_sqlite3" is our time over the tool's); rating and turning 5,000
// selected photos and undoing that; a slider drag of 120 merged changes a
// second; and one tick while an import inserts photos on a job connection.

#include "bench/library/generated_library.h"

#include <QCoreApplication>

#include <atomic>
#include <thread>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/tick.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"

namespace {

using namespace bench_library;
namespace ed = photo_app::editor;

// A host with the preferences a fresh user has, sorted by name for the edits.
class BenchHost : public ed::EditorHost {
 public:
  shell::settings::Preferences preferences() const override { return prefs; }
  void run_in_background(std::function<void()> work) override { work(); }
  shell::settings::Preferences prefs;
};

struct Session {
  explicit Session(const std::string& name) {
    auto host = std::make_shared<BenchHost>();
    ed::EditorSetup setup;
    setup.data_dir = work_dir() / (name + "-data");
    setup.host = host;
    setup.start_tick = false;
    setup.clocks.monotonic = [this] { return monotonic; };
    editor = std::make_unique<ed::Editor>(std::move(setup));
    check(ed::open_library(*editor, copy_of_template(name + ".lumfold")), "open the library");
  }
  lib::Library& library() { return *editor->library; }
  lib::MonotonicTime monotonic = lib::MonotonicTime{} + std::chrono::hours(1);
  std::unique_ptr<ed::Editor> editor;
};

Session& reload_session() {
  static Session session("reload");
  return session;
}

// The statements of one reload as the tool runs them: the list, the folders,
// the albums and their counts, the keywords, the five source counts.
std::pair<std::string, std::string> reload_script(lib::Library& library) {
  auto q = *lib::build_photo_query(library.catalog, library.source, library.filter, library.sort);
  auto [setup, script] = cli_form(q, false);
  script += ";\n";
  script +=
      "SELECT f.id, f.path, f.name, COUNT(p.id) FROM folders f LEFT JOIN photos p ON p.folder = f.id AND "
      "+p.removed = 0 GROUP BY f.id HAVING COUNT(p.id) > 0 ORDER BY f.name COLLATE NOCASE, f.path;\n";
  script += "SELECT id, name, smart, rules FROM collections ORDER BY name COLLATE NOCASE, id;\n";
  auto count_script = [&](const lib::Source& source) {
    lib::PhotoQuery count;
    count.conditions.push_back("p.removed = 0");
    check(lib::source_conditions(library.catalog, source, count.conditions, count.params).ok(), "conditions");
    auto [params, sql] = cli_form(count, true);
    return ".parameter clear\n" + params + sql + ";\n";
  };
  for (const lib::Album& album : library.albums) script += count_script(lib::Source{lib::Source::Album{album.id}});
  script +=
      "SELECT k.name, COUNT(p.id) FROM keywords k JOIN photo_keywords pk ON pk.keyword = k.id JOIN photos p ON "
      "p.id = pk.photo AND p.removed = 0 GROUP BY k.id ORDER BY k.name COLLATE NOCASE;\n";
  for (const lib::Source& source :
       {lib::Source{lib::Source::AllPhotos{}}, lib::Source{lib::Source::LastImport{}},
        lib::Source{lib::Source::Picked{}}, lib::Source{lib::Source::Edited{}}, lib::Source{lib::Source::Copies{}}})
    script += count_script(source);
  // The list's own parameters come back last, for the next repetition.
  script += ".parameter clear\n" + setup;
  return {setup, script};
}

void reload_beside_the_tool(benchmark::State& state, lib::Library& library) {
  double ours = best_run(state, [&] { ed::reload_library(library); });
  check(library.albums.size() == static_cast<std::size_t>(kAlbums), "albums listed");
  auto [setup, script] = reload_script(library);
  report_ratio(state, ours, cli_seconds(library.catalog.package / "catalog.sqlite", setup, script, 3));
  state.counters["rows"] = static_cast<double>(library.entries.size());
}

void BM_ReloadLibrary(benchmark::State& state) {
  lib::Library& library = reload_session().library();
  library.filter = {};
  library.sort = static_cast<lib::SortOrder>(state.range(0));
  reload_beside_the_tool(state, library);
}
BENCHMARK(BM_ReloadLibrary)->DenseRange(0, lib::kSortOrderCount - 1)->Unit(benchmark::kMillisecond)->MinTime(6);

void BM_ReloadLibrarySearch3Words(benchmark::State& state) {
  lib::Library& library = reload_session().library();
  library.filter = {};
  library.filter.search = "beach x100 day";
  library.sort = lib::SortOrder::taken_newest;
  reload_beside_the_tool(state, library);
  library.filter = {};
}
BENCHMARK(BM_ReloadLibrarySearch3Words)->Unit(benchmark::kMillisecond)->MinTime(6);

// 5,000 photos spread over the list, selected.
void select_5000(lib::Library& library) {
  library.selected.clear();
  for (std::size_t i = 0; i < 5000; ++i)
    library.selected.push_back(library.entries[i * 19 % library.entries.size()].id);
  library.current = library.selected.back();
}

template <class Edit>
void edit_and_undo_5000(benchmark::State& state, const char* name, Edit&& edit) {
  Session session(name);
  select_5000(session.library());
  double edit_total = 0, undo_total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    edit(*session.editor);
    auto edited = std::chrono::steady_clock::now();
    ed::undo_redo(*session.editor, ed::UndoDirection::Undo);
    auto undone = std::chrono::steady_clock::now();
    edit_total += std::chrono::duration<double>(edited - start).count();
    undo_total += std::chrono::duration<double>(undone - edited).count();
    check(session.library().undo.empty(), "undone");
  }
  state.counters["edit_ms"] = edit_total / state.iterations() * 1e3;
  state.counters["undo_ms"] = undo_total / state.iterations() * 1e3;
  state.counters["per_photo_us"] = edit_total / state.iterations() / 5000 * 1e6;
}

void BM_Rate5000AndUndo(benchmark::State& state) {
  edit_and_undo_5000(state, "rate", [](ed::Editor& editor) { ed::set_rating(editor, 4); });
}
BENCHMARK(BM_Rate5000AndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Rotate5000AndUndo(benchmark::State& state) {
  edit_and_undo_5000(state, "rotate", [](ed::Editor& editor) { ed::rotate_photos(editor, 1); });
}
BENCHMARK(BM_Rotate5000AndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

// A slider dragged for a second: 120 changes of one control, 8.3 ms apart on
// the Editor's clock, each saved and merged into one step.
void BM_SliderDrag120(benchmark::State& state) {
  Session session("drag");
  ed::switch_workspace(*session.editor, ed::Workspace::Edit);
  check(session.editor->shown.has_value(), "a photo shown");
  std::vector<double> times;
  float value = 0;
  for (auto _ : state) {
    for (int i = 0; i < 120; ++i) {
      value = value >= 4.0f ? 0.0f : value + 0.01f;  // kept inside the slider's range
      session.monotonic += std::chrono::microseconds(8333);
      auto request =
          ed::EditRequest::for_shown("Exposure", std::string("exposure"),
                                     [value](std::int64_t, lib::PhotoMeta& m) { m.settings.exposure = value; });
      auto start = std::chrono::steady_clock::now();
      ed::apply_edit(*session.editor, std::move(request));
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    session.monotonic += std::chrono::seconds(1);  // the drag ends: the next one is a new step
  }
  check(session.library().undo.size() == static_cast<std::size_t>(state.iterations()),
        "one step per drag, not " + std::to_string(session.library().undo.size()));
  double total = 0;
  for (double t : times) total += t;
  state.counters["slowest_at"] = static_cast<double>(std::max_element(times.begin(), times.end()) - times.begin());
  std::sort(times.begin(), times.end());
  state.counters["change_ms"] = total / times.size() * 1e3;
  state.counters["p99_ms"] = times[times.size() * 99 / 100] * 1e3;
  state.counters["worst_ms"] = times.back() * 1e3;
}
BENCHMARK(BM_SliderDrag120)->Unit(benchmark::kMillisecond)->Iterations(10);

// The tick while an import inserts photos on its own connection and the
// list shows every photo.
void BM_TickDuringImport(benchmark::State& state) {
  Session session("tick");
  ed::Editor& editor = *session.editor;
  auto job = std::make_shared<doc::jobs::Job>("import", 1);
  editor.window_jobs.push_back(ed::WindowJob{job, ed::JobKind::Import, false});
  editor.missing_check_running = true;  // the file check runs apart; timed by its own benchmark
  editor.thumb_job_running = true;
  std::atomic<bool> stop{false};
  std::atomic<int> inserted{0};
  std::thread importer([&] {
    auto catalog = lib::open_catalog(session.library().catalog.package);
    check(catalog.ok(), "import connection");
    std::mt19937 rng(7);
    for (int i = 0; !stop; ++i) {
      lib::NewPhoto p = generated_photo(kPhotos + i, rng);
      p.path = "/media/card/DCIM/IMG_" + std::to_string(100000 + i) + ".jpg";
      if (lib::insert_photo(*catalog, p)) ++inserted;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  double total = 0, worst = 0;
  for (auto _ : state) {
    session.monotonic += std::chrono::milliseconds(500);
    auto start = std::chrono::steady_clock::now();
    ed::half_second_tick(editor);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += took;
    worst = std::max(worst, took);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  stop = true;
  importer.join();
  state.counters["tick_ms"] = total / state.iterations() * 1e3;
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["inserted"] = inserted.load();
  state.counters["listed"] = static_cast<double>(session.library().entries.size());
}
BENCHMARK(BM_TickDuringImport)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  template_package();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(work_dir(), ignored);
  return 0;
}
