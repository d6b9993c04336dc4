// Develop pipeline speed on a generated 24-megapixel photo: whole renders at
// full size, preview and thumbnail sizes, thread scaling and each stage alone.
// `develop_bench --write-ppm PATH` writes the photo as a 16-bit PPM for the
// peer tools (see peers.sh).
#include <benchmark/benchmark.h>

#include <tbb/task_arena.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/geometry.h"
#include "photo_app/develop/mask_weights.h"
#include "photo_app/develop/output.h"
#include "photo_app/develop/render.h"
#include "photo_app/develop/resample.h"
#include "photo_app/develop/stages/color.h"
#include "photo_app/develop/stages/dehaze.h"
#include "photo_app/develop/stages/effects.h"
#include "photo_app/develop/stages/fringe_removal.h"
#include "photo_app/develop/stages/highlights_shadows.h"
#include "photo_app/develop/stages/local_adjust.h"
#include "photo_app/develop/stages/noise_reduction.h"
#include "photo_app/develop/stages/sharpen.h"
#include "photo_app/develop/stages/texture_clarity.h"
#include "photo_app/develop/stages/tone_curve.h"
#include "photo_app/develop/stages/warp.h"
#include "photo_app/develop/stages/white_balance.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/develop/transfer_tables.h"

namespace pd = photo_app::develop;
using photo_app::imaging::FloatImage;
using photo_app::settings::Settings;

