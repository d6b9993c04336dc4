/*
 * Measures the cost of a log call, both below the level that gets written and above it, and of a
 * job progress report. The two log benchmarks share one process-wide setup that must run before
 * their first message. The progress benchmarks each build their own queue and differ in whether
 * its receiver is drained.
 */
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "doc/jobs/job_queue.h"
#include "shell/app_info.h"
#include "shell/log.h"

namespace {

const shell::AppInfo kApp{.short_name = "photo", .display_name = "Orvek Lumenfold", .bundle_id = "app.orvek.photo"};

std::string g_scratch;

// Logging goes to a scratch data folder (removed at exit), standard error to
// /dev/null.
void set_up_logging() {
  // The static initialiser runs once, however often the benchmark library re-enters the functions
  // to settle on an iteration count.
  static bool done = [] {
    g_scratch = (std::filesystem::temp_directory_path() / "lf-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so g_scratch then holds the real folder name.
    if (::mkdtemp(g_scratch.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(g_scratch, ignored);
    });
    ::setenv("XDG_DATA_HOME", g_scratch.c_str(), 1);
    ::unsetenv("VELDRIN_LOG");
    shell::set_app(kApp);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    shell::log::init_logging();
    return true;
  }();
  (void)done;
}

void BM_LogFilteredOut(benchmark::State& state) {
  set_up_logging();
  const std::string message(80, 'm');
  for (auto _ : state) shell::log::debug("photo_app::library", message);
}
BENCHMARK(BM_LogFilteredOut);

void BM_LogWritten(benchmark::State& state) {
  set_up_logging();
  const std::string message(80, 'm');
  for (auto _ : state) shell::log::warn("photo_app::library", message);
}
BENCHMARK(BM_LogWritten);

// A job reporting one item at a time out of ten thousand: almost no posts.
void BM_ReportFineProgress(benchmark::State& state) {
  doc::jobs::JobQueue queue = doc::jobs::new_job_queue();
  auto job = doc::jobs::detail::register_job(queue, "thumbnails");
  std::uint64_t i = 0;
  for (auto _ : state) {
    // The fraction climbs from 0 to 0.9999 and restarts: i = 10001 gives 0.0001.
    doc::jobs::report_job_progress(*job, queue.progress_sender, static_cast<float>(i % 10000) / 10000.0f);
    ++i;
    // Emptied every 65,536 reports, so that posts don't pile up in the channel.
    if ((i & 0xFFFF) == 0)
      while (queue.progress_receiver.try_recv()) {
      }
  }
}
BENCHMARK(BM_ReportFineProgress);

// Every report posts; the channel stays full, so posts are dropped.
void BM_ReportOnFullChannel(benchmark::State& state) {
  doc::jobs::JobQueue queue = doc::jobs::new_job_queue();
  auto job = doc::jobs::detail::register_job(queue, "export");
  // Nothing receives here, which keeps the channel full.
  for (auto _ : state) doc::jobs::report_job_progress(*job, queue.progress_sender, 1.0f);
}
BENCHMARK(BM_ReportOnFullChannel);

}  // namespace

BENCHMARK_MAIN();
