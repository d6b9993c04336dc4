// Image writing on the generated 24-megapixel photo, file in to file out,
// timed beside the peer tools doing the same work on the same pixels:
//   JPEG q90 (no chroma subsampling)   vs  cjpeg -quality 90 -sample 1x1
//   16-bit TIFF                        vs  vips copy
//   lossless WebP                      vs  cwebp -lossless -exact -mt
//   HEIC q90 (from the same PNG)       vs  heif-enc -q 90
// Ours reads the same PPM (or PNG) the peer reads and writes its file with
// the atomic file writer.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "photo_app/develop/output.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/imaging/samples.h"
#include "shell/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using namespace photo_app;
using imaging::Bytes;
using imaging::ImageFormat;
using imaging::PixelImage;

constexpr uint32_t kWidth = 6000, kHeight = 4000;

// The function-local static runs its lambda once, on the first call, so every later call returns
// the same path. The name carries no process id, which lets fixture() find the inputs an earlier
// run left behind.
fs::path work_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "lumenfold-encode-bench";
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// A tool that is not installed makes the shell exit with a nonzero status, so it gives false just
// like a failed encode. Both output streams are dropped to keep the tools' messages out of the
// benchmark's report.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

Bytes read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes(fs::file_size(path));
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

void write_bytes(const fs::path& path, const Bytes& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file, so another process can read it as soon as the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Binary PPM (P6), 8 or 16 bits, as cjpeg, cwebp and vips read it.
Bytes ppm_of(const PixelImage& image) {
  // The kind decides both the maximum value in the header and the variant alternative read below:
  // index 1 for 16-bit samples, index 0 for 8-bit ones.
  const bool deep = imaging::sample_kind(image.samples) == imaging::SampleKind::U16;
  std::string header = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n" +
                       (deep ? "65535" : "255") + "\n";
  Bytes out(header.begin(), header.end());
  if (!deep) {
    const auto& px = std::get<0>(image.samples);
    out.insert(out.end(), px.begin(), px.end());
    return out;
  }
  // High byte first, so the sample 0x1234 is written as 0x12, 0x34 on any host.
  for (uint16_t v : std::get<1>(image.samples)) out.push_back(uint8_t(v >> 8)), out.push_back(uint8_t(v));
  return out;
}

// Our side of "file in": the PPM's samples read straight into the picture.
PixelImage read_ppm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic, max;
  PixelImage image;
  in >> magic >> image.width >> image.height >> max;
  // The last >> stops before the single whitespace byte that ends the header. Exactly one byte is
  // taken here, since a pixel byte may itself equal a space or a newline.
  in.get();
  // Three samples per pixel: 6000 x 4000 gives 72,000,000, which takes twice as many bytes in the
  // 16-bit file.
  const size_t count = size_t(image.width) * image.height * 3;
  if (max == "65535") {
    auto px = imaging::zeroed_vector<uint16_t>(count);
    in.read(reinterpret_cast<char*>(px.data()), std::streamsize(count * 2));
    for (uint16_t& v : px) v = uint16_t(v >> 8 | v << 8);  // PPM is big-endian
    // The vector's element type selects the variant alternative, and with it the depth of the
    // picture handed to the encoder.
    image.samples = std::move(px);
  } else {
    auto px = imaging::zeroed_vector<uint8_t>(count);
    in.read(reinterpret_cast<char*>(px.data()), std::streamsize(count));
    image.samples = std::move(px);
  }
  return image;
}

struct Fixture {
  fs::path ppm8, ppm16, png;
};

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture out{work_dir() / "photo8.ppm", work_dir() / "photo16.ppm", work_dir() / "photo.png"};
    // Existing files are reused, so after changing the size or the generated photo, delete the
    // work directory to get new ones.
    if (!fs::exists(out.ppm16)) {
      const auto photo = develop::testing::generated_photo(kWidth, kHeight);
      // One set of 8-bit pixels goes into both the PPM and the PNG, so the HEIC pair encodes the
      // same picture as the JPEG and WebP pairs.
      const PixelImage p8 = develop::quantize_output(photo, develop::kOutputSrgb, false);
      write_bytes(out.ppm8, ppm_of(p8));
      write_bytes(out.ppm16, ppm_of(develop::quantize_output(photo, develop::kOutputSrgb, true)));
      write_bytes(out.png, imaging::encode_image(p8, ImageFormat::Png, {}).value());
    }
    return out;
  }();
  return f;
}

