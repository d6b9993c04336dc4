// The Library workspace in the real main window on a generated library of
// 100,000 photos (LF_BENCH_PHOTOS=1000000 for a million), window 1920 × 1080,
// thumb_size 160, every photo with a stored 320 × 240 JPEG thumbnail (one
// file, hard-linked under each photo's name):
//   BM_OpenToUsableGrid — open_library on the package until the grid has
//     painted the thumbnails of every tile in view (the daily backup is not
//     due), beside the sqlite3 tool running the check and the statements of
//     the opening, and those with the first reload's statements;
//   BM_GridScrollFrames — one frame every 1/60 s of scrolling at three
//     screens a second from the top, the cache cold: each frame paints the
//     rows in view and takes in the thumbnails that arrived; p50, p99 and the
//     longest frame;
//   BM_GridRepaintWarm — one repaint with the pictures in view cached;
//   BM_SearchKeystroke — words of one to eight letters typed into the search
//     field, each keystroke a change of the text: the handler's work and the
//     redrawn grid, by the length of the word typed so far, beside the tool
//     running the list query of the same text;
//   BM_DecodeThumbnail — a stored thumbnail read and decoded at 160 px.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "bench/library/generated_library.h"
#include "photo_app/editor/library_view/grid_geometry.h"
#include "photo_app/editor/library_view/grid_view.h"
#include "photo_app/editor/library_view/workspace_body.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/library/catalog.h"
#include "shell/app_info.h"

namespace {

using namespace bench_library;
namespace ed = photo_app::editor;
namespace win = photo_app::editor::window;
namespace lv = photo_app::editor::library_view;

const shell::AppInfo kApp{.short_name = "photo",
                          .display_name = "Orvek Lumenfold",
                          .bundle_id = "app.orvek.photo",
                          .web_address = "https://example.invalid",
                          .server_name = "orvek-photo",
                          .update_stem = "orvek-photo",
                          .logo_svg = "<svg/>"};
constexpr const char* kToken = "0123456789ab";

fs::path thumbnail_master() {
  const fs::path file = work_dir() / "thumb-master.jpg";
  QImage image(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) image.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 240, 128));
  check(image.save(QString::fromStdString(file.string()), "JPG", 85), "write the thumbnail");
  return file;
}

fs::path thumbnailed_package() {
  const fs::path package = copy_of_template("grid.lumfold");
  auto catalog = lib::open_catalog(package);
  check(catalog.ok(), "open the package");
  check(catalog->db().exec(std::string("UPDATE photos SET thumb = '") + kToken + "'").ok(), "set the keys");
  // A file takes at most 65,000 names on ext4: a fresh copy every 60,000.
  const fs::path first = thumbnail_master();
  fs::path master = first;
  int names = 0;
  auto ids = catalog->db().prepare("SELECT id FROM photos");
  check(ids.ok(), "list ids");
  while (true) {
    auto row = ids->step();
    if (!row.ok() || !*row) break;
    const auto file = lib::preview_path(package, *(*row)->integer(0), kToken);
    fs::create_directories(file->parent_path());
    if (++names % 60000 == 0) {
      master = work_dir() / ("thumb-master-" + std::to_string(names) + ".jpg");
      fs::copy_file(first, master, fs::copy_options::overwrite_existing);
    }
    std::error_code error;
    fs::create_hard_link(master, *file, error);
    check(!error, "link a thumbnail: " + error.message());
  }
  return package;
}

struct Session {
  Session() : package(thumbnailed_package()) {
    win::MainWindowSetup setup;
    setup.editor.data_dir = work_dir() / "grid-data";
    setup.editor.start_tick = false;
    setup.host.preferences = [] {
      shell::settings::Preferences p;
      p.thumb_size = 160;
      return p;
    };
    setup.host.spawn_preview_load = [](ed::Editor&) {};
    setup.views.workspace = lv::make_workspace_body;
    window = std::make_unique<win::MainWindow>(std::move(setup));
    window->resize(1920, 1080);
    window->show();
    check(ed::open_library(window->editor(), package), "open the library");
    settle();
    grid = window->findChild<lv::GridView*>(QStringLiteral("grid-rows"));
    check(grid != nullptr, "the grid");
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }
  fs::path package;
  std::unique_ptr<win::MainWindow> window;
  lv::GridView* grid = nullptr;
};

