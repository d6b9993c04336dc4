// The commands on a generated library of 100,000 photos: a quick fix and a
// paste on 1,000 and 10,000 selected photos beside the sqlite3 tool running
// the same statements per photo in the same run ("x_sqlite3" is our time
// over the tool's); a slider stream through the develop command on the shown
// photo with and without sidecars; and the library check and backup, which
// run on a connection of their own while the window thread keeps turning
// (its longest stall is what a user would feel).

#include "bench/library/generated_library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <sstream>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/settings_transfer.h"
#include "photo_app/editor/commands/window_tasks.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/imaging/sidecars.h"
#include "photo_app/library/photo.h"

namespace {

using namespace bench_library;
namespace ed = photo_app::editor;
namespace cmd = photo_app::editor::commands;

class BenchHost : public ed::EditorHost, public cmd::CommandHost {
 public:
  shell::settings::Preferences preferences() const override { return prefs; }
  void show_status(ed::StatusNote note) override { statuses.push_back(std::move(note.text)); }
  std::uint32_t write_sidecars(ed::Editor& editor, const std::vector<std::int64_t>& ids) override {
    return static_cast<std::uint32_t>(photo_app::imaging::write_sidecars(&*editor.library, ids).not_written);
  }
  void change_preferences(const std::function<void(shell::settings::Preferences&)>& change) override { change(prefs); }
  shell::settings::Preferences prefs;
  std::vector<std::string> statuses;
};

struct Session {
  explicit Session(const std::string& name) {
    host = std::make_shared<BenchHost>();
    host->prefs.sort = shell::settings::SortOrder::Name;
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
  std::shared_ptr<BenchHost> host;
  std::unique_ptr<ed::Editor> editor;
};

// A copy of the library is some 100 MB: each goes when its benchmark ends.
void drop_package(const std::string& name) {
  std::error_code ignored;
  fs::remove_all(work_dir() / name, ignored);
}

// `count` photos spread over the list, selected.
void select_spread(lib::Library& library, std::size_t count) {
  library.selected.clear();
  for (std::size_t i = 0; i < count; ++i)
    library.selected.push_back(library.entries[i * 7 % library.entries.size()].id);
  library.current = library.selected.back();
}

std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'";
}

// Per photo, the statements the edit sequence runs: the record read, the
// stored settings read, one transaction with the two updates and the
// keywords written again, and the record read again for the list.
std::string per_photo_script(lib::Catalog& edited, const std::vector<std::int64_t>& ids, std::int64_t at) {
  std::ostringstream script;
  // The connection settings of every catalog connection of ours.
  script << "PRAGMA journal_mode = WAL;\nPRAGMA synchronous = NORMAL;\nPRAGMA foreign_keys = ON;\n";
  const std::string row =
      "SELECT id, folder, path, file_name, size, width, height, format, taken, camera, lens, iso, aperture, shutter, "
      "focal, lat, lon, imported, copy_of, copy_name, edited_at, thumb, rating, flag, label, title, caption, settings "
      "FROM photos WHERE id = ";
  const std::string keywords =
      "SELECT k.name FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword WHERE pk.photo = ";
  for (std::int64_t id : ids) {
    const std::string n = std::to_string(id);
    auto meta = lib::load_photo_meta(edited, id);
    check(meta.ok(), "read the edited photo");
    const std::string settings = lib::settings_text(meta->settings);
    script << row << n << ";\n" << keywords << n << " ORDER BY k.name COLLATE NOCASE;\n";
    script << "SELECT settings, thumb FROM photos WHERE id = " << n << ";\nBEGIN DEFERRED;\n";
    script << "UPDATE photos SET rating = " << int(meta->rating) << ", flag = " << int(meta->flag)
           << ", label = " << int(meta->label) << ", title = " << quoted(meta->title)
           << ", caption = " << quoted(meta->caption) << " WHERE id = " << n << ";\n";
    script << "UPDATE photos SET settings = " << quoted(settings) << ", edited = 1, edited_at = " << at
           << ", thumb = '' WHERE id = " << n << ";\n";
    script << "DELETE FROM photo_keywords WHERE photo = " << n << ";\n";
    for (const std::string& keyword : meta->keywords) {
      script << "INSERT OR IGNORE INTO keywords (name) VALUES (" << quoted(keyword) << ");\n";
      script << "SELECT id FROM keywords WHERE name = " << quoted(keyword) << ";\n";
      script << "INSERT OR IGNORE INTO photo_keywords (photo, keyword) SELECT " << n
             << ", id FROM keywords WHERE name = " << quoted(keyword) << ";\n";
    }
    script << "COMMIT;\n" << row << n << ";\n" << keywords << n << " ORDER BY k.name COLLATE NOCASE;\n";
  }
  return script.str();
}

// One command on `count` selected photos; then the tool runs the same
// statements on a fresh copy of the library.
template <class Command>
void edit_beside_the_tool(benchmark::State& state, const std::string& name, Command&& command) {
  const auto count = static_cast<std::size_t>(state.range(0));
  double ours = 1e9;
  std::vector<std::int64_t> ids;
  std::unique_ptr<Session> last;
  for (auto _ : state) {
    state.PauseTiming();
    last = std::make_unique<Session>(name);
    select_spread(last->library(), count);
    ids = last->library().selected;
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    command(*last->editor);
    ours = std::min(ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    check(last->library().undo.size() == 1, "one step");
  }
  const std::string script = per_photo_script(last->library().catalog, ids, last->editor->unix_now());
  const fs::path fresh = copy_of_template(name + "-tool.lumfold");
  double tool = 1e9;
  for (int round = 0; round < 2; ++round) tool = std::min(tool, run_cli(fresh / "catalog.sqlite", script));
  tool -= run_cli(fresh / "catalog.sqlite",
                  "PRAGMA journal_mode = WAL;\nPRAGMA synchronous = NORMAL;\nPRAGMA foreign_keys = ON;\nSELECT 1;\n");
  report_ratio(state, ours, tool);
  state.counters["per_photo_us"] = ours / static_cast<double>(count) * 1e6;
  last.reset();
  drop_package(name + ".lumfold");
  drop_package(name + "-tool.lumfold");
}

void BM_QuickFixBrighter(benchmark::State& state) {
  edit_beside_the_tool(state, "quickfix",
                       [](ed::Editor& editor) { cmd::quick_fix(editor, cmd::QuickFix::Brighter, "Brighter"); });
}
BENCHMARK(BM_QuickFixBrighter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PasteSettings(benchmark::State& state) {
  edit_beside_the_tool(state, "paste", [](ed::Editor& editor) {
    photo_app::settings::Settings copied = photo_app::settings::default_settings();
    copied.exposure = 0.7f;
    copied.temperature = 12;
    copied.contrast = 9;
    editor.store.copied = photo_app::store::CopiedSettings{copied, cmd::default_copy_groups()};
    cmd::paste_settings(editor);
  });
}
BENCHMARK(BM_PasteSettings)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A slider dragged: changes of one develop slider on the shown photo, 8.3 ms
// apart on the Editor's clock, merged into one step; with sidecars each change
// also rewrites the photo's XMP file.
void BM_SliderStream(benchmark::State& state) {
  const bool sidecars = state.range(0) != 0;
  Session session(sidecars ? "stream-xmp" : "stream");
  session.host->prefs.sidecars = sidecars;
  lib::Library& library = session.library();
  library.selected = {library.entries.front().id};
  library.current = library.entries.front().id;
  // A photo file in a folder that can take its sidecar.
  const fs::path folder = work_dir() / "stream-photos";
  fs::create_directories(folder);
  const fs::path photo = folder / "slider.jpg";
  std::ofstream(photo) << "x";
  check(library.catalog.db()
            .exec("UPDATE photos SET path = " + quoted(photo.string()) +
                  " WHERE id = " + std::to_string(*library.current))
            .ok(),
        "photo path");
  ed::switch_workspace(*session.editor, ed::Workspace::Edit);
  check(session.editor->shown.has_value(), "a photo shown");
  const cmd::SliderSetter setter = [](photo_app::settings::Settings& s, float v) { s.exposure = v; };
  std::vector<double> times;
  float value = 0;
  for (auto _ : state) {
    for (int i = 0; i < 120; ++i) {
      value = value >= 4.0f ? 0.0f : value + 0.01f;
      session.monotonic += std::chrono::microseconds(8333);
      auto start = std::chrono::steady_clock::now();
      cmd::develop_slider(*session.editor, "exposure", "Exposure", value, setter);
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    session.monotonic += std::chrono::seconds(1);
  }
  check(library.undo.size() == static_cast<std::size_t>(state.iterations()), "one step per drag");
  if (sidecars) check(fs::exists(photo.string() + ".xmp"), "the sidecar written");
  double total = 0;
  for (double t : times) total += t;
  std::sort(times.begin(), times.end());
  state.counters["events_per_s"] = static_cast<double>(times.size()) / total;
  state.counters["change_ms"] = total / static_cast<double>(times.size()) * 1e3;
  state.counters["p99_ms"] = times[times.size() * 99 / 100] * 1e3;
  state.counters["worst_ms"] = times.back() * 1e3;
  session.editor.reset();
  drop_package(sidecars ? "stream-xmp.lumfold" : "stream.lumfold");
}
BENCHMARK(BM_SliderStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The check or the backup started from the window thread, which then keeps
// running its event loop with a 1 ms timer until the message comes back;
// the longest gap between two timer turns is the window's stall.
double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The check or the backup started from the window thread, which then keeps
// running its event loop with a 1 ms timer until the message comes back.
// The longest gap between two timer turns is the window's stall as a user
// would feel it (the machine's other load included); the start and the
// message's arrival are the window thread's own share of the work.
template <class Start>
void maintenance_on_the_job_connection(benchmark::State& state, const std::string& name, Start&& start) {
  Session session(name);
  double longest_gap = 0, longest_own = 0, total = 0, window_cpu = 0;
  for (auto _ : state) {
    session.host->statuses.clear();
    QElapsedTimer clock;
    clock.start();
    const double cpu_before = thread_cpu_seconds();
    start(*session.editor);
    const qint64 started = clock.nsecsElapsed();
    longest_own = std::max(longest_own, started / 1e9);
    qint64 last = started;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest_gap = std::max(longest_gap, (now - last) / 1e9);
      last = now;
      if (!session.host->statuses.empty()) loop.quit();
    });
    timer.start();
    loop.exec();
    timer.stop();
    window_cpu += thread_cpu_seconds() - cpu_before;
    total += clock.nsecsElapsed() / 1e9;
  }
  state.SetLabel(session.host->statuses.back());
  const double n = static_cast<double>(state.iterations());
  state.counters["total_ms"] = total / n * 1e3;
  state.counters["window_cpu_ms"] = window_cpu / n * 1e3;
  state.counters["start_ms"] = longest_own * 1e3;
  state.counters["window_gap_ms"] = longest_gap * 1e3;
  session.editor.reset();
  drop_package(name + ".lumfold");
}

void BM_CheckLibrary(benchmark::State& state) {
  maintenance_on_the_job_connection(state, "check", [](ed::Editor& editor) { cmd::check_library(editor); });
}
BENCHMARK(BM_CheckLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackUpLibrary(benchmark::State& state) {
  maintenance_on_the_job_connection(state, "backup", [](ed::Editor& editor) { cmd::back_up_library(editor); });
}
BENCHMARK(BM_BackUpLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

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
