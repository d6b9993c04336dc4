// The Editor's work on a generated library of 100,000 photos with 50 albums
// (10 smart; LF_BENCH_PHOTOS=1000000 for a million): the photo list and
// reload_library per sort order and with a three-word search, beside the
// sqlite3 tool running the same statements on a copy of the same catalog in
// the same run ("x_sqlite3" is our median over the tool's median); rating
// and turning 5,000 selected photos and undoing that; a slider drag of 120
// merged changes a second; and the ticks while an import adds 1,000 photos
// on a job connection.

#include "bench/library/generated_library.h"

#include <QCoreApplication>

#include <atomic>
#include <thread>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/jobs.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/tick.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/library/photo.h"

#include <fstream>

namespace {

using namespace bench_library;
namespace ed = photo_app::editor;

// A host with the preferences a fresh user has; background work (the file
// check) runs on a thread of its own as in the window.
class BenchHost : public ed::EditorHost {
 public:
  shell::settings::Preferences preferences() const override { return prefs; }
  void run_in_background(std::function<void()> work) override { std::thread(std::move(work)).detach(); }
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
    package = copy_of_template(name + ".lumfold");
    check(ed::open_library(*editor, package), "open the library");
  }
  ~Session() {
    editor.reset();
    std::error_code ignored;
    fs::remove_all(package, ignored);  // a million photos take gigabytes
  }
  lib::Library& library() { return *editor->library; }
  fs::path package;
  lib::MonotonicTime monotonic = lib::MonotonicTime{} + std::chrono::hours(1);
  std::unique_ptr<ed::Editor> editor;
};

Session& reload_session() {
  static Session session("reload");
  return session;
}

// The catalog the tool reads: a copy of its own of the same generated catalog.
const fs::path& tool_catalog() {
  static fs::path file = copy_of_template("tool.lumfold") / "catalog.sqlite";
  return file;
}

