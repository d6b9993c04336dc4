// The map view's work, in one run:
// - decoding the built-in world map;
// - render_base_map of the whole world and of three closer views at 2560 × 1600;
// - file in to file out against rsvg-convert: ours reads the world map's
//   bytes, decodes, renders and writes a PNG; the peer renders an SVG of the
//   same paths and colours to a PNG;
// - one map frame without a pin rebuild (clustering and culling) with 10,000
//   and 100,000 geotagged photos.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "photo_app/map/base_map.h"
#include "photo_app/map/clusters.h"
#include "photo_app/map/navigation.h"
#include "photo_app/map/render.h"
#include "photo_app/map/tests/plain_clusters.h"

namespace {

using namespace photo_app::map;
using photo_app::vector::ElementKind;
using photo_app::vector::Path;

constexpr std::uint32_t kWidth = 2560, kHeight = 1600;

// The view of `world_size` points per unit around `centre` at 1 pixel per point.
BaseMapRequest request(double cx, double cy, double world_size) {
  const double hx = kWidth / world_size / 2, hy = kHeight / world_size / 2;
  return {cx - hx, cy - hy, cx + hx, cy + hy, kWidth, kHeight, base_map_colours(false, {1, 1, 1})};
}

void BM_DecodeWorldMap(benchmark::State& state) {
  for (auto _ : state) {
    BaseMap map = decode_base_map(world_map_bytes());
    benchmark::DoNotOptimize(map.land.data());
  }
  state.counters["bytes"] = double(world_map_bytes().size());
}
BENCHMARK(BM_DecodeWorldMap)->Unit(benchmark::kMillisecond);

// 0: the whole world (1600 points tall); then Europe, the Alps, and Lake Geneva.
void BM_RenderBaseMap(benchmark::State& state) {
  const BaseMapRequest views[] = {request(0.5, 0.5, 1600), request(0.53, 0.32, 12800), request(0.525, 0.355, 102400),
                                  request(0.5178, 0.3528, 819200)};
  const BaseMapRequest& r = views[state.range(0)];
  base_map();
  for (auto _ : state) {
    auto image = render_base_map(r);
    benchmark::DoNotOptimize(image->bgra.data());
  }
}
BENCHMARK(BM_RenderBaseMap)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

std::filesystem::path scratch() {
  auto dir = std::filesystem::temp_directory_path() / "lf-map-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

void write_png(const std::filesystem::path& file, const BaseMapImage& image) {
  FILE* f = std::fopen(file.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  for (std::uint32_t y = 0; y < image.height; ++y)
    png_write_row(png, image.bgra.data() + std::size_t(y) * image.width * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

void BM_WorldToPng_Ours(benchmark::State& state) {
  const auto out = scratch() / "ours.png";
  for (auto _ : state) {
    std::ifstream in(LF_WORLD_MAP_FILE, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const BaseMap map = decode_base_map(bytes);
    write_png(out, *render_base_map(request(0.5, 0.5, 1600), map));
  }
}
BENCHMARK(BM_WorldToPng_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string svg_path(const std::vector<Path>& paths, double scale, double ex, double ey) {
  std::string d;
  char buf[64];
  for (const Path& path : paths)
    for (const auto& el : path) {
      if (el.kind == ElementKind::Close) {
        d += 'Z';
        continue;
      }
      std::snprintf(buf, sizeof buf, "%c%.3f %.3f", el.kind == ElementKind::MoveTo ? 'M' : 'L',
                    el.p[0].x * scale + ex, el.p[0].y * scale + ey);
      d += buf;
    }
  return d;
}

std::string rgb(Rgb c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f));
  return buf;
}

// The same world as an SVG: water, the land and lake paths that meet the view
// filled, the boundaries stroked one pixel wide, in pixel coordinates.
void BM_WorldToPng_RsvgConvert(benchmark::State& state) {
  const BaseMapRequest r = request(0.5, 0.5, 1600);
  const BaseMap& map = base_map();
  const double scale = kWidth / (r.x1 - r.x0), ex = -scale * r.x0, ey = -scale * r.y0;
  const auto svg = scratch() / "world.svg", out = scratch() / "rsvg.png";
  {
    std::ofstream f(svg);
    f << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight << "\">"
      << "<rect width=\"100%\" height=\"100%\" fill=\"" << rgb(r.colours.water) << "\"/>"
      << "<path fill=\"" << rgb(r.colours.land) << "\" d=\"" << svg_path(map.land, scale, ex, ey) << "\"/>"
      << "<path fill=\"" << rgb(r.colours.water) << "\" d=\"" << svg_path(map.lakes, scale, ex, ey) << "\"/>"
      << "<path fill=\"none\" stroke-width=\"1\" stroke=\"" << rgb(r.colours.line) << "\" d=\""
      << svg_path(map.boundaries, scale, ex, ey) << "\"/></svg>";
  }
  const std::string command = "rsvg-convert -o '" + out.string() + "' '" + svg.string() + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("rsvg-convert failed");
}
BENCHMARK(BM_WorldToPng_RsvgConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

// Photos as people take them: most around a few dozen places, some along the way.
MapView photo_map(std::size_t photos) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(0, 1);
  std::normal_distribution<double> near(0, 1);
  std::vector<photo_app::vector::Point> places;
  for (int i = 0; i < 40; ++i) places.push_back({0.3 + 0.4 * unit(rng), 0.25 + 0.3 * unit(rng)});
  std::vector<MapPoint> pins;
  for (std::size_t i = 0; i < photos; ++i) {
    photo_app::vector::Point p{unit(rng), 0.2 + 0.6 * unit(rng)};
    if (i % 10) {
      const auto& c = places[i % places.size()];
      const double spread = (i % 3 ? 0.0005 : 0.01);
      p = {c.x + near(rng) * spread, c.y + near(rng) * spread};
    }
    pins.push_back({std::int64_t(i + 1), p.x, p.y});
  }
  MapView view;
  store_pins(view, std::move(pins), 1, photos);
  record_map_bounds(view, {0, 0}, {1280, 800});
  fit_map(view);
  return view;
}

// range(1): 0 at the fit, 1 zoomed in 64 times.
void BM_MapFrame(benchmark::State& state) {
  MapView view = photo_map(state.range(0));
  if (state.range(1)) view.world_size *= 64;
  std::size_t drawn = 0, clusters = 0;
  for (auto _ : state) {
    const PinClusters c = cluster_pins(*view.pins, view.world_size);
    const auto placed = place_pins(view, c);
    drawn = placed.size(), clusters = c.size();
    benchmark::DoNotOptimize(placed.data());
  }
  state.counters["clusters"] = double(clusters);
  state.counters["drawn"] = double(drawn);
}
BENCHMARK(BM_MapFrame)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The same clustering with each pin compared with every cluster so far.
void BM_MapFrame_PlainLoop(benchmark::State& state) {
  MapView view = photo_map(state.range(0));
  if (state.range(1)) view.world_size *= 64;
  for (auto _ : state) {
    const PinClusters c = photo_app::map::testing::plain_clusters(*view.pins, view.world_size);
    benchmark::DoNotOptimize(c.ids.data());
  }
}
BENCHMARK(BM_MapFrame_PlainLoop)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
