// The main window's per-frame work on a generated library of 100,000 photos
// (LF_BENCH_PHOTOS for fewer):
//   BM_WindowSyncAfterSelection — a click selects another photo and every
//     part of the real window (offscreen) shows the Editor again;
//   BM_ThumbnailHits240 — the thumbnail cache answering the 240 visible
//     tiles of one frame, every picture cached;
//   BM_MissingFileCheck / BM_FindStatsTheSamePaths — the missing-file check
//     over 100,000 rows (50,000 distinct files, a tenth of them gone, each
//     file named by two rows as virtual copies are) beside
//     `find -L -files0-from LIST -maxdepth 0 -type f` given the same rows
//     (/0) and each file once (/1), timed as a whole process, in the same
//     run.

#include <QApplication>
#include <cstdlib>

#include "bench/library/generated_library.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/previews/upkeep.h"
#include "shell/app_info.h"

namespace {

using namespace bench_library;
namespace ed = photo_app::editor;
namespace win = photo_app::editor::window;

const shell::AppInfo kApp{.short_name = "photo",
                          .display_name = "Orvek Lumenfold",
                          .bundle_id = "app.orvek.photo",
                          .web_address = "https://example.invalid",
                          .server_name = "orvek-photo",
                          .update_stem = "orvek-photo",
                          .logo_svg = "<svg/>"};

struct WindowSession {
  WindowSession() {
    win::MainWindowSetup setup;
    setup.editor.data_dir = work_dir() / "window-data";
    setup.editor.start_tick = false;
    setup.host.preferences = [] { return shell::settings::Preferences{}; };
    setup.host.spawn_preview_load = [](ed::Editor&) {};
    window = std::make_unique<win::MainWindow>(std::move(setup));
    window->resize(1440, 900);
    window->show();
    check(ed::open_library(window->editor(), copy_of_template("window.lumfold")), "open the library");
    settle();
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }
  std::unique_ptr<win::MainWindow> window;
};

std::unique_ptr<WindowSession>& window_slot() {
  static std::unique_ptr<WindowSession> session;
  return session;
}

WindowSession& window_session() {
  if (!window_slot()) window_slot() = std::make_unique<WindowSession>();
  return *window_slot();
}

void BM_WindowSyncAfterSelection(benchmark::State& state) {
  WindowSession& session = window_session();
  ed::Editor& editor = session.window->editor();
  const auto& entries = editor.library->entries;
  std::size_t at = 0;
  for (auto _ : state) {
    at = (at + 7919) % entries.size();
    ed::select_on_click(editor, entries[at].id, ed::MouseDown{});
    QCoreApplication::sendPostedEvents();  // the one changed() of the turn, and every view's sync
  }
  state.counters["photos"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_WindowSyncAfterSelection)->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_ThumbnailHits240(benchmark::State& state) {
  WindowSession& session = window_session();
  ed::Editor& editor = session.window->editor();
  const auto& entries = editor.library->entries;
  std::vector<std::pair<std::int64_t, std::string>> tiles;
  auto picture =
      std::make_shared<canvas::RgbaImage>(canvas::RgbaImage{canvas::PixelBytes(4 * 512 * 341, 0), 512, 341});
  for (std::size_t i = 0; i < 240; ++i) {
    const lib::PhotoEntry& entry = entries[(i * 401) % entries.size()];
    const std::string key = "0123456789ab";
    ed::keep_loaded_thumbnail(editor, editor.library_serial(), entry.id, key, picture);
    tiles.emplace_back(entry.id, key);
  }
  for (auto _ : state) {
    for (const auto& [id, key] : tiles) benchmark::DoNotOptimize(ed::thumbnail_image(editor, id, key));
  }
  state.counters["tiles"] = 240;
}
BENCHMARK(BM_ThumbnailHits240)->Unit(benchmark::kMicrosecond)->MinTime(1);

struct MissingFiles {
  MissingFiles() {
    const int distinct = std::max(1, kPhotos / 2);
    const fs::path root = work_dir() / "files";
    std::vector<std::string> paths;
    for (int i = 0; i < distinct; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%03d/IMG_%06d.jpg", i / 200, i);
      const fs::path file = root / name;
      if (i % 200 == 0) fs::create_directories(file.parent_path());
      if (i % 10 != 0) std::ofstream(file).put('x');  // a tenth are gone
      paths.push_back(file.string());
    }
    for (int row = 0; row < 2 * distinct; ++row) rows.emplace_back(row + 1, paths[row % distinct]);
    list = work_dir() / "paths.list";
    std::ofstream out(list, std::ios::binary);
    for (const auto& row : rows) out << row.second << '\0';
    distinct_list = work_dir() / "distinct.list";
    std::ofstream once(distinct_list, std::ios::binary);
    for (const std::string& path : paths) once << path << '\0';
  }
  std::vector<std::pair<std::int64_t, std::string>> rows;
  fs::path list;
  fs::path distinct_list;
};

MissingFiles& missing_files() {
  static MissingFiles files;
  return files;
}

void BM_MissingFileCheck(benchmark::State& state) {
  MissingFiles& files = missing_files();
  std::size_t missing = 0;
  for (auto _ : state) missing = photo_app::previews::missing_photo_files(files.rows).size();
  state.counters["rows"] = static_cast<double>(files.rows.size());
  state.counters["missing"] = static_cast<double>(missing);
}
BENCHMARK(BM_MissingFileCheck)->Unit(benchmark::kMillisecond)->MinTime(3);

// find given the rows' paths as they are (each file twice), and given each
// file once, as our check looks at it.
void BM_FindStatsTheSamePaths(benchmark::State& state) {
  MissingFiles& files = missing_files();
  const fs::path& list = state.range(0) ? files.distinct_list : files.list;
  const std::string command = "find -L -files0-from '" + list.string() + "' -maxdepth 0 -type f > /dev/null 2>&1";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  state.counters["paths"] = static_cast<double>(state.range(0) ? files.rows.size() / 2 : files.rows.size());
}
BENCHMARK(BM_FindStatsTheSamePaths)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  shell::set_app(kApp);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  window_slot().reset();
  std::error_code ignored;
  fs::remove_all(work_dir(), ignored);
  return 0;
}
