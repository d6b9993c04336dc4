// The thumbnail cycle and the content hash, timed beside their peers on the
// same files in the same run:
//   1024 px load -> 512 px render -> JPEG q82 -> file, on all cores
//     vs vipsthumbnail -s 512 (JPEG q82), one process per file on all cores;
//   content_hash of a 24-megapixel JPEG vs b3sum of the bytes it covers, and
//   BLAKE3 over 256 MiB vs b3sum --num-threads 1 of the same file.

#include <benchmark/benchmark.h>
#include <blake3.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "photo_app/develop/output.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/imaging/load.h"
#include "photo_app/previews/hash.h"
#include "photo_app/previews/thumbnails.h"
#include "shell/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using namespace photo_app;

// Also the item count reported for the peer, which takes every p*.jpg in the folder; after
// lowering it, empty that folder first.
constexpr int kFiles = 45;

fs::path work_dir() {
  // The folders stay between runs, so the generated inputs are made once and used again.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "lumenfold-previews-bench";
    fs::create_directories(d / "photos");
    fs::create_directories(d / "ours");
    fs::create_directories(d / "peer");
    return d;
  }();
  return dir;
}

// True only for exit status 0. The redirection binds to the last command of the line, so in a
// pipeline only that one is silenced, and its status is the one that counts.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// kFiles copies of the generated 24-megapixel photo as JPEG q90.
const std::vector<fs::path>& photos() {
  static const std::vector<fs::path> files = [] {
    std::vector<fs::path> out;
    const fs::path first = work_dir() / "photos/p0.jpg";
    // An existing first photo is kept, so a change to the generator or the quality shows only
    // after the folder is deleted.
    if (!fs::exists(first)) {
      const auto image = develop::testing::generated_photo(6000, 4000);
      const auto jpeg = imaging::encode_image(develop::quantize_output(image, develop::kOutputSrgb, false),
                                              imaging::ImageFormat::Jpeg, {.quality = 90})
                            .value();
      // The temporary stream closes at the end of this statement, so the file is complete before
      // it is copied.
      std::ofstream(first, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    }
    for (int i = 0; i < kFiles; ++i) {
      const fs::path p = work_dir() / "photos" / std::string("p").append(std::to_string(i)).append(".jpg");
      // p0.jpg already exists by now, so it is never copied onto itself.
      if (!fs::exists(p)) fs::copy_file(first, p);
      out.push_back(p);
    }
    return out;
  }();
  return files;
}

// One photo from file to file, false as soon as a step fails. Workers share only the read-only
// settings, and each output is named after its photo's stem, so no two threads write the same
// file.
bool thumbnail_cycle(const fs::path& photo, const settings::Settings& settings) {
  auto loaded = imaging::load_photo(photo.string(), 1024, imaging::LoadQuality::draft);
  if (!loaded) return false;
  auto jpeg = previews::render_thumbnail(previews::source_image(std::move(loaded.value())), settings);
  if (!jpeg) return false;
  return shell::write_atomically(work_dir() / "ours" / (photo.stem().string() + ".jpg"), std::span<const uint8_t>(*jpeg))
      .ok();
}

void BM_ThumbnailCycle(benchmark::State& state) {
  const auto& files = photos();
  const auto settings = develop::testing::typical_edit();
  const unsigned workers = unsigned(state.range(0));
  for (auto _ : state) {
    // Both atomics are new for each pass, so every pass goes through all the files again.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
      threads.emplace_back([&] {
        // fetch_add hands each index to one worker. Each worker stops at its first index past the
        // end, so 45 files and 8 workers leave next at 53.
        for (size_t i; (i = next.fetch_add(1)) < files.size();)
          if (!thumbnail_cycle(files[i], settings)) failed = true;
      });
    // All threads are joined before failed is read and before the locals they refer to go away.
    for (auto& t : threads) t.join();
    if (failed) {
      state.SkipWithError("a thumbnail failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(files.size()));
}

void BM_VipsThumbnail(benchmark::State& state) {
  // Called only so that the files exist before the shell lists them.
  photos();
  // xargs -P sets how many processes run at once, and vipsthumbnail puts the input's base name in
  // place of %s. xargs exits with an error if a child fails, which makes run return false.
  const std::string command = "cd '" + (work_dir() / "photos").string() + "' && ls p*.jpg | xargs -P " +
                              std::to_string(state.range(0)) + " -n 1 -I{} vipsthumbnail {} -s 512 -o '" +
                              (work_dir() / "peer").string() + "/%s.jpg[Q=82]'";
  for (auto _ : state)
    if (!run(command)) {
      state.SkipWithError("vipsthumbnail failed");
      return;
    }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// The bytes content_hash covers: size, first 64 KiB, last 64 KiB.
const fs::path& covered_bytes() {
  static const fs::path path = [] {
    const fs::path photo = photos().front(), out = work_dir() / "covered.bin";
    std::ifstream in(photo, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::string covered;
    // The size goes in as eight bytes, lowest first: 10,000,000 is 0x989680 and gives 80 96 98 00
    // 00 00 00 00.
    for (int i = 0; i < 8; ++i) covered += char(uint64_t(all.size()) >> (8 * i));
    // The photo must have at least 65,536 bytes; with fewer the subtraction wraps and substr
    // throws.
    covered += all.substr(0, 65536) + all.substr(all.size() - 65536);
    std::ofstream(out, std::ios::binary) << covered;
    return out;
  }();
  return path;
}

void BM_ContentHash(benchmark::State& state) {
  const fs::path photo = photos().front();
  for (auto _ : state) {
    auto hash = previews::content_hash(photo);
    if (!hash) {
      state.SkipWithError("content_hash failed");
      return;
    }
    benchmark::DoNotOptimize(hash->data());
  }
}

void BM_B3sumCoveredBytes(benchmark::State& state) {
  // Building the command writes the covered bytes before the loop, so only the shell, the start of
  // b3sum and its hashing are timed.
  const std::string command = "b3sum --no-names '" + covered_bytes().string() + "'";
  for (auto _ : state) run(command);
}

const fs::path& big_file() {
  static const fs::path path = [] {
    const fs::path p = work_dir() / "big.bin";
    if (!fs::exists(p)) {
      std::string chunk(1 << 20, '\0');
      // The product is shifted first and then cut to its low byte: i = 1 gives 0x9E3779B1 >> 11 =
      // 0x13C6EF, stored as 0xEF. The file repeats this 1 MiB pattern 256 times.
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(i * 2654435761u >> 11);
      std::ofstream out(p, std::ios::binary);
      for (int i = 0; i < 256; ++i) out << chunk;
    }
    return p;
  }();
  return path;
}

// Reads the file in 1 MiB pieces into one BLAKE3 hasher.
void BM_Blake3File256MiB(benchmark::State& state) {
  std::vector<uint8_t> buffer(1 << 20);
  for (auto _ : state) {
    const int fd = ::open(big_file().c_str(), O_RDONLY | O_CLOEXEC);
    blake3_hasher hasher;
    blake3_hasher_init(&hasher);
    // A short read does no harm, since only the n bytes just read are hashed; 0 at the end of the
    // file stops the loop.
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) blake3_hasher_update(&hasher, buffer.data(), size_t(n));
    ::close(fd);
    uint8_t digest[BLAKE3_OUT_LEN];
    blake3_hasher_finalize(&hasher, digest, sizeof digest);
    benchmark::DoNotOptimize(digest);
  }
  // The multiplication binds tighter than the shift: 3 iterations give 768 << 20 bytes, that is
  // 768 MiB.
  state.SetBytesProcessed(state.iterations() * int64_t(256) << 20);
}

void BM_B3sumFile256MiB(benchmark::State& state) {
  // One thread and plain reads instead of a memory map, to match the loop above.
  const std::string command = "b3sum --no-mmap --num-threads 1 --no-names '" + big_file().string() + "'";
  for (auto _ : state) run(command);
  state.SetBytesProcessed(state.iterations() * int64_t(256) << 20);
}

// hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. This must
// stay above the registrations, which read it during static initialization in the order of the
// file.
const int kCores = int(std::max(1u, std::thread::hardware_concurrency()));

// Real time is needed because the work runs in other threads or child processes, whose CPU time
// the benchmark's own thread does not show.
BENCHMARK(BM_ThumbnailCycle)->Arg(1)->Arg(kCores)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK(BM_VipsThumbnail)->Arg(1)->Arg(kCores)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK(BM_ContentHash)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_B3sumCoveredBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Blake3File256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_B3sumFile256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
