// The main road's heavy steps, each beside its peers on the same files in the
// same run:
//   import of 200 distinct 24-megapixel JPEGs into a new library, every photo
//     with its thumbnail, vs vipsthumbnail -s 512 of the same files on all
//     cores (xargs -P);
//   a full-size export of a typical edit (exposure, contrast, highlights,
//     shadows, saturation, sharpening), JPEG file in to JPEG file out, vs
//     vips (linear for brightness/contrast, chroma scaled in LCh, sharpen,
//     jpegsave) and darktable-cli;
//   the same at 2048 pixels on the long edge.

#include <benchmark/benchmark.h>

#include <atomic>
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
#include "photo_app/library/open.h"
#include "photo_app/transfer/export_photo.h"
#include "photo_app/transfer/import_job.h"

namespace {

namespace fs = std::filesystem;
using namespace photo_app;

constexpr int kImportFiles = 200;

fs::path work_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "lumenfold-road-bench";
    fs::create_directories(d / "card");
    return d;
  }();
  return dir;
}

std::string quoted(const fs::path& p) {
  std::string text = p.string();
  text.insert(text.begin(), '\'');
  text.push_back('\'');
  return text;
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

using bench::photo_jpeg;
using bench::with_comment;
using bench::write_file;

const std::vector<fs::path>& card() {
  static const std::vector<fs::path> files = bench::generated_card(work_dir() / "card", kImportFiles);
  return files;
}

const fs::path& source() {
  static const fs::path file = [] {
    const fs::path p = work_dir() / "export-source.jpg";
    write_file(p, photo_jpeg());
    return p;
  }();
  return file;
}

void BM_Import200(benchmark::State& state) {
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

void BM_VipsThumbnail200(benchmark::State& state) {
  card();
  const fs::path out = work_dir() / "vips-thumbs";
  fs::create_directories(out);
  const std::string command = "cd " + quoted(work_dir() / "card") + " && ls | xargs -P " +
                              std::to_string(std::thread::hardware_concurrency()) + " -n 8 vipsthumbnail -s 512 -o " +
                              quoted(out) + "/%s.jpg[Q=82]";
  for (auto _ : state)
    if (!run(command)) state.SkipWithError("vipsthumbnail failed");
  state.counters["photos_per_s"] =
      benchmark::Counter(double(kImportFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// range(0): the long edge, 0 for full size.
void BM_ExportTypicalEdit(benchmark::State& state) {
  library::Photo photo;
  photo.path = source().string();
  photo.file_name = source().filename().string();
  photo.width = 6000;
  photo.height = 4000;
  photo.meta.settings = develop::testing::typical_edit();
  store::Options options;
  options.file_type = store::FileType::Jpeg;
  if (state.range(0) > 0) {
    options.long_edge = int(state.range(0));
    options.sharpen = store::Sharpen::Screen;
  }
  text_layout::FontContext fonts;
  const fs::path target = work_dir() / ("ours-" + std::to_string(state.range(0)) + ".jpg");
  for (auto _ : state)
    if (!transfer::export_one_photo(photo, store::sanitize_export_options(options), target, fonts).ok())
      state.SkipWithError("the export failed");
}

// Brightness and contrast as one linear step, saturation as chroma x1.15 in
// LCh, then sharpen and save at quality 90; the 2048 form resizes first.
void BM_VipsTypicalEdit(benchmark::State& state) {
  const fs::path d = work_dir();
  std::string command;
  fs::path in = source();
  if (state.range(0) > 0) {
    command = "vips resize " + quoted(in) + " " + quoted(d / "v-resized.v") + " " +
              std::to_string(double(state.range(0)) / 6000.0) + " && ";
    in = d / "v-resized.v";
  }
  // "--" ends the options, so that the negative offset is read as one.
  command += "vips linear -- " + quoted(in) + " " + quoted(d / "v-bc.v") + " 1.15 -12" +
             " && vips colourspace " + quoted(d / "v-bc.v") + " " + quoted(d / "v-lch.v") + " lch" +
             " && vips linear " + quoted(d / "v-lch.v") + " " + quoted(d / "v-sat.v") + " '1 1.15 1' '0 0 0'" +
             " && vips colourspace " + quoted(d / "v-sat.v") + " " + quoted(d / "v-srgb.v") + " srgb" +
             " && vips sharpen " + quoted(d / "v-srgb.v") + " " + quoted(d / "v-sharp.v") +
             " && vips jpegsave " + quoted(d / "v-sharp.v") + " " + quoted(d / "vips-out.jpg") + " --Q 90";
  for (auto _ : state)
    if (!run(command)) state.SkipWithError("vips failed");
}

// darktable-cli with its default pipeline for a JPEG (no edit of ours), a
// throwaway configuration folder and an in-memory library.
void BM_DarktableCli(benchmark::State& state) {
  const fs::path d = work_dir();
  const fs::path out = d / "darktable-out.jpg";
  std::string size;
  if (state.range(0) > 0)
    size = " --width " + std::to_string(state.range(0)) + " --height " + std::to_string(state.range(0));
  const std::string command = "rm -f " + quoted(out) + " && darktable-cli " + quoted(source()) + " " + quoted(out) +
                              size + " --core --configdir " + quoted(d / "darktable-config") +
                              " --library :memory: --conf plugins/imageio/format/jpeg/quality=90";
  for (auto _ : state)
    if (!run(command) || !fs::exists(out)) state.SkipWithError("darktable-cli failed");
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
BENCHMARK(BM_Import200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(BM_VipsThumbnail200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(BM_ExportTypicalEdit)->Arg(0)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VipsTypicalEdit)->Arg(0)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DarktableCli)->Arg(0)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
