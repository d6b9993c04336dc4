#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "photo_app/imaging/load.h"
#include "photo_app/masks/detect/detect_job.h"
#include "photo_app/masks/detect/detected_masks.h"
#include "photo_app/masks/detect/model_route.h"
#include "photo_app/masks/detect/onnx_runtime.h"
#include "photo_app/masks/detect/red_eye.h"
#include "photo_app/masks/detect/sampling.h"
#include "shell/ml/tests/model_files.h"

namespace {

using namespace photo_app;
using namespace photo_app::masks::detect;
using photo_app::masks::DetectTarget;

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

// The people route as the program has it: the converted model and ONNX
// Runtime in a models folder under the built-in list's names, on a
// 6000 x 4000 photograph of a person (the astronaut stretched to 24 MP),
// with the whole process held to 8 threads.
struct PeopleRoute {
  PeopleRoute() {
    namespace ml = shell::ml;
    const ml::Model* people = ml::find_model(ml::model_manifest().model, "people");
    ml::testing::link_model_file(models.path(), *ml::find_model(ml::model_manifest().model, *people->needs),
                                 LF_ONNX_RUNTIME);
    ml::testing::link_model_file(models.path(), *people, LF_PEOPLE_MODEL);
    context = DetectContext{&nothing_built_in, MaskModels{nullptr, models.path()}};
    auto loaded = imaging::load_photo(LF_PEOPLE_PHOTO, std::nullopt);
    const imaging::FloatImage& small = loaded->image;
    for (std::uint32_t y = 0; y < photo.height; ++y)
      for (std::uint32_t x = 0; x < photo.width; ++x) {
        const float* from = small.row(y * small.height / photo.height) + 3 * (x * small.width / photo.width);
        std::copy(from, from + 3, photo.row(y) + 3 * x);
      }
  }
  const tbb::global_control eight_threads{tbb::global_control::max_allowed_parallelism, 8};
  shell::ml::testing::TempFolder models{"people-bench"};
  SystemRecognition nothing_built_in{[] { return false; }, [] { return false; }, {}, {}, {}};
  DetectContext context;
  imaging::FloatImage photo{6000, 4000};
};

PeopleRoute& people_route() {
  static PeopleRoute route;
  return route;
}

// One detection after the first (which checks the files and opens the model).
void BM_PeopleRoute24MP(benchmark::State& state) {
  PeopleRoute& route = people_route();
  if (!detect_mask(route.photo, DetectTarget::People, route.context)) state.SkipWithError("no person found");
  for (auto _ : state) {
    auto mask = detect_mask(route.photo, DetectTarget::People, route.context);
    benchmark::DoNotOptimize(mask);
  }
  state.counters["onnx_threads"] = mask_model_threads();
}

// The longest wait between wake-ups of a thread that wakes every
// millisecond until `done` says so.
template <class Done>
double longest_wait_ms(Done done) {
  double longest = 0;
  auto last = std::chrono::steady_clock::now();
  while (!done()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto now = std::chrono::steady_clock::now();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  return longest;
}

// The same started the window's way, on a thread of its own, while the
// window's thread wakes every millisecond: its longest wait is the longest
// the window could have been kept from drawing. The same loop with nothing
// running, for as long, shows what the machine's scheduling alone costs.
void BM_PeopleRouteBesideTheWindow24MP(benchmark::State& state) {
  PeopleRoute& route = people_route();
  auto source = std::make_shared<const imaging::FloatImage>(route.photo);
  double busy = 0, idle = 0;
  for (auto _ : state) {
    std::atomic<bool> answered{false};
    std::thread worker;
    const auto start = std::chrono::steady_clock::now();
    start_mask_detection(
        source, DetectTarget::People, DetectionTicket{1, 1},
        [&](std::function<void()> work) { worker = std::thread(std::move(work)); },
        [&](DetectionAnswer answer) {
          benchmark::DoNotOptimize(answer);
          answered = true;
        },
        route.context);
    busy = std::max(busy, longest_wait_ms([&] { return answered.load(); }));
    const auto took = std::chrono::steady_clock::now() - start;
    worker.join();
    state.PauseTiming();
    const auto quiet_until = std::chrono::steady_clock::now() + took;
    idle = std::max(idle, longest_wait_ms([&] { return std::chrono::steady_clock::now() >= quiet_until; }));
    state.ResumeTiming();
  }
  state.counters["window_longest_wait_ms"] = busy;
  state.counters["idle_longest_wait_ms"] = idle;
}

BENCHMARK(BM_DetectionAroundTheModel4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedEyePixelRoute2048x1536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeopleRoute24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeopleRouteBesideTheWindow24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
