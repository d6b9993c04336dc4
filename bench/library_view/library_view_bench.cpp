// The Library grid's frames on a generated library of 100,000 photos
// (LF_BENCH_PHOTOS for fewer), window 1920 × 1080, thumb_size 160, every
// photo with a stored 320 × 240 JPEG thumbnail (one file, hard-linked under
// each photo's name):
//   BM_GridScrollFrames — one frame every 1/60 s of scrolling at three
//     screens a second from the top, the cache cold: each frame paints the
//     rows in view and takes in the thumbnails that arrived; p50, p99 and the
//     longest frame, and the longest the main thread spent on one frame;
//   BM_GridRepaintWarm — one repaint with the pictures in view cached;
//   BM_SearchKeystroke — a word typed into the search field: the query and
//     the redrawn grid;
//   BM_DecodeThumbnail — a stored thumbnail read and decoded at 160 px.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>

#include "bench/library/generated_library.h"
#include "photo_app/editor/library_view/grid_view.h"
#include "photo_app/editor/library_view/workspace_body.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/thumbnail_cache.h"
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
  Session() {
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
    check(ed::open_library(window->editor(), thumbnailed_package()), "open the library");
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
  std::unique_ptr<win::MainWindow> window;
  lv::GridView* grid = nullptr;
};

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
  std::vector<double> frames;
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
  }
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["p50_ms"] = percentile(frames, 0.5);
  state.counters["p99_ms"] = percentile(frames, 0.99);
  state.counters["max_ms"] = percentile(frames, 1.0);
  state.counters["cache_MiB"] = editor.thumbnails.bytes / 1048576.0;
  state.counters["photos"] = static_cast<double>(editor.library->entries.size());
}
BENCHMARK(BM_GridScrollFrames)->Unit(benchmark::kMillisecond)->Iterations(2);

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

void BM_SearchKeystroke(benchmark::State& state) {
  Session& s = session();
  auto* search = s.window->findChild<QLineEdit*>(QStringLiteral("search"));
  check(search != nullptr, "the search field");
  const char* words[] = {"beach", "harbour", "x100", ""};
  std::size_t at = 0;
  for (auto _ : state) {
    search->setText(QString());
    QTest::keyClicks(search, QString::fromLatin1(words[at++ % 4]).left(1));  // the keystroke
    QCoreApplication::sendPostedEvents();
    s.grid->viewport()->repaint();
  }
  state.counters["photos"] = static_cast<double>(s.window->editor().library->entries.size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2);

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
