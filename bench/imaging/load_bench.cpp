// Photo loading on a 24-megapixel JPEG and a 16-bit TIFF made by ImageMagick,
// timed beside djpeg (decoding alone) and vipsthumbnail (a 1024 px image).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "photo_app/imaging/load.h"

namespace {

namespace fs = std::filesystem;

fs::path fixture_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "lumenfold-imaging-bench";
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Makes `p` by `make` (which writes the path it is given) unless it exists;
// written under a name of this process and renamed, so that a run beside
// this one never reads a half-written fixture.
void make_once(const fs::path& p, const std::function<void(const fs::path&)>& make) {
  if (fs::exists(p)) return;
  fs::path part = p;
  part += ".part-" + std::to_string(::getpid());
  make(part);
  std::error_code ignored;
  fs::rename(part, p, ignored);
}

// 6000 x 4000 with fine detail, so that the entropy decoder has real work.
const fs::path& photo_jpeg() {
  static const fs::path path = [] {
    fs::path p = fixture_dir() / "photo24mp.jpg";
    make_once(p, [](const fs::path& out) {
      run("/usr/bin/convert -size 1500x1000 plasma:fractal -resize 6000x4000! -attenuate 0.4 +noise Gaussian "
          "-quality 90 'jpg:" + out.string() + "'");
    });
    return p;
  }();
  return path;
}

const fs::path& photo_tiff16() {
  static const fs::path path = [] {
    fs::path p = fixture_dir() / "photo24mp16.tif";
    make_once(p, [](const fs::path& out) {
      run("/usr/bin/convert '" + photo_jpeg().string() + "' -depth 16 -compress none 'tif:" + out.string() + "'");
    });
    return p;
  }();
  return path;
}

void load(benchmark::State& state, const fs::path& path, std::optional<uint32_t> max_side) {
  for (auto _ : state) {
    auto photo = photo_app::imaging::load_photo(path.string(), max_side);
    if (!photo) {
      state.SkipWithError(photo.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(photo->image.pixels.data());
  }
}

void BM_LoadJpegFull(benchmark::State& s) { load(s, photo_jpeg(), std::nullopt); }
void BM_LoadJpeg2560(benchmark::State& s) { load(s, photo_jpeg(), 2560); }
void BM_LoadJpeg1024(benchmark::State& s) { load(s, photo_jpeg(), 1024); }
void BM_LoadTiff16Full(benchmark::State& s) { load(s, photo_tiff16(), std::nullopt); }

void external(benchmark::State& state, const std::string& command) {
  for (auto _ : state)
    if (!run(command)) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
}

void BM_DjpegFull(benchmark::State& s) {
  external(s, "djpeg -dct int -outfile /dev/null '" + photo_jpeg().string() + "'");
}
void BM_VipsThumbnail1024(benchmark::State& s) {
  external(s, "vipsthumbnail '" + photo_jpeg().string() + "' -s 1024 -o '" + (fixture_dir() / "thumb.jpg").string() + "'");
}

BENCHMARK(BM_DjpegFull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadJpegFull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadJpeg2560)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_VipsThumbnail1024)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadJpeg1024)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadTiff16Full)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
