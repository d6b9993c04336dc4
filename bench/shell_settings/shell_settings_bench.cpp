#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/app_info.h"
#include "shell/data_dir.h"
#include "shell/settings/change.h"
#include "shell/settings/preferences.h"

namespace {

const shell::AppInfo kApp{.short_name = "photo", .display_name = "Orvek Lumenfold", .bundle_id = "app.orvek.photo"};

std::string g_scratch;

// The data folder is a scratch folder, removed at exit.
void set_up() {
  static bool done = [] {
    g_scratch = (std::filesystem::temp_directory_path() / "lf-bench-XXXXXX").string();
    if (::mkdtemp(g_scratch.data()) == nullptr) std::abort();
    std::atexit([] {
      shell::settings::wait_for_preference_saves();
      std::error_code ignored;
      std::filesystem::remove_all(g_scratch, ignored);
    });
    ::setenv("XDG_DATA_HOME", g_scratch.c_str(), 1);
    shell::set_app(kApp);
    shell::settings::install_preferences(shell::settings::share(shell::settings::Preferences{}));
    return true;
  }();
  (void)done;
}

// What the UI thread spends on one change: compare, start the save, install,
// redraw request. The saves run behind it on the queue; waiting for them
// happens outside the timed region now and then so the queue stays short.
// A fixed count of changes, since every one costs a synced save behind it.
void BM_ChangeOnTheUiThread(benchmark::State& state) {
  set_up();
  std::uint32_t size = 120;
  std::int64_t changes = 0;
  for (auto _ : state) {
    size = size == 120 ? 320 : 120;
    shell::settings::change_app_preferences([&](shell::settings::Preferences& p) { p.thumb_size = size; });
    if (++changes % 64 == 0) {
      state.PauseTiming();
      shell::settings::wait_for_preference_saves();
      state.ResumeTiming();
    }
  }
  shell::settings::wait_for_preference_saves();
}
BENCHMARK(BM_ChangeOnTheUiThread)->Iterations(512)->Repetitions(3)->Unit(benchmark::kMicrosecond);

// The background half: the whole atomic save with its syncs.
void BM_SaveToDisk(benchmark::State& state) {
  set_up();
  shell::settings::Preferences p;
  const auto folder = *shell::app_data_dir();
  for (auto _ : state) {
    p.thumb_size = p.thumb_size == 120 ? 320 : 120;
    benchmark::DoNotOptimize(shell::settings::write_preferences(p, folder));
  }
}
BENCHMARK(BM_SaveToDisk)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_LoadAtStartUp(benchmark::State& state) {
  set_up();
  (void)shell::settings::write_preferences(shell::settings::Preferences{}, *shell::app_data_dir());
  for (auto _ : state) benchmark::DoNotOptimize(shell::settings::load_preferences());
}
BENCHMARK(BM_LoadAtStartUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
