// Reading and writing edit records: a catalog of 100,000 photos must read in
// well under 2 s on one core, so a default record should take far less than
// 20 µs each way.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "photo_app/settings/looks.h"
#include "photo_app/settings/settings_json.h"

namespace {

using namespace photo_app::settings;

// 32 masks (eight of each kind, detected ones with 1024 × 1024 coverage),
// 256 spots and full point curves.
Settings heavy_record() {
  Settings s;
  s.exposure = 0.7f;
  s.contrast = 12.0f;
  for (auto* list : {&s.curve.rgb, &s.curve.red, &s.curve.green, &s.curve.blue})
    for (int i = 0; i < 16; ++i) list->push_back({i / 15.0f, std::sqrt(i / 15.0f)});
  std::vector<uint8_t> coverage(1024 * 1024);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) {
      const double d = std::hypot(x - 512.0, y - 480.0) / 400.0;
      coverage[y * 1024 + x] = d < 1 ? static_cast<uint8_t>(255 * (1 - d * d)) : 0;
    }
  const std::string packed = pack_mask(coverage);
  for (uint32_t i = 0; i < 32; ++i) {
    Mask m{.id = i + 1, .name = "Mask " + std::to_string(i + 1)};
    switch (i % 4) {
      case 0:
        m.area = Area::Linear{0.1f, 0.2f, 0.9f, 0.8f};
        break;
      case 1:
        m.area = Area::Radial{0.5f, 0.4f, 0.3f, 0.2f, 40.0f};
        break;
      case 2: {
        Area::Brush brush;
        for (int k = 0; k < 16; ++k) {
          Stroke stroke;
          for (int p = 0; p < 512; ++p) stroke.points.push_back({p / 512.0f, 0.5f + 0.3f * std::sin(p * 0.05f + k)});
          brush.strokes.push_back(std::move(stroke));
        }
        m.area = std::move(brush);
        break;
      }
      default:
        m.area = Area::Detected{DetectTarget::Subject, 1024, 1024, packed};
    }
    m.adjust.exposure = 0.5f;
    s.masks.push_back(std::move(m));
  }
  for (int i = 0; i < 256; ++i)
    s.spots.push_back(Spot{.x = (i % 16) / 16.0f, .y = (i / 16) / 16.0f, .mode = static_cast<SpotMode>(i % 3)});
  sanitize_settings(s);
  return s;
}

const Settings& heavy() {
  static const Settings s = heavy_record();
  return s;
}

void BM_WriteDefault(benchmark::State& state) {
  const Settings s = default_settings();
  for (auto _ : state) benchmark::DoNotOptimize(settings_to_json(s));
}
BENCHMARK(BM_WriteDefault);

void BM_ReadDefault(benchmark::State& state) {
  const std::string text = settings_to_json(default_settings());
  for (auto _ : state) benchmark::DoNotOptimize(settings_from_json(text));
}
BENCHMARK(BM_ReadDefault);

void BM_WriteHeavy(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = settings_to_json(heavy());
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteHeavy)->Unit(benchmark::kMillisecond);

void BM_ReadHeavy(benchmark::State& state) {
  const std::string text = settings_to_json(heavy());
  for (auto _ : state) benchmark::DoNotOptimize(settings_from_json(text));
}
BENCHMARK(BM_ReadHeavy)->Unit(benchmark::kMillisecond);

// The tolerant reading of a damaged text: one member of the wrong kind and one
// unreadable mask send it through the parsed value and the screening.
void BM_ReadDamaged(benchmark::State& state) {
  Settings s = default_settings();
  s.masks.push_back(Mask{.id = 1});
  std::string text = settings_to_json(s);
  text.replace(text.find("\"exposure\":0.0"), 14, "\"exposure\":\"x\"");
  text.replace(text.find("\"kind\":\"radial\""), 15, "\"kind\":\"circle\"");
  for (auto _ : state) benchmark::DoNotOptimize(settings_from_json(text));
}
BENCHMARK(BM_ReadDamaged);

void BM_SanitizeDefault(benchmark::State& state) {
  Settings s = default_settings();
  for (auto _ : state) {
    sanitize_settings(s);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SanitizeDefault);

void BM_SanitizeHeavy(benchmark::State& state) {
  Settings s = heavy();
  for (auto _ : state) {
    sanitize_settings(s);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SanitizeHeavy)->Unit(benchmark::kMillisecond);

// The look-strength slider: one call per step while it is dragged.
void BM_ApplyLookDrag(benchmark::State& state) {
  const auto look = *find_look("cinematic");
  Settings photo = default_settings();
  photo.exposure = 0.4f;
  photo.masks.push_back(Mask{.id = 1});
  photo.spots.push_back(Spot{});
  int step = 0;
  for (auto _ : state) {
    const float strength = static_cast<float>(step++ % 101) / 100.0f;
    benchmark::DoNotOptimize(apply_look(look, photo, strength));
  }
}
BENCHMARK(BM_ApplyLookDrag);

}  // namespace

BENCHMARK_MAIN();