namespace {

// 6000 x 4000 is the 24 megapixels. The load height, the geometries, the mask plane and kDiagonal
// all derive from these two, so they change together.
constexpr uint32_t kWidth = 6000, kHeight = 4000;

// Built on the first call and kept until the process ends, so each benchmark reads the same
// pixels. It is shared and const: a benchmark that changes pixels must work on a copy.
const pd::SourceImage& photo() {
  static const pd::SourceImage source = [] {
    pd::SourceImage s;
    s.image = std::make_shared<const FloatImage>(pd::testing::generated_photo(kWidth, kHeight));
    s.full_width = kWidth;
    s.full_height = kHeight;
    return s;
  }();
  return source;
}

// The canvas's slider path: the photo as loaded for a 2560 px preview.
const pd::SourceImage& preview_load() {
  static const pd::SourceImage source = [] {
    pd::SourceImage s;
    // The product comes before the division: 2560 * 4000 / 6000 is 1706 in whole numbers, while
    // 4000 / 6000 first would give 0.
    s.image = std::make_shared<const FloatImage>(pd::testing::generated_photo(2560, 2560 * kHeight / kWidth));
    // The full size stays 6000 x 4000 although the image holds 2560 x 1706 pixels, which tells the
    // renderer that this is a reduced load of a larger photo.
    s.full_width = kWidth;
    s.full_height = kHeight;
    return s;
  }();
  return source;
}

// Any number but 1 and 2 gives the default settings. edit_name() must keep the same mapping, or a
// result would carry the label of another edit.
Settings edit_of(int64_t which) {
  switch (which) {
    case 1: return pd::testing::typical_edit();
    case 2: return pd::testing::every_stage_edit();
    default: return photo_app::settings::default_settings();
  }
}

const char* edit_name(int64_t which) { return which == 1 ? "typical" : which == 2 ? "every_stage" : "default"; }

// The timed loop shared by the full-size and preview benchmarks. Settings, options and source are
// ready before the loop, so only the render counts, together with freeing its result at the end of
// each pass. Leaving out src picks the full 6000 px photo.
void render(benchmark::State& state, const Settings& s, const pd::RenderOptions& options,
            const pd::SourceImage& src = photo()) {
  for (auto _ : state) {
    auto out = pd::render_photo(src, s, options);
    benchmark::DoNotOptimize(out);
  }
}

// Full-size render of each edit.
void BM_RenderFull(benchmark::State& state) {
  state.SetLabel(edit_name(state.range(0)));
  render(state, edit_of(state.range(0)), pd::RenderOptions{});
}
// Wall-clock time is what counts here: the library's default is the CPU time of the main thread,
// which would miss work done on oneTBB's worker threads.
BENCHMARK(BM_RenderFull)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The slider-to-screen path: a 2560 px preview and a 512 px thumbnail.
void BM_RenderPreview(benchmark::State& state) {
  // The first argument is the long edge in pixels and the second the edit, so {512, 2} is the 512
  // px render of every_stage.
  state.SetLabel(edit_name(state.range(1)));
  pd::RenderOptions o;
  o.has_long_edge = true;
  o.long_edge = uint32_t(state.range(0));
  render(state, edit_of(state.range(1)), o);
}
BENCHMARK(BM_RenderPreview)
    ->Args({2560, 1})
    ->Args({2560, 2})
    ->Args({512, 1})
    ->Args({512, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same previews rendered from a 2560 px load, as the canvas does.
void BM_RenderPreviewFromLoad(benchmark::State& state) {
  state.SetLabel(edit_name(state.range(1)));
  pd::RenderOptions o;
  o.has_long_edge = true;
  o.long_edge = uint32_t(state.range(0));
  // The source has to be named here, since the default argument would quietly time the 6000 px
  // photo again.
  render(state, edit_of(state.range(1)), o, preview_load());
}
BENCHMARK(BM_RenderPreviewFromLoad)
    ->Args({2560, 0})
    ->Args({2560, 1})
    ->Args({2560, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Thread scaling of the typical edit at full size and of its 2560 px preview;
// 0 threads means all of them.
void BM_Scaling(benchmark::State& state) {
  const int threads = state.range(0) ? int(state.range(0)) : int(std::thread::hardware_concurrency());
  pd::RenderOptions o;
  // A second argument of 0 leaves the options untouched, which means full size; 2560 sets both the
  // flag and the length.
  if (state.range(1)) {
    o.has_long_edge = true;
    o.long_edge = uint32_t(state.range(1));
  }
  const Settings s = pd::testing::typical_edit();
  const auto& src = photo();
  // Made before the loop so that setting up the arena is not timed.
  tbb::task_arena arena(threads);
  for (auto _ : state) {
    // The arena's thread limit holds only for parallel work started inside execute(). Called
    // outside it, the render would use the default arena and the thread argument would have no
    // effect.
    arena.execute([&] {
      auto out = pd::render_photo(src, s, o);
      benchmark::DoNotOptimize(out);
    });
  }
  // Reports the resolved number, so the row with argument 0 shows how many threads it really asked
  // for.
  state.counters["threads"] = threads;
}
// Five thread counts times two sizes give ten rows.
BENCHMARK(BM_Scaling)
    ->ArgsProduct({{1, 2, 4, 8, 0}, {0, 2560}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each stage alone on the full-size warped image.
const FloatImage& warped() {
  static const FloatImage image = [] {
    pd::Geometry g = pd::build_geometry(photo_app::settings::default_settings(), kWidth, kHeight, false);
    return pd::warp_image(*photo().image, g, kWidth, kHeight, pd::WarpParams{});
  }();
  return image;
}

// Times fn on a fresh copy of warped() in each pass. The stages change the image in place, so
// without the copy the second pass would process the first one's result.
template <class Fn>
void stage(benchmark::State& state, Fn&& fn) {
  const pd::TransferTables tables = pd::build_transfer_tables();
  FloatImage image;
  for (auto _ : state) {
    // Copying 24 megapixels would otherwise be counted as part of the stage.
    state.PauseTiming();
    image = warped();
    state.ResumeTiming();
    fn(image, tables);
    // The stage returns nothing, so this makes the compiler treat its writes to memory as seen and
    // keep them.
    benchmark::ClobberMemory();
  }
}

// About 7211 px. The stages that take a diagonal get this full-size one, matching the full-size
// image they run on.
const double kDiagonal = std::hypot(double(kWidth), double(kHeight));

void BM_Stage_Warp(benchmark::State& state) {
  Settings s = photo_app::settings::default_settings();
  // The angle and distortion make this warp do more than the one behind warped(), which uses the
  // default settings alone.
  s.crop.angle = 3;
  s.lens.distortion = 10;
  pd::Geometry g = pd::build_geometry(s, kWidth, kHeight, false);
  pd::WarpParams p;
  p.bicubic = state.range(0) != 0;
  // The warp returns a new image and leaves the photo as it was, so it needs no copy per pass and
  // does not go through stage().
  for (auto _ : state) benchmark::DoNotOptimize(pd::warp_image(*photo().image, g, kWidth, kHeight, p));
  state.SetLabel(p.bicubic ? "bicubic" : "bilinear");
}
BENCHMARK(BM_Stage_Warp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Stage_ColorMatrix(benchmark::State& state) {
  pd::ColorMatrix m = pd::build_color_matrix(15, -5, 0.3f, pd::Calibration{});
  stage(state, [&](FloatImage& img, const pd::TransferTables&) { pd::apply_color_matrix(img, m); });
}
void BM_Stage_Dehaze(benchmark::State& state) {
  stage(state, [](FloatImage& img, const pd::TransferTables& t) { pd::apply_dehaze(img, 20, kDiagonal, t); });
}
void BM_Stage_HighlightsShadows(benchmark::State& state) {
  stage(state, [](FloatImage& img, const pd::TransferTables& t) {
    pd::apply_highlights_shadows(img, -35, 30, kDiagonal, t);
  });
}
void BM_Stage_TextureClarity(benchmark::State& state) {
  stage(state, [](FloatImage& img, const pd::TransferTables& t) {
    pd::apply_texture_clarity(img, 20, 25, kDiagonal, t);
  });
}
void BM_Stage_ToneCurve(benchmark::State& state) {
  pd::ToneCurveParams p;
  p.contrast = 15;
  // A gentle S-curve: 0.25 goes down to 0.22 and 0.75 up to 0.8. Its table is built once below,
  // outside the timing.
  p.rgb = {{0, 0}, {0.25f, 0.22f}, {0.75f, 0.8f}, {1, 1}};
  const pd::ToneLut master = pd::build_master_table(p);
  stage(state, [&](FloatImage& img, const pd::TransferTables& t) {
    pd::apply_tone_curve(img, master, pd::ChannelTables{}, t);
  });
}
void BM_Stage_Color(benchmark::State& state) {
  pd::ColorParams p;
  p.vibrance = 20;
  p.saturation = 8;
  p.hsl_hue[5] = -10;
  p.shadows = {220, 20, 0};
  stage(state, [&](FloatImage& img, const pd::TransferTables& t) { pd::apply_color(img, p, t); });
}
void BM_Stage_Mask(benchmark::State& state) {
  const Settings s = pd::testing::every_stage_edit();
  // A reference into s, so s must outlive the loop. front() also requires that every_stage_edit()
  // has at least one mask.
  const auto& mask = s.masks.front();
  // The same geometry as in warped(), so the weights line up with the pixels they are mixed into.
  pd::Geometry g = pd::build_geometry(photo_app::settings::default_settings(), kWidth, kHeight, false);
  stage(state, [&](FloatImage& img, const pd::TransferTables& t) {
    auto area = photo_app::masks::resolve_area(mask.area, kWidth, kHeight);
    pd::Plane w = pd::mask_weight_plane(g, area, false, 1.0f, kWidth, kHeight);
    // The mix needs both the untouched and the adjusted pixels, so this copy is part of the step
    // and is timed with it.
    FloatImage copy = img;
    pd::adjust_mask_copy(copy, mask.adjust, 1.0, kDiagonal, t);
    pd::mix_by_weight(img, copy, w);
  });
}
void BM_Stage_NoiseReduction(benchmark::State& state) {
  stage(state, [](FloatImage& img, const pd::TransferTables& t) { pd::apply_noise_reduction(img, 20, 25, 1.0, t); });
}
void BM_Stage_Sharpen(benchmark::State& state) {
  stage(state, [](FloatImage& img, const pd::TransferTables& t) { pd::apply_sharpen(img, 40, 1.0f, 0, t); });
}
void BM_Stage_FringeRemoval(benchmark::State& state) {
  stage(state, [](FloatImage& img, const pd::TransferTables& t) { pd::apply_fringe_removal(img, 5, 0, t); });
}
void BM_Stage_Effects(benchmark::State& state) {
  const pd::EffectsParams p = pd::make_effects_params(-25, 50, 50, 0, 30, 25, 50, kWidth, kHeight, kWidth);
  stage(state, [&](FloatImage& img, const pd::TransferTables& t) { pd::apply_effects(img, p, t); });
}
void BM_Output_Srgb8(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pd::linear_to_srgb8(warped()));
}
void BM_Blur_Plane(benchmark::State& state) {
  pd::Plane p = pd::extract_channel(warped(), 1);
  // The blur size comes to about 108 px (0.015 * 7211).
  for (auto _ : state) benchmark::DoNotOptimize(pd::gaussian_blur(p, kWidth, kHeight, 0.015f * float(kDiagonal)));
}
void BM_Downscale(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pd::downscale_by(*photo().image, 3));
}
// In a full run these come before the output and blur benchmarks. The first one builds warped()
// while stage() has the timer paused, and the later ones find it ready.
BENCHMARK(BM_Stage_ColorMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_Dehaze)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_HighlightsShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_TextureClarity)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_ToneCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_Color)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_Mask)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_NoiseReduction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_Sharpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_FringeRemoval)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_Effects)->Unit(benchmark::kMillisecond)->UseRealTime();
// The histogram's one pass over a 2560 px preview's B, G, R, A bytes.
void BM_Histogram2560(benchmark::State& state) {
  const FloatImage& source = *preview_load().image;
  const std::vector<uint8_t> bgra = pd::linear_to_srgb8(source, pd::PixelOrder::Bgra);
  // Both calls must name the same pixel order, or red and blue would be counted in each other's
  // place.
  for (auto _ : state) benchmark::DoNotOptimize(pd::compute_histogram(bgra, pd::PixelOrder::Bgra));
}
BENCHMARK(BM_Histogram2560)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 2560 px preview's B, G, R, A bytes with their histogram, on 8 threads.
void BM_Bgra8AndHistogram2560(benchmark::State& state) {
  const FloatImage& source = *preview_load().image;
  // Four bytes per pixel, 17,469,440 for 2560 x 1706. The passes share this one buffer, so
  // allocating it is not timed.
  std::vector<uint8_t> bgra(size_t(source.width) * source.height * 4);
  tbb::task_arena arena(8);
  for (auto _ : state)
    arena.execute([&] {
      benchmark::DoNotOptimize(pd::linear_to_srgb8_with_histogram(source, pd::PixelOrder::Bgra, bgra.data()));
    });
}
BENCHMARK(BM_Bgra8AndHistogram2560)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Output_Srgb8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Blur_Plane)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Downscale)->Unit(benchmark::kMillisecond)->UseRealTime();