void ours(benchmark::State& state, const std::function<PixelImage()>& read, ImageFormat format, uint8_t quality,
          const std::string& out_name) {
  const fs::path out = work_dir() / out_name;
  // Makes the inputs before the timed loop starts.
  fixture();
  for (auto _ : state) {
    // The read happens inside the loop because the peer's time also includes reading its input.
    auto bytes = imaging::encode_image(read(), format, {.quality = quality});
    if (!bytes || !shell::write_atomically(out, std::span<const uint8_t>(bytes.value()))) {
      state.SkipWithError("the encode failed");
      return;
    }
  }
  state.counters["bytes"] = double(fs::file_size(out));
}

void peer(benchmark::State& state, const std::string& command, const std::string& out_name) {
  fixture();
  for (auto _ : state)
    if (!run(command)) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  // The command must write to this name in work_dir(), since the size is taken from there and not
  // from the tool.
  state.counters["bytes"] = double(fs::file_size(work_dir() / out_name));
}

std::string q(const fs::path& p) {
  std::string quoted = "'";
  quoted.append(p.string()).append("'");
  return quoted;
}

void BM_OursJpeg90(benchmark::State& s) {
  ours(s, [] { return read_ppm(fixture().ppm8); }, ImageFormat::Jpeg, 90, "ours.jpg");
}
void BM_Cjpeg90(benchmark::State& s) {
  peer(s, "cjpeg -quality 90 -sample 1x1 -outfile " + q(work_dir() / "peer.jpg") + " " + q(fixture().ppm8), "peer.jpg");
}
void BM_OursTiff16(benchmark::State& s) {
  ours(s, [] { return read_ppm(fixture().ppm16); }, ImageFormat::Tiff, 0, "ours.tif");
}
void BM_VipsCopyTiff16(benchmark::State& s) {
  peer(s, "vips copy " + q(fixture().ppm16) + " " + q(work_dir() / "peer.tif"), "peer.tif");
}
void BM_OursWebPLossless(benchmark::State& s) {
  ours(s, [] { return read_ppm(fixture().ppm8); }, ImageFormat::WebP, 0, "ours.webp");
}
void BM_CwebpLossless(benchmark::State& s) {
  peer(s, "cwebp -quiet -lossless -exact -mt " + q(fixture().ppm8) + " -o " + q(work_dir() / "peer.webp"), "peer.webp");
}
void BM_OursHeic90(benchmark::State& s) {
  ours(
      s,
      [] {
        // The PNG is read and decoded in each iteration, as heif-enc must do with the same file.
        const Bytes png = read_bytes(fixture().png);
        return imaging::decode_image(png.data(), png.size(), ImageFormat::Png, {}).value().pixels;
      },
      ImageFormat::Heif, 90, "ours.heic");
}
void BM_HeifEnc90(benchmark::State& s) {
  peer(s, "heif-enc -q 90 " + q(fixture().png) + " -o " + q(work_dir() / "peer.heic"), "peer.heic");
}

// Wall-clock time is needed because a peer works in a child process, whose CPU time would not show
// in this one's. Registering both sides together puts their rows next to each other.
#define PAIR(a, b, seconds)                                                                          \
  BENCHMARK(a)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(seconds);                   \
  BENCHMARK(b)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(seconds)

PAIR(BM_OursJpeg90, BM_Cjpeg90, 3.0);
PAIR(BM_OursTiff16, BM_VipsCopyTiff16, 3.0);
PAIR(BM_OursWebPLossless, BM_CwebpLossless, 10.0);
PAIR(BM_OursHeic90, BM_HeifEnc90, 10.0);

}  // namespace

BENCHMARK_MAIN();
