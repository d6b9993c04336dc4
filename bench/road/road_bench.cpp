// The main road's heavy steps, each beside its peers on the same files in the
// same run, 8 threads on every side (our --threads, OMP_NUM_THREADS,
// VIPS_CONCURRENCY):
//   import of 200 distinct 24-megapixel JPEGs into a new library, every photo
//     with its thumbnail, vs vipsthumbnail -s 512 of the same files;
//   the typical edit (exposure, contrast, highlights, shadows, tone curve,
//     vibrance, saturation, sharpening) at full size and at 2048 pixels on the
//     long edge, JPEG file in to JPEG file out at quality 90 without chroma
//     subsampling, vs one libvips process doing the same edit through its C
//     API (vips_edit), darktable-cli with the edit in an XMP sidecar and
//     rawtherapee-cli with it in a processing profile. darktable's JPEG writer
//     always subsamples chroma 4:2:0, which spares it some encoding.
// "Process" benchmarks start a program per iteration, so its start, reading,
// decoding and writing count on both sides, and report the child's peak
// resident memory (peak_MiB). "InProcess" ones run our export or import inside
// this process, start not counted. "AfterFree" runs right after another
// process has touched and freed 1 GiB, where the kernel must find fresh pages.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/road/peer_edits.h"
#include "bench/transfer/generated_card.h"
#include "photo_app/develop/output.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/library/open.h"
#include "photo_app/transfer/export_photo.h"
#include "photo_app/transfer/import_job.h"

namespace {

namespace fs = std::filesystem;
using namespace photo_app;

constexpr int kImportFiles = 200;
constexpr int kThreads = 8;

fs::path work_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "lumenfold-road-bench";
    fs::create_directories(d / "card");
    return d;
  }();
  return dir;
}

// road_tool and vips_edit are built beside this benchmark.
fs::path beside(const char* name) { return fs::read_symlink("/proc/self/exe").parent_path() / name; }

using bench::photo_jpeg;
using bench::with_comment;
using bench::write_file;

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

const std::vector<fs::path>& card() {
  static const std::vector<fs::path> files = bench::generated_card(work_dir() / "card", kImportFiles);
  return files;
}

const fs::path& source() {
  static const fs::path file = [] {
    const fs::path p = work_dir() / "export-source.jpg";
    if (!fs::exists(p)) write_file(p, photo_jpeg());
    return p;
  }();
  return file;
}

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  double peak_mib = 0;
};

// Runs argv as a child with `env` added to this process's environment and its
// output dropped; its wall time and peak resident memory. The program is
// started by /usr/bin/time, which reports the peak of the program alone (a
// child forked from here would count this process's pages until its exec).
ChildRun run_child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
  const fs::path peak_file = work_dir() / "child-peak.txt";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peak_file.string()};
  timed.insert(timed.end(), argv.begin(), argv.end());
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(127);
    std::vector<char*> args;
    for (const std::string& a : timed) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  double kib = 0;
  std::ifstream(peak_file) >> kib;
  run.peak_mib = kib / 1024.0;
  return run;
}

