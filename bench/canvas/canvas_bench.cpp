// Photo canvas speed: tiles rendered per second on the canvas pool, the time
// to a complete 3840 x 2160 frame from an empty and from a full cache, one
// frame's preparation with 2,048 cached tiles under an incomplete level, the
// 2560 px preview of the generated 24-megapixel photo with its 8-bit picture
// and histogram, a settings change through that preview to a frame whose
// visible tiles are all the new picture's (not painted; bench/panels paints),
// and the drawing of one batch of arrived tiles into a 4K photo area.
//
// `canvas_bench --write-preview PATH` writes the 2560 px preview as a PPM and
// `canvas_bench --view-file IN OUT` makes the fitted 3840 x 2160 view of a
// PPM preview as a PPM, file in to file out, for the comparison with
// `vips affine` in peers.sh.
#include <benchmark/benchmark.h>

// Before any Qt header: Qt's `emit` keyword would break oneTBB's.
#include <tbb/task_arena.h>

#include <QImage>
#include <QRegion>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bench/canvas/bench_view.h"
#include "canvas/preview_plan.h"
#include "canvas/tile_canvas.h"
#include "canvas/view/tile_drawing.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/editor/photo_render.h"

namespace pc = canvas;
namespace pe = photo_app::editor;

namespace {

constexpr uint32_t kFullWidth = 6000, kFullHeight = 4000;
using canvas_bench::kBackground;
using canvas_bench::kViewHeight;
using canvas_bench::kViewWidth;

// The 24 MP photo as loaded for the first preview: 2560 px on its long side.
const std::shared_ptr<const photo_app::imaging::FloatImage>& preview_load() {
  static const auto image = std::make_shared<const photo_app::imaging::FloatImage>(
      photo_app::develop::testing::generated_photo(2560, 2560 * kFullHeight / kFullWidth));
  return image;
}

pe::RenderJob preview_job(const photo_app::settings::Settings& settings,
                          const std::shared_ptr<std::atomic<uint64_t>>& counter) {
  pe::RenderJob job;
  job.settings = settings;
  job.source = {preview_load(), kFullWidth, kFullHeight};
  job.full_width = kFullWidth;
  job.full_height = kFullHeight;
  job.long_edge = 2560;
  job.generation = counter->fetch_add(1) + 1;
  job.render_generation = counter;
  return job;
}

// The edited photo as the canvas gets it after its first render.
const pe::RenderedPicture& rendered_preview() {
  static const pe::RenderedPicture picture = [] {
    auto counter = std::make_shared<std::atomic<uint64_t>>(0);
    return *pe::render_view(preview_job(photo_app::develop::testing::typical_edit(), counter));
  }();
  return picture;
}

using canvas_bench::source_of;
using canvas_bench::View;

void BM_TileRender(benchmark::State& state) {
  const std::size_t threads =
      state.range(0) ? std::size_t(state.range(0)) : pc::pool_thread_count(long(std::thread::hardware_concurrency()));
  pc::CanvasPool pool(threads);
  const pe::RenderedPicture& picture = rendered_preview();
  const auto source = source_of(picture.image, picture.extent_width, picture.extent_height);
  constexpr int kTiles = 384;  // level 0 over the whole photo: 24 x 16 tiles
  for (auto _ : state) {
    std::atomic<int> done{0};
    for (int i = 0; i < kTiles; ++i) {
      pool.spawn([&, i] {
        const pc::TileKey key{0, 0, i % 24, i / 24};
        auto tile = source->render_tile({pc::tile_transform(key, 256), key, 1, 256}, [] { return false; });
        benchmark::DoNotOptimize(tile);
        done.fetch_add(1, std::memory_order_release);
      });
    }
    while (done.load(std::memory_order_acquire) < kTiles) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * kTiles);
  state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_TileRender)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameFromEmptyCache(benchmark::State& state) {
  const pe::RenderedPicture& picture = rendered_preview();
  for (auto _ : state) {
    View view(picture.image, picture.extent_width, picture.extent_height);
    benchmark::DoNotOptimize(view.complete_frame());
    state.PauseTiming();
    view.canvas.set_host(nullptr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameFromEmptyCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameFromFullCache(benchmark::State& state) {
  const pe::RenderedPicture& picture = rendered_preview();
  View view(picture.image, picture.extent_width, picture.extent_height);
  view.settle();
  for (auto _ : state) benchmark::DoNotOptimize(view.complete_frame());
  state.SetLabel(std::to_string(view.canvas.cache().size()) + " tiles cached");
}
BENCHMARK(BM_FrameFromFullCache)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Renders nothing and never finishes, so the visible level stays incomplete.
class Stalled : public pc::TileSource {
 public:
  std::optional<pc::RgbaImage> render_tile(const pc::TileRequest&, const pc::IsCancelled&) const override {
    std::unique_lock guard(lock_);
    released_.wait(guard, [&] { return release_; });
    return std::nullopt;
  }
  void release() {
    {
      std::lock_guard guard(lock_);
      release_ = true;
    }
    released_.notify_all();
  }

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable released_;
  bool release_ = false;
};

void BM_PrepareFrameIncomplete(benchmark::State& state) {
  canvas_bench::FrameWaiter host;
  pc::CanvasPool pool(4);
  pc::TileCanvas canvas(&pool);
  canvas.set_host(&host);
  canvas.set_element_bounds(pc::ElementBounds{0, 0, kViewWidth, kViewHeight});
  canvas.sync_viewport(1.0f);
  auto stalled = std::make_shared<Stalled>();
  canvas.set_source({0, 0, 6000, 4000}, 6000, 4000, stalled, true, true);
  // 2,048 cached tiles of the neighbouring levels, the picture being replaced.
  const auto image = std::make_shared<const pc::RgbaImage>(pc::RgbaImage{pc::PixelBytes(4, 0), 1, 1});
  const int32_t level = pc::tile_level(canvas.view().zoom);
  int n = 0;
  for (int32_t l = level - 6; l <= level + 6 && n < 2048; ++l) {
    if (l == level) continue;
    for (int32_t r = 0; r < 64 && n < 2048; ++r)
      for (int32_t c = 0; c < 64 && n < 2048; ++c, ++n)
        canvas.accept_tile({image, 262144, 0, {0, l, c, r}, canvas.generation() - 1});
  }
  canvas.prepare_frame(1.0f);  // fills the jobs in flight
  for (auto _ : state) benchmark::DoNotOptimize(canvas.prepare_frame(1.0f));
  state.SetLabel(std::to_string(canvas.cache().size()) + " cached, " + std::to_string(canvas.pending().size()) +
                 " in flight");
  stalled->release();
}
BENCHMARK(BM_PrepareFrameIncomplete)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The slider step's render alone: the 2560 px preview of the typical edit,
// its 8-bit picture in B, G, R, A and its histogram, on 8 threads and on all.
void BM_Preview2560WithBgra8AndHistogram(benchmark::State& state) {
  const int threads = state.range(0) ? int(state.range(0)) : int(std::thread::hardware_concurrency());
  tbb::task_arena arena(threads);
  auto counter = std::make_shared<std::atomic<uint64_t>>(0);
  const photo_app::settings::Settings settings = photo_app::develop::testing::typical_edit();
  for (auto _ : state) arena.execute([&] { benchmark::DoNotOptimize(pe::render_view(preview_job(settings, counter))); });
  state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_Preview2560WithBgra8AndHistogram)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A slider step: new settings, the 2560 px preview with its 8-bit picture and
// histogram, and the frames until every visible tile is the new picture's.
void BM_SettingsRender2560AndTiles4K(benchmark::State& state) {
  const pe::RenderedPicture& first = rendered_preview();
  View view(first.image, first.extent_width, first.extent_height);
  view.settle();
  auto counter = std::make_shared<std::atomic<uint64_t>>(0);
  photo_app::settings::Settings settings = photo_app::develop::testing::typical_edit();
  for (auto _ : state) {
    settings.exposure = settings.exposure > 0.5f ? 0.1f : settings.exposure + 0.05f;
    auto rendered = pe::render_view(preview_job(settings, counter));
    pc::CanvasPicture picture =
        pc::canvas_picture(rendered->image, nullptr, {rendered->extent_width, rendered->extent_height}, {}, kBackground);
    view.canvas.set_source(picture.bounds, rendered->extent_width, rendered->extent_height, picture.source, false, true);
    benchmark::DoNotOptimize(view.complete_frame());
  }
}
BENCHMARK(BM_SettingsRender2560AndTiles4K)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Painting arrived tiles ----------------------------------------------------

// The fitted 24 MP photo's frame over a 3840 x 2160 area (level 0 tiles shown
// about 134 px wide) and the device pixels of a batch of twelve arrived tiles,
// as a slider step paints them once per batch.
struct ArrivedBatch {
  ArrivedBatch() {
    pc::RgbaImage image{pc::PixelBytes(256 * 256 * 4), 256, 256};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = uint8_t(i * 7 + i / 1024);
    const auto tile = std::make_shared<const pc::RgbaImage>(std::move(image));
    const double s = 0.524 * 256;
    for (int r = 0; r < 17; ++r)
      for (int c = 0; c < 29; ++c)
        frame.tiles.push_back({{std::round(c * s - 60), std::round(r * s - 20), std::round((c + 1) * s - 60),
                                std::round((r + 1) * s - 20)},
                               tile});
    for (int k = 0; k < 12; ++k) batch += pc::view::device_rect(frame.tiles[k * 37 % frame.tiles.size()].rect, 1.0);
  }
  pc::FrameTiles frame;
  QRegion batch;
  QImage composite{int(kViewWidth), int(kViewHeight), QImage::Format_RGB32};
};

void BM_DrawArrivedTiles4K(benchmark::State& state) {
  ArrivedBatch b;
  for (auto _ : state) pc::view::draw_frame_within(b.composite, b.frame, QColor(30, 30, 34), 1.0, b.batch);
}
BENCHMARK(BM_DrawArrivedTiles4K)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Finding the places of that batch: the frame before it and the frame with it.
void BM_ChangedPlacesOfArrivedTiles4K(benchmark::State& state) {
  ArrivedBatch b;
  pc::FrameTiles after = b.frame;
  const auto fresh = std::make_shared<const pc::RgbaImage>(*b.frame.tiles[0].image);
  for (int k = 0; k < 12; ++k) after.tiles[k * 37 % after.tiles.size()].image = fresh;
  for (auto _ : state) benchmark::DoNotOptimize(pc::view::changed_places(b.frame, after, 1.0));
}
BENCHMARK(BM_ChangedPlacesOfArrivedTiles4K)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same frame while incomplete: 96 coarser tiles of the last picture under
// the level's own, which hide them.
void BM_ShownTilesOfAnIncompleteFrame4K(benchmark::State& state) {
  ArrivedBatch b;
  pc::FrameTiles frame;
  const double s = 0.524 * 512;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 12; ++c)
      frame.tiles.push_back({{std::round(c * s), std::round(r * s), std::round((c + 1) * s), std::round((r + 1) * s)},
                             b.frame.tiles[0].image});
  frame.fallbacks = frame.tiles.size();
  frame.tiles.insert(frame.tiles.end(), b.frame.tiles.begin(), b.frame.tiles.end());
  for (auto _ : state) benchmark::DoNotOptimize(pc::view::shown_tiles(frame, 1.0, b.composite.rect()));
}
BENCHMARK(BM_ShownTilesOfAnIncompleteFrame4K)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- File in, file out ----------------------------------------------------------

bool write_ppm(const std::string& path, const uint8_t* bgra, uint32_t w, uint32_t h, std::size_t stride) {
  char header[64];
  const int n = std::snprintf(header, sizeof header, "P6\n%u %u\n255\n", w, h);
  std::vector<uint8_t> file(std::size_t(n) + std::size_t(w) * h * 3);
  std::memcpy(file.data(), header, std::size_t(n));
  uint8_t* out = file.data() + n;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* p = bgra + y * stride;
    for (uint32_t x = 0; x < w; ++x, out += 3) out[0] = p[x * 4 + 2], out[1] = p[x * 4 + 1], out[2] = p[x * 4];
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && written;
}

std::optional<pc::RgbaImage> read_ppm(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  uint32_t w = 0, h = 0, max = 0;
  const bool header = std::fscanf(f, "P6 %u %u %u", &w, &h, &max) == 3 && std::fgetc(f) != EOF;
  std::vector<uint8_t> rgb(std::size_t(w) * h * 3);
  const bool read = header && max == 255 && w && h && std::fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
  std::fclose(f);
  if (!read) return std::nullopt;
  pc::RgbaImage image{pc::PixelBytes(std::size_t(w) * h * 4), w, h};
  uint8_t* out = image.pixels.data();
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i, out += 4)
    out[0] = rgb[i * 3 + 2], out[1] = rgb[i * 3 + 1], out[2] = rgb[i * 3], out[3] = 255;
  return image;
}

int view_file(const std::string& in, const std::string& out) {
  auto preview = read_ppm(in);
  if (!preview) return 1;
  View view(std::make_shared<const pc::RgbaImage>(std::move(*preview)), kFullWidth, kFullHeight);
  const pc::FrameTiles frame = view.complete_frame();
  // Drawn as the photo area draws: background, then the tiles scaled into place.
  QImage screen(int(kViewWidth), int(kViewHeight), QImage::Format_RGB32);
  canvas::view::draw_frame(screen, frame, QColor(kBackground[2], kBackground[1], kBackground[0]), 1.0);
  view.canvas.set_host(nullptr);
  const bool written = write_ppm(out, screen.constBits(), uint32_t(screen.width()), uint32_t(screen.height()),
                                 std::size_t(screen.bytesPerLine()));
  // Like a command-line tool, end without handing the tiles back one by one.
  std::_Exit(written ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-preview") == 0) {
    const pe::RenderedPicture& p = rendered_preview();
    if (!write_ppm(argv[2], p.image->pixels.data(), p.image->width, p.image->height, std::size_t(p.image->width) * 4))
      return 1;
    const pc::CanvasView v = View(p.image, p.extent_width, p.extent_height).canvas.view();
    // The view as a map of preview pixels: scale and offset, for vips affine.
    std::printf("%.9f %.9f %.9f\n", v.zoom * p.extent_width / p.image->width, v.pan_x, v.pan_y);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--view-file") == 0) return view_file(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
