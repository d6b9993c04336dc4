// Import, export and print, timed beside their peers on the same files in the
// same run:
//   import of 1,000 distinct 24-megapixel JPEGs (one generated photo, each
//     file with a comment segment of its own) into a new library inside this
//     process (one start for 1,000 photos), vs vipsthumbnail -s 512 of the
//     same files on all cores (xargs -P);
//     the time until the first photo is in the catalog with its thumbnail;
//     the same folder imported again (all duplicates);
//   a 2048-pixel export of the typical edit (screen sharpening, JPEG quality
//     90 without chroma subsampling) inside this process; its peers, each
//     doing the same edit file in to file out as a process beside ours as a
//     process, are in bench/road;
//   full-size export in each file type;
//   a 50-page A4 print PDF of 24-megapixel photos (time, peak memory of the
//     child process that makes it, size).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "photo_app/develop/output.h"
#include "bench/transfer/generated_card.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "photo_app/transfer/export_photo.h"
#include "photo_app/transfer/import_job.h"
#include "photo_app/transfer/print_document.h"

namespace {

namespace fs = std::filesystem;
using namespace photo_app;

constexpr int kImportFiles = 1000;
constexpr int kPrintPhotos = 50;

fs::path work_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "lumenfold-transfer-bench";
    fs::create_directories(d / "card");
    return d;
  }();
  return dir;
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

using bench::photo_jpeg;
using bench::with_comment;
using bench::write_file;

const std::vector<fs::path>& card() {
  static const std::vector<fs::path> files = bench::generated_card(work_dir() / "card", kImportFiles);
  return files;
}

fs::path fresh_library(const std::string& name) {
  const fs::path package = work_dir() / name;
  fs::remove_all(package);
  auto made = library::open_or_create_catalog(package);
  if (!made) std::abort();
  return package;
}

transfer::ImportMessage import_card(const fs::path& package, double* first_photo_seconds) {
  doc::jobs::Job job("import", 1);
  auto progress = shell::make_channel<std::uint64_t>(doc::jobs::kProgressCapacity);
  transfer::ImportJobInput input;
  input.package = package;
  input.files = card();
  auto done = input.done;
  std::atomic<bool> finished{false};
  const auto start = std::chrono::steady_clock::now();
  std::thread watch([&] {
    while (!finished.load() && done->load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (first_photo_seconds)
      *first_photo_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  transfer::ImportMessage message = transfer::run_import_job(std::move(input), job, progress.sender);
  finished = true;
  watch.join();
  return message;
}

void BM_Import1000InProcess(benchmark::State& state) {
  card();
  double first = 0, imported = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path package = fresh_library("import.lumfold");
    state.ResumeTiming();
    auto message = import_card(package, &first);
    if (!message.report) state.SkipWithError("the import failed");
    else imported = double(message.report->imported.size());
  }
  state.counters["photos_per_s"] = benchmark::Counter(imported * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["first_photo_s"] = first;
}

void BM_ReimportDuplicates(benchmark::State& state) {
  card();
  const fs::path package = fresh_library("again.lumfold");
  import_card(package, nullptr);
  double duplicates = 0;
  for (auto _ : state) {
    auto message = import_card(package, nullptr);
    duplicates = message.report ? double(message.report->duplicates) : 0;
  }
  state.counters["files_per_s"] = benchmark::Counter(duplicates * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VipsThumbnail1000(benchmark::State& state) {
  card();
  const fs::path out = work_dir() / "vips-thumbs";
  fs::create_directories(out);
  const std::string command = "cd '" + (work_dir() / "card").string() + "' && ls | xargs -P " +
                              std::to_string(std::thread::hardware_concurrency()) + " -n 8 vipsthumbnail -s 512 -o '" +
                              out.string() + "/%s.jpg[Q=82]'";
  for (auto _ : state)
    if (!run(command)) state.SkipWithError("vipsthumbnail failed");
  state.counters["photos_per_s"] =
      benchmark::Counter(double(kImportFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}

library::Photo exported_photo(const settings::Settings& settings) {
  static const fs::path file = [] {
    const fs::path p = work_dir() / "export-source.jpg";
    write_file(p, photo_jpeg());
    return p;
  }();
  library::Photo photo;
  photo.path = file.string();
  photo.file_name = "export-source.jpg";
  photo.width = 6000;
  photo.height = 4000;
  photo.meta.settings = settings;
  return photo;
}

void BM_Export2048InProcess(benchmark::State& state) {
  const library::Photo photo = exported_photo(develop::testing::typical_edit());
  store::Options options;
  options.quality = 90;
  options.long_edge = 2048;
  options.sharpen = store::Sharpen::Screen;
  text_layout::FontContext fonts;
  const fs::path target = work_dir() / "export-2048.jpg";
  for (auto _ : state)
    if (!transfer::export_one_photo(photo, store::sanitize_export_options(options), target, fonts).ok())
      state.SkipWithError("the export failed");
}

void BM_ExportFullSize(benchmark::State& state) {
  const auto type = static_cast<store::FileType>(state.range(0));
  const library::Photo photo = exported_photo(develop::testing::typical_edit());
  store::Options options;
  options.file_type = type;
  text_layout::FontContext fonts;
  const fs::path target = work_dir() / "export-full";
  for (auto _ : state)
    if (!transfer::export_one_photo(photo, store::sanitize_export_options(options), target, fonts).ok())
      state.SkipWithError("the export failed");
  state.SetLabel(std::string(store::kFileTypeWords[std::size_t(type)]) + ", " +
                 std::to_string(fs::file_size(target) / 1000) + " kB");
}

// The resident memory of this process now, in MiB.
double resident_mib() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// In a child process: its peak less what it shared with this process when it
// started is the print's own memory.
void BM_PrintPdf50Pages(benchmark::State& state) {
  card();
  std::vector<library::Photo> photos;
  for (int i = 0; i < kPrintPhotos; ++i) {
    library::Photo p = exported_photo(develop::testing::typical_edit());
    p.path = card()[std::size_t(i)].string();
    p.file_name = card()[std::size_t(i)].filename().string();
    photos.push_back(std::move(p));
  }
  store::Layout layout;
  layout.names = true;
  double peak_mib = 0, size_mb = 0, at_start = 0;
  for (auto _ : state) {
    at_start = resident_mib();
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
      text_layout::FontContext fonts;
      doc::jobs::Job job("print", 1);
      auto document = transfer::write_print_pdf(layout, photos, fonts, {}, job);
      const std::uint64_t size = document ? document->bytes.size() : 0;
      if (document) write_file(work_dir() / "print.pdf", document->bytes);
      (void)!::write(pipe_fds[1], &size, sizeof size);
      ::_exit(document ? 0 : 1);
    }
    std::uint64_t size = 0;
    (void)!::read(pipe_fds[0], &size, sizeof size);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    if (status != 0) state.SkipWithError("the print failed");
    peak_mib = double(usage.ru_maxrss) / 1024.0;
    size_mb = double(size) / 1e6;
  }
  state.counters["print_MiB"] = peak_mib - at_start;
  state.counters["size_MB"] = size_mb;
}

}  // namespace

BENCHMARK(BM_Import1000InProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_VipsThumbnail1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ReimportDuplicates)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Export2048InProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_ExportFullSize)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PrintPdf50Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
