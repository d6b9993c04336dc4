// The vector scene against its peers, in memory for both and in one run:
// - a coastline world of about 100,000 points filled and stroked at
//   2560 × 1600 through the scene walk, against plain Cairo calls on the same
//   paths (both end with the pixels in memory);
// - combine_shapes of 500 overlapping circles against Clipper's bare union of
//   the same flattened polygons;
// - stroke_outline of a 1,000-segment dashed curve with a width profile.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <polyclipping/clipper.hpp>

#include <cstring>

#include "photo_app/vector/combine.h"
#include "photo_app/vector/renderer.h"
#include "photo_app/vector/stroke.h"
#include "photo_app/vector/tests/coastline.h"

namespace {

using namespace photo_app::vector;

constexpr uint16_t kWidth = 2560, kHeight = 1600;
const Rgba kWater{0.62f, 0.76f, 0.87f, 1};

// The points are generated on the first call and kept for the life of the process, so both
// coastline benchmarks draw the same data. Each of them calls this before its timed loop, which
// keeps the generation out of the measured time.
const testing::Coastlines& world() {
  static const testing::Coastlines c = testing::make_coastlines(100000);
  return c;
}

// Scales by 1600 and shifts right by 480, which is (2560 - 1600) / 2, so (0, 0) lands on (480, 0)
// and (1, 1) on (2080, 1600): a centred square of the full height.
Affine view() { return {1600, 0, 0, 1600, 480, 0}; }

void BM_SceneWalk_Coastlines(benchmark::State& state) {
  auto doc = testing::coastline_document(world(), 1600);
  for (auto _ : state) {
    // A new renderer for each iteration puts its setup inside the timing, as the surface and
    // context are created inside the Cairo loop.
    VectorRenderer r = new_renderer(doc, {}, kWidth, kHeight, view());
    r.context->set_paint(kWater);
    r.context->fill_rect({0, 0, double(kWidth), double(kHeight)});
    for (const NodeRef& l : doc->layers) draw_node(r, *l, view(), 0);
    Pixmap px = r.context->render();
    benchmark::DoNotOptimize(px.rgba.data());
  }
  state.counters["points"] = double(world().points);
}
BENCHMARK(BM_SceneWalk_Coastlines)->Unit(benchmark::kMillisecond);

// Adds to the context's current path without starting a new one. Moves, lines and closes are
// passed on, so the path is expected to hold straight pieces.
void append(cairo_t* cr, const Path& p) {
  for (const PathElement& el : p) {
    if (el.kind == ElementKind::MoveTo) cairo_move_to(cr, el.p[0].x, el.p[0].y);
    else if (el.kind == ElementKind::LineTo) cairo_line_to(cr, el.p[0].x, el.p[0].y);
    else if (el.kind == ElementKind::Close) cairo_close_path(cr);
  }
}

void BM_PlainCairo_Coastlines(benchmark::State& state) {
  const testing::Coastlines& c = world();
  for (auto _ : state) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, kWater.r, kWater.g, kWater.b, 1);
    cairo_paint(cr);
    cairo_matrix_t m;
    // These are the numbers of view(), so both benchmarks cover the same pixels; change the two
    // together.
    cairo_matrix_init(&m, 1600, 0, 0, 1600, 480, 0);
    cairo_set_matrix(cr, &m);
    append(cr, c.land);
    cairo_set_source_rgba(cr, 0.93, 0.91, 0.85, 1);
    cairo_fill(cr);
    // cairo_fill has emptied the current path, so the lakes do not fill the land a second time.
    append(cr, c.lakes);
    cairo_set_source_rgba(cr, kWater.r, kWater.g, kWater.b, 1);
    cairo_fill(cr);
    append(cr, c.boundaries);
    // The line width is measured in user units and the matrix scales by 1600, so 1/1600 draws a
    // line one pixel wide.
    cairo_set_line_width(cr, 1.0 / 1600);
    cairo_set_source_rgba(cr, 0.45, 0.42, 0.38, 1);
    cairo_stroke(cr);
    // Cairo may still hold pending drawing, so the surface is flushed before its pixels are read
    // directly.
    cairo_surface_flush(s);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    // One copy of the whole image, 2560 × 1600 × 4 = 16,384,000 bytes, works because ARGB32 rows
    // of four-byte pixels need no padding.
    std::memcpy(pixels.data(), cairo_image_surface_get_data(s), pixels.size());
    benchmark::DoNotOptimize(pixels.data());
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
}
BENCHMARK(BM_PlainCairo_Coastlines)->Unit(benchmark::kMillisecond);