// The photo list of the window's catalog, every sort order.
void BM_PhotoList(benchmark::State& state) {
  lib::Library& library = reload_session().library();
  const auto sort = static_cast<lib::SortOrder>(state.range(0));
  const lib::Source all{lib::Source::AllPhotos{}};
  std::size_t rows = 0;
  double ours = median_run(state, [&] {
    auto list = lib::query_photos(library.catalog, all, {}, sort);
    check(list.ok(), "list");
    rows = list->size();
  });
  auto q = *lib::build_photo_query(library.catalog, all, {}, sort);
  auto [setup, sql] = cli_form(q, false);
  report_ratio(state, ours, cli_seconds(tool_catalog(), setup, sql, 1));
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PhotoList)->DenseRange(0, lib::kSortOrderCount - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void reload_beside_the_tool(benchmark::State& state, lib::Library& library) {
  double ours = median_run(state, [&] { ed::reload_library(library); });
  check(library.albums.size() == static_cast<std::size_t>(kAlbums), "albums listed");
  auto [setup, script] = reload_statements(library);
  report_ratio(state, ours, cli_seconds(tool_catalog(), setup, script, 1));
  state.counters["rows"] = static_cast<double>(library.entries.size());
}

// A full reload: the list and every count of the sources sidebar.
void BM_ReloadLibrary(benchmark::State& state) {
  lib::Library& library = reload_session().library();
  library.filter = {};
  library.sort = static_cast<lib::SortOrder>(state.range(0));
  reload_beside_the_tool(state, library);
}
BENCHMARK(BM_ReloadLibrary)->DenseRange(0, lib::kSortOrderCount - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReloadLibrarySearch3Words(benchmark::State& state) {
  lib::Library& library = reload_session().library();
  library.filter = {};
  library.filter.search = "beach x100 day";
  library.sort = lib::SortOrder::taken_newest;
  reload_beside_the_tool(state, library);
  library.filter = {};
}
BENCHMARK(BM_ReloadLibrarySearch3Words)->Unit(benchmark::kMillisecond)->Iterations(5);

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

// 1,000 small JPEG files of their own content (the import skips photos it
// already has), in a folder of the round's own: three bands of grey whose
// levels, steps of 8 apart, the JPEG coding keeps apart.
fs::path card_of_photos(int round) {
  const fs::path folder = work_dir() / ("card-" + std::to_string(round));
  fs::create_directories(folder);
  for (int i = 0; i < 1000; ++i) {
    photo_app::imaging::PixelImage image;
    image.width = 64;
    image.height = 48;
    const std::uint8_t bands[3] = {static_cast<std::uint8_t>(i % 32 * 8), static_cast<std::uint8_t>(i / 32 * 8),
                                   static_cast<std::uint8_t>(round % 32 * 8)};
    std::vector<std::uint8_t> samples(64 * 48 * 3);
    for (int y = 0; y < 48; ++y)
      std::fill_n(samples.begin() + y * 64 * 3, 64 * 3, bands[y / 16]);
    image.samples = std::move(samples);
    auto bytes = photo_app::imaging::encode_image(image, photo_app::imaging::ImageFormat::Jpeg, {});
    check(bytes.ok(), "encode a photo");
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
  return folder;
}

// The ticks while an import adds 1,000 photos: the window's own import job
// (hashes, capture data, first thumbnails, on its own threads and
// connection) and the window ticking every half second, whose step 3 asks
// the id query of the list (every photo, newest first) and reads the photos
// not yet listed, and whose step 4 starts the file check. The library has
// been open for a while: a tick and its file check ran before. The longest
// tick is the longest the window thread is held; the tool runs the
// statements of one such step.
void BM_TickDuringImport(benchmark::State& state) {
  Session session("tick");
  ed::Editor& editor = *session.editor;
  editor.thumb_job_running = true;  // the thumbnail job renders on its own thread; not timed here
  std::vector<double> ticks;
  auto tick = [&](bool timed) {
    session.monotonic += std::chrono::milliseconds(500);
    auto start = std::chrono::steady_clock::now();
    ed::half_second_tick(editor);
    if (timed) ticks.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The file check's answer and the job's progress come back as window tasks.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  tick(false);
  while (editor.missing_check_running) tick(false);
  int round = 0;
  std::size_t listed = 0;
  for (auto _ : state) {
    const fs::path card = card_of_photos(round++);
    const std::size_t expected = session.library().entries.size() + 1000;
    check(ed::start_import_job(editor, {card}, std::nullopt).has_value(), "start the import");
    while (!editor.window_jobs.empty()) tick(true);
    // As the window's import report does when the import ends.
    ed::reload_library(session.library());
    listed = session.library().entries.size();
    check(listed == expected, "every imported photo listed: " + std::to_string(listed) + " of " +
                                  std::to_string(expected));
  }
  lib::Library& library = session.library();
  auto q = *lib::build_photo_query(library.catalog, library.source, library.filter, library.sort);
  auto [setup, sql] = cli_form(q, false);
  std::string ids = "SELECT p.id FROM photos p WHERE " + sql.substr(sql.find("WHERE ") + 6);
  std::string step = ids + ";\n" +
                     "SELECT f.id, f.path, f.name, COUNT(p.id) FROM folders f LEFT JOIN photos p ON p.folder = f.id "
                     "AND +p.removed = 0 GROUP BY f.id HAVING COUNT(p.id) > 0 ORDER BY f.name COLLATE NOCASE, "
                     "f.path;\n"
                     "SELECT COUNT(*) FROM photos p WHERE p.removed = 0;\n"
                     "SELECT COUNT(*) FROM photos p WHERE p.removed = 0 AND p.batch = (SELECT MAX(id) FROM imports)";
  const double tool = cli_seconds(tool_catalog(), setup, step, 1);
  std::sort(ticks.begin(), ticks.end());
  state.counters["ticks"] = static_cast<double>(ticks.size());
  state.counters["tick_p50_ms"] = median(ticks) * 1e3;
  state.counters["longest_ms"] = ticks.back() * 1e3;
  state.counters["sqlite3_step_ms"] = tool * 1e3;
  state.counters["listed"] = static_cast<double>(listed);
  report_load(state);
}
BENCHMARK(BM_TickDuringImport)->Unit(benchmark::kMillisecond)->Iterations(3);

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