// The generated photo as a binary 16-bit PPM of sRGB-encoded samples.
int write_ppm(const char* path) {
  const FloatImage& img = *photo().image;
  auto q = pd::quantize_output(img, pd::kOutputSrgb, true);
  // Throws if the samples are not 16-bit, so it depends on the true passed above. The reference
  // points into q, which must live until the bytes are copied.
  const auto& samples = std::get<std::vector<uint16_t>>(q.samples);
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  std::fprintf(f, "P6\n%u %u\n65535\n", img.width, img.height);
  std::vector<uint8_t> be(samples.size() * 2);
  for (size_t k = 0; k < samples.size(); ++k) {
    // PPM stores samples above 255 with the high byte first: 0x1234 becomes 0x12, 0x34. Shifting
    // gives that order on any machine.
    be[2 * k] = uint8_t(samples[k] >> 8);
    be[2 * k + 1] = uint8_t(samples[k] & 0xff);
  }
  const bool ok = std::fwrite(be.data(), 1, be.size(), f) == be.size();
  // fclose() comes first in the condition so the file is closed even after a short write. It can
  // also fail while flushing, so both results must be good for exit code 0.
  return std::fclose(f) == 0 && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before the benchmark library sees the arguments, and without generating the 2560 px
  // load.
  if (argc == 3 && std::strcmp(argv[1], "--write-ppm") == 0) return write_ppm(argv[2]);
  photo();  // generate the photos before any timing
  preview_load();
  // Initialize() takes the flags it knows out of argv, so the check after it sees only the
  // leftovers and ends the run on a mistyped one.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