// Places the circles on a spiral around (50, 50), at distance 4√i, with radii cycling from 3 to 9.
// Circle 100, for example, is 40 from the centre with radius 3 + 100 % 7 = 5. Nothing is random,
// so both union benchmarks get equal input.
std::vector<FilledPath> circles() {
  std::vector<FilledPath> out;
  for (int i = 0; i < 500; ++i) {
    double a = i * 2.399963, r = 3 + (i % 7);
    out.push_back({circle_to_cubics({50 + std::sqrt(double(i)) * 4 * std::cos(a), 50 + std::sqrt(double(i)) * 4 * std::sin(a)},
                                    r, 0.01),
                   0});
  }
  return out;
}

void BM_CombineShapes_500Circles(benchmark::State& state) {
  std::vector<FilledPath> in = circles();
  size_t elements = 0;
  for (auto _ : state) {
    Path out = combine_shapes(CombineMode::Union, in);
    elements = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Counts path elements, whereas the Clipper benchmark counts polygon vertices, so the two
  // counters are not in the same unit.
  state.counters["out_elements"] = double(elements);
}
BENCHMARK(BM_CombineShapes_500Circles)->Unit(benchmark::kMillisecond);

// The same flattening (tolerance from the scene's size, the same piece counts)
// and scaling onto ±2^40, then one bare union.
void BM_ClipperUnion_500Circles(benchmark::State& state) {
  std::vector<FilledPath> in = circles();
  Rect box = *control_bounds(in[0].path);
  for (const FilledPath& f : in) {
    Rect b = *control_bounds(f.path);
    box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)};
  }
  double size = std::max(box.width(), box.height()), tol = size_tolerance(size);
  // Half of the longer side maps to 2^40. With a size of 200, k is 2^40 / 100, and a point 100
  // away from the centre reaches exactly 2^40.
  double k = std::ldexp(1.0, 40) / (size / 2);
  Point centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
  size_t vertices = 0;
  for (auto _ : state) {
    ClipperLib::Paths polys, out;
    for (const FilledPath& f : in) {
      ClipperLib::Path poly;
      for (const Segment& s : path_segments(f.path)) {
        uint32_t d = flatten_steps(s, tol, 512);
        // Stops before the segment's end, since that point is the next segment's start. Four steps
        // give the parameters 0, 0.25, 0.5 and 0.75, and Clipper closes the polygon itself.
        for (uint32_t j = 0; j < d; ++j) {
          Point p = s.eval(double(j) / d);
          poly.push_back({std::llround((p.x - centre.x) * k), std::llround((p.y - centre.y) * k)});
        }
      }
      polys.push_back(std::move(poly));
    }
    ClipperLib::Clipper c;
    c.AddPaths(polys, ClipperLib::ptSubject, true);
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // Reset in each iteration, so that the counter reports one union and not the sum over all of
    // them.
    vertices = 0;
    for (const auto& p : out) vertices += p.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["out_vertices"] = double(vertices);
}
BENCHMARK(BM_ClipperUnion_500Circles)->Unit(benchmark::kMillisecond);

void BM_StrokeOutline_DashedProfiledCurve(benchmark::State& state) {
  Path curve = {PathElement::move_to({0, 0})};
  for (int i = 0; i < 1000; ++i) {
    double x = i * 10.0;
    // Each piece leaves and arrives in the direction (3, 8), so neighbouring pieces join without a
    // corner.
    curve.push_back(PathElement::curve_to({x + 3, 8}, {x + 7, -8}, {x + 10, 0}));
  }
  StrokeStyle s;
  s.paint = Rgba{0, 0, 0, 1};
  s.width = 2;
  s.dashes = {6, 3};
  s.width_profile = std::vector<WidthStop>{{0, 0.5}, {0.5, 2}, {1, 0.5}};
  size_t elements = 0;
  for (auto _ : state) {
    Path out = stroke_outline(curve, 0, s);
    elements = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["out_elements"] = double(elements);
}
BENCHMARK(BM_StrokeOutline_DashedProfiledCurve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
