#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "photo_app/masks/detect/detect_job.h"
#include "photo_app/masks/detect/model_route.h"
#include "photo_app/masks/detect/red_eye.h"
#include "photo_app/masks/detect/sampling.h"

namespace {

using namespace photo_app;
using namespace photo_app::masks::detect;

imaging::FloatImage gradient_photo(std::uint32_t w, std::uint32_t h) {
  imaging::FloatImage photo(w, h);
  for (std::uint32_t y = 0; y < h; ++y) {
    float* row = photo.row(y);
    for (std::uint32_t x = 0; x < w; ++x) {
      row[3 * x] = float(x) / w;
      row[3 * x + 1] = float(y) / h;
      row[3 * x + 2] = 0.3f;
    }
  }
  return photo;
}

// Everything of a subject detection but the model run: reduction, sRGB,
// the 1024 x 1024 tensor, the answer (logits) back to the working size, the
// found test and the stored mask.
void BM_DetectionAroundTheModel4000x3000(benchmark::State& state) {
  const imaging::FloatImage photo = gradient_photo(4000, 3000);
  const ModelMaskConfig config = mask_model_config("subject");
  std::vector<float> answer(1024 * 1024);
  for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = float(i % 1024) / 100.0f - 5.0f;
  for (auto _ : state) {
    const WorkingImage work = working_image(photo, 1024);
    const TensorSize size = mask_tensor_size(config, work.width, work.height);
    std::vector<float> tensor = fill_mask_tensor(config, work.rgba, work.width, work.height, size);
    benchmark::DoNotOptimize(tensor.data());
    auto mask = model_output_to_mask(true, answer, 1024, 1024, work.width, work.height);
    if (!model_found(*mask)) state.SkipWithError("nothing found");
    ByteMask stored = storage_mask(ByteMask{work.width, work.height, std::move(*mask)});
    benchmark::DoNotOptimize(stored.bytes.data());
  }
}

// A 2048 x 1536 photo strewn with red regions of every size, some of them
// pairs of pupils.
imaging::FloatImage red_photo() {
  imaging::FloatImage photo(2048, 1536);
  for (std::size_t i = 0; i < std::size_t(2048) * 1536; ++i) {
    photo.pixels[3 * i] = 0.3f, photo.pixels[3 * i + 1] = 0.2f, photo.pixels[3 * i + 2] = 0.15f;
  }
  std::mt19937 random(7);
  auto disc = [&](double cx, double cy, double r) {
    for (int y = int(cy - r); y <= int(cy + r); ++y)
      for (int x = int(cx - r); x <= int(cx + r); ++x)
        if (x >= 0 && y >= 0 && x < 2048 && y < 1536 && std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) {
          float* p = photo.row(std::uint32_t(y)) + 3 * x;
          p[0] = 0.7f, p[1] = 0.01f, p[2] = 0.01f;
        }
  };
  std::uniform_real_distribution<double> x(0, 2048), y(0, 1536), r(2, 60);
  for (int i = 0; i < 300; ++i) disc(x(random), y(random), r(random));
  for (int i = 0; i < 40; ++i) {
    const double cx = x(random), cy = y(random);
    disc(cx, cy, 6);
    disc(cx + 50, cy + 2, 6);
  }
  return photo;
}

void BM_RedEyePixelRoute2048x1536(benchmark::State& state) {
  const imaging::FloatImage photo = red_photo();
  std::size_t marks = 0;
  for (auto _ : state) {
    auto found = find_red_eyes(photo);
    marks = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["marks"] = double(marks);
}

BENCHMARK(BM_DetectionAroundTheModel4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedEyePixelRoute2048x1536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