// The catalog the tool reads: a copy of its own of the same generated catalog.
const fs::path& tool_catalog() {
  static fs::path file = copy_of_template("tool.lumfold") / "catalog.sqlite";
  return file;
}

std::unique_ptr<Session>& session_slot() {
  static std::unique_ptr<Session> s;
  return s;
}
Session& session() {
  if (!session_slot()) session_slot() = std::make_unique<Session>();
  return *session_slot();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1)))];
}

void BM_GridScrollFrames(benchmark::State& state) {
  Session& s = session();
  ed::Editor& editor = s.window->editor();
  QScrollBar* bar = s.grid->verticalScrollBar();
  const int step = s.grid->viewport()->height() * 3 / 60;
  std::vector<double> frames, p50s, p99s, longest;
  for (auto _ : state) {
    editor.thumbnails.clear();
    bar->setValue(0);
    Session::settle();
    frames.clear();
    // Ten seconds of scrolling, or the whole list.
    for (int frame = 0; frame < 600 && bar->value() < bar->maximum(); ++frame) {
      QElapsedTimer timer;
      timer.start();
      bar->setValue(bar->value() + step);
      QCoreApplication::sendPostedEvents();  // arrived thumbnails and the coalesced changed()
      s.grid->viewport()->repaint();
      frames.push_back(timer.nsecsElapsed() / 1e6);
      // The rest of the 1/60 s belongs to the workers.
      const double left = 1000.0 / 60 - frames.back();
      if (left > 0) QTest::qWait(static_cast<int>(left));
    }
    p50s.push_back(percentile(frames, 0.5));
    p99s.push_back(percentile(frames, 0.99));
    longest.push_back(percentile(frames, 1.0));
  }
  // Each figure the median of the runs.
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["p50_ms"] = median(p50s);
  state.counters["p99_ms"] = median(p99s);
  state.counters["max_ms"] = median(longest);
  state.counters["cache_MiB"] = editor.thumbnails.bytes / 1048576.0;
  state.counters["photos"] = static_cast<double>(editor.library->entries.size());
  report_load(state);
}
BENCHMARK(BM_GridScrollFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// One repaint of the grid in place, every picture in view cached: the
// paint's own share of a frame.
void BM_GridRepaintWarm(benchmark::State& state) {
  Session& s = session();
  s.grid->verticalScrollBar()->setValue(0);
  Session::settle();
  QTest::qWait(500);
  Session::settle();
  for (auto _ : state) s.grid->viewport()->repaint();
}
BENCHMARK(BM_GridRepaintWarm)->Unit(benchmark::kMillisecond);

// Each word typed letter by letter; its first letter replaces the word
// before, so every keystroke changes the text.
void BM_SearchKeystroke(benchmark::State& state) {
  Session& s = session();
  auto* search = s.window->findChild<QLineEdit*>(QStringLiteral("search"));
  check(search != nullptr, "the search field");
  const std::vector<std::string> words = {"mountain", "portrait", "birthday", "fujifilm"};
  std::map<std::size_t, std::vector<double>> by_length;
  std::vector<double> all;
  std::size_t keystroke = 0;
  search->setText(QString());
  for (auto _ : state) {
    const std::string& word = words[keystroke / 8 % words.size()];
    const std::size_t length = keystroke % 8 + 1;
    ++keystroke;
    if (length == 1) search->selectAll();
    const QString before = search->text();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(search, word[length - 1]);  // the keystroke
    QCoreApplication::sendPostedEvents();
    s.grid->viewport()->repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    check(search->text() != before && search->text().toStdString() == word.substr(0, length),
          "the keystroke changed the text");
    by_length[length].push_back(ms);
    all.push_back(ms);
  }
  lib::Library& library = *s.window->editor().library;
  std::map<std::size_t, std::vector<double>> tool_by_length;
  for (const std::string& word : words) {
    for (std::size_t length = 1; length <= word.size(); ++length) {
      if (by_length[length].empty()) continue;
      lib::Filter filter;
      filter.search = word.substr(0, length);
      auto q = *lib::build_photo_query(library.catalog, library.source, filter, library.sort);
      auto [setup, sql] = cli_form(q, false);
      tool_by_length[length].push_back(cli_seconds(tool_catalog(), setup, sql, 1) * 1e3);
    }
  }
  for (auto& [length, times] : by_length) {
    const std::string n = std::to_string(length);
    state.counters["ms_" + n] = median(times);
    state.counters["sqlite3_ms_" + n] = median(tool_by_length[length]);
    state.counters["x_sqlite3_" + n] = median(times) / median(tool_by_length[length]);
  }
  state.counters["ms_median"] = median(all);
  state.counters["ms_longest"] = *std::max_element(all.begin(), all.end());
  state.counters["photos"] = static_cast<double>(library.entries.size());
  report_load(state);
  search->setText(QString());
  QTest::keyClick(search, Qt::Key_Backspace);
  library.filter.search.clear();
  ed::reload_library(library);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(96);

// The photos whose tiles are in view have their thumbnails in the cache.
bool thumbnails_in_view(const Session& s) {
  ed::Editor& editor = s.window->editor();
  if (!editor.library || editor.library->entries.empty()) return false;
  const lv::GridMetrics& metrics = s.grid->metrics();
  const auto rows = lv::visible_rows(s.grid->verticalScrollBar()->value(), s.grid->viewport()->height(),
                                     metrics.row_height, lv::grid_row_count(editor.library->entries.size(), metrics.columns));
  const std::size_t end = std::min(editor.library->entries.size(), rows.end * metrics.columns);
  if (rows.end == rows.first) return false;
  for (std::size_t i = rows.first * metrics.columns; i < end; ++i)
    if (!editor.thumbnails.thumbnails.contains(editor.library->entries[i].id)) return false;
  return true;
}

// From open_library to the grid painted with the thumbnails in view, the
// window already built (the start screen shows between runs).
void BM_OpenToUsableGrid(benchmark::State& state) {
  Session& s = session();
  ed::Editor& editor = s.window->editor();
  std::vector<double> runs;
  for (auto _ : state) {
    ed::show_start_screen(editor);
    Session::settle();
    QElapsedTimer timer;
    timer.start();
    check(ed::open_library(editor, s.package), "open the library");
    Session::settle();
    while (!thumbnails_in_view(s)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      check(timer.elapsed() < 600000, "the thumbnails in view arrive");
    }
    s.grid->viewport()->repaint();
    runs.push_back(timer.nsecsElapsed() / 1e9);
  }
  const double opening = cli_seconds(tool_catalog(), "", kOpeningStatements, 1);
  auto [setup, reload] = reload_statements(*editor.library);
  const double with_reload = cli_seconds(tool_catalog(), setup, kOpeningStatements + ";\n" + reload, 1);
  report_ratio(state, median(runs), opening);
  state.counters["sqlite3_with_reload_ms"] = with_reload * 1e3;
  state.counters["x_sqlite3_with_reload"] = median(runs) / with_reload;
  state.counters["photos"] = static_cast<double>(editor.library->entries.size());
}
BENCHMARK(BM_OpenToUsableGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecodeThumbnail(benchmark::State& state) {
  const fs::path file = thumbnail_master();
  for (auto _ : state) benchmark::DoNotOptimize(ed::load_thumbnail_file(file, 160));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeThumbnail)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  shell::set_app(kApp);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  session_slot().reset();
  std::error_code ignored;
  fs::remove_all(work_dir(), ignored);
  return 0;
}