// One child per iteration, timed by hand; `before` runs untimed first.
void time_children(benchmark::State& state, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const fs::path& output, const std::vector<std::string>& before = {}) {
  double peak = 0;
  for (auto _ : state) {
    fs::remove_all(output);
    if (!before.empty()) run_child(before);
    const ChildRun run = run_child(argv, env);
    if (!run.ok || !fs::exists(output)) {
      state.SkipWithError((argv[0] + " failed").c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
    peak = run.peak_mib;
  }
  state.counters["peak_MiB"] = peak;
}

std::string edge_text(const benchmark::State& state) { return std::to_string(state.range(0)); }

// range(0): the long edge, 0 for full size.
void export_args(benchmark::State& state, std::vector<std::string>& argv) {
  if (state.range(0) > 0) argv.push_back(edge_text(state));
}

void BM_OursExportProcess(benchmark::State& state) {
  const fs::path out = work_dir() / ("ours-" + edge_text(state) + ".jpg");
  std::vector<std::string> argv = {beside("road_tool"), "--threads", std::to_string(kThreads), "export",
                                   source(), out};
  export_args(state, argv);
  time_children(state, argv, {}, out);
}

void BM_OursExportProcessAfterFree(benchmark::State& state) {
  const fs::path out = work_dir() / ("ours-free-" + edge_text(state) + ".jpg");
  std::vector<std::string> argv = {beside("road_tool"), "--threads", std::to_string(kThreads), "export",
                                   source(), out};
  export_args(state, argv);
  time_children(state, argv, {}, out, {beside("road_tool"), "hog", "1024"});
}

void BM_VipsEditProcess(benchmark::State& state) {
  const fs::path out = work_dir() / ("vips-" + edge_text(state) + ".jpg");
  std::vector<std::string> argv = {beside("vips_edit"), source(), out};
  export_args(state, argv);
  time_children(state, argv, {"VIPS_CONCURRENCY=" + std::to_string(kThreads)}, out);
}

// A throwaway configuration folder and an in-memory library; --hq renders at
// full resolution before scaling, as ours does.
void BM_DarktableCliXmpProcess(benchmark::State& state) {
  const fs::path d = work_dir();
  const fs::path xmp = d / "darktable-edit.xmp", out = d / ("darktable-" + edge_text(state) + ".jpg");
  write_text(xmp, bench::darktable_xmp());
  std::vector<std::string> argv = {"darktable-cli", source(), xmp, out};
  if (state.range(0) > 0) argv.insert(argv.end(), {"--width", edge_text(state), "--height", edge_text(state), "--hq", "true"});
  argv.insert(argv.end(), {"--core", "--configdir", d / "darktable-config", "--library", ":memory:", "--conf",
                           "plugins/imageio/format/jpeg/quality=90"});
  time_children(state, argv, {"OMP_NUM_THREADS=" + std::to_string(kThreads)}, out);
}

// -js3: no chroma subsampling; HOME keeps its settings away from the user's.
void BM_RawTherapeeCliPp3Process(benchmark::State& state) {
  const fs::path d = work_dir();
  const fs::path profile = d / ("rawtherapee-" + edge_text(state) + ".pp3"),
                 out = d / ("rawtherapee-" + edge_text(state) + ".jpg");
  write_text(profile, bench::rawtherapee_profile(int(state.range(0))));
  fs::create_directories(d / "rawtherapee-home");
  const std::vector<std::string> argv = {"rawtherapee-cli", "-o", out, "-p", profile, "-j90", "-js3", "-Y", "-q", "-c",
                                         source()};
  time_children(state, argv, {"OMP_NUM_THREADS=" + std::to_string(kThreads), "HOME=" + (d / "rawtherapee-home").string()},
                out);
}

void BM_OursExportInProcess(benchmark::State& state) {
  library::Photo photo;
  photo.path = source().string();
  photo.file_name = source().filename().string();
  photo.width = 6000;
  photo.height = 4000;
  photo.meta.settings = develop::testing::typical_edit();
  store::Options options;
  options.file_type = store::FileType::Jpeg;
  options.quality = 90;
  if (state.range(0) > 0) {
    options.long_edge = int(state.range(0));
    options.sharpen = store::Sharpen::Screen;
  }
  text_layout::FontContext fonts;
  const fs::path target = work_dir() / ("ours-in-process-" + edge_text(state) + ".jpg");
  for (auto _ : state)
    if (!transfer::export_one_photo(photo, store::sanitize_export_options(options), target, fonts).ok())
      state.SkipWithError("the export failed");
}

void BM_OursImport200Process(benchmark::State& state) {
  std::vector<std::string> argv = {beside("road_tool"), "--threads", std::to_string(kThreads), "import",
                                   work_dir() / "import-process.lumfold"};
  for (const fs::path& f : card()) argv.push_back(f);
  time_children(state, argv, {}, work_dir() / "import-process.lumfold");
  state.counters["photos_per_s"] =
      benchmark::Counter(double(kImportFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VipsThumbnail200Processes(benchmark::State& state) {
  card();
  const fs::path out = work_dir() / "vips-thumbs";
  const std::vector<std::string> argv = {
      "sh", "-c",
      "mkdir -p '" + out.string() + "' && cd '" + (work_dir() / "card").string() + "' && ls | xargs -P " + std::to_string(kThreads) +
          " -n 8 vipsthumbnail -s 512 -o '" + out.string() + "/%s.jpg[Q=82]'"};
  time_children(state, argv, {}, out);
  state.counters["photos_per_s"] =
      benchmark::Counter(double(kImportFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OursImport200InProcess(benchmark::State& state) {
  card();
  double imported = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path package = work_dir() / "import.lumfold";
    fs::remove_all(package);
    if (!library::open_or_create_catalog(package)) std::abort();
    state.ResumeTiming();
    doc::jobs::Job job("import", 1);
    auto progress = shell::make_channel<std::uint64_t>(doc::jobs::kProgressCapacity);
    transfer::ImportJobInput input;
    input.package = package;
    input.files = card();
    const transfer::ImportMessage message = transfer::run_import_job(std::move(input), job, progress.sender);
    if (!message.report) state.SkipWithError("the import failed");
    else imported = double(message.report->imported.size());
  }
  state.counters["photos"] = imported;
  state.counters["photos_per_s"] = benchmark::Counter(imported * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Not a timing: makes the 10,000-photo library that peers.sh opens in the
// real program, through the import job so that every thumbnail is current.
// Small distinct photos keep it quick; the grid shows thumbnails alone.
void BM_MakeGridLibrary(benchmark::State& state) {
  const int count = int(state.range(0));
  const fs::path folder = work_dir() / "grid-photos";
  fs::create_directories(folder);
  const auto small = imaging::encode_image(
      develop::quantize_output(develop::testing::generated_photo(600, 400), develop::kOutputSrgb, false),
      imaging::ImageFormat::Jpeg, {.quality = 85});
  std::vector<fs::path> files;
  for (int i = 0; i < count; ++i) {
    const fs::path p = folder / ("G_" + std::to_string(100000 + i) + ".jpg");
    if (!fs::exists(p)) write_file(p, with_comment(small.value(), "grid " + std::to_string(i)));
    files.push_back(p);
  }
  const fs::path package = work_dir() / "grid.lumfold";
  for (auto _ : state) {
    fs::remove_all(package);
    if (!library::open_or_create_catalog(package)) std::abort();
    doc::jobs::Job job("import", 1);
    auto progress = shell::make_channel<std::uint64_t>(doc::jobs::kProgressCapacity);
    transfer::ImportJobInput input;
    input.package = package;
    input.files = files;
    const transfer::ImportMessage message = transfer::run_import_job(std::move(input), job, progress.sender);
    if (!message.report || int(message.report->imported.size()) != count) state.SkipWithError("the import failed");
  }
  state.SetLabel(package.string());
}

}  // namespace

BENCHMARK(BM_MakeGridLibrary)->Arg(10000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
#define LF_PROCESS_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
LF_PROCESS_BENCH(BM_OursImport200Process);
LF_PROCESS_BENCH(BM_VipsThumbnail200Processes);
LF_PROCESS_BENCH(BM_OursExportProcess)->Arg(0)->Arg(2048);
LF_PROCESS_BENCH(BM_OursExportProcessAfterFree)->Arg(0)->Arg(2048);
LF_PROCESS_BENCH(BM_VipsEditProcess)->Arg(0)->Arg(2048);
LF_PROCESS_BENCH(BM_DarktableCliXmpProcess)->Arg(0)->Arg(2048);
LF_PROCESS_BENCH(BM_RawTherapeeCliPp3Process)->Arg(0)->Arg(2048);
BENCHMARK(BM_OursImport200InProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OursExportInProcess)->Arg(0)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
