#include <gtest/gtest.h>

#include <cmath>

#include "photo_app/masks/geometry.h"
#include "photo_app/masks/pack.h"

namespace photo_app::masks {
namespace {

TEST(ResolveArea, LinearAndRadialInPixels) {
  auto lin = std::get<ResolvedLinear>(resolve_area(Area::Linear{0.1f, 0.2f, 0.6f, 0.2f}, 1000, 500));
  EXPECT_NEAR(lin.origin.x, 100, 1e-4);
  EXPECT_NEAR(lin.origin.y, 100, 1e-4);
  EXPECT_NEAR(lin.direction.x, 500, 1e-4);
  EXPECT_NEAR(lin.length_sq, 250000, 0.1);

  auto same = std::get<ResolvedLinear>(resolve_area(Area::Linear{0.3f, 0.3f, 0.3f, 0.3f}, 1000, 500));
  EXPECT_EQ(same.length_sq, 1e-9);

  // Radii scale by the long side on both axes: a circle stays a circle.
  auto rad = std::get<ResolvedRadial>(resolve_area(Area::Radial{0.5f, 0.5f, 0.1f, 0.0f, 25.0f}, 1000, 500));
  EXPECT_NEAR(rad.centre.x, 500, 1e-9);
  EXPECT_NEAR(rad.centre.y, 250, 1e-9);
  EXPECT_NEAR(rad.radii.x, 100, 1e-4);
  EXPECT_EQ(rad.radii.y, 1e-6);
  EXPECT_NEAR(rad.feather, 0.25, 1e-9);
}

TEST(ResolveArea, BrushGridSizes) {
  struct Case {
    double w, h;
    uint32_t gw, gh;
    double scale;
  } cases[] = {{3000, 2000, 768, 512, 0.256}, {100, 50, 768, 384, 7.68}, {0, 0, 1, 1, 768}};
  for (const auto& c : cases) {
    auto b = std::get<ResolvedBrush>(resolve_area(Area::Brush{}, c.w, c.h));
    EXPECT_EQ(b.grid_width, c.gw) << c.w;
    EXPECT_EQ(b.grid_height, c.gh) << c.w;
    EXPECT_NEAR(b.scale, c.scale, 1e-12) << c.w;
    EXPECT_EQ(b.grid.size(), size_t(c.gw) * c.gh);
  }
}

// A 768 × 768 image maps one pixel to one cell, so strokes are easy to place.
Stroke stroke(std::vector<Point> pts, float size_cells, float feather, float flow, bool erase = false) {
  Stroke s;
  s.points = std::move(pts);
  s.size = size_cells / 768.0f;
  s.feather = feather;
  s.flow = flow;
  s.erase = erase;
  return s;
}

TEST(RasterizeStrokes, DabsAlongSegmentsAndAtTheEnd) {
  // Radius 8 cells: spacing 2, a 10-cell segment gets dabs at 0,2,4,6,8 and 10.
  // With a hard brush of flow 50, a cell reached by k dabs holds 1 − 0.5^k.
  const float c = 100.0f / 768.0f;
  auto b = rasterize_strokes({stroke({{c, c}, {c + 10.0f / 768.0f, c}}, 16, -100, 50)}, 768, 768);
  auto at = [&](int i, int j) { return b.grid[size_t(j) * b.grid_width + i]; };
  // Cell (91, 100): its centre 91.5 is 8.5 from the first dab, out of reach.
  EXPECT_EQ(at(91, 100), 0.0f);
  // Cell (92, 100): centre 92.5, 7.5 from the first dab only.
  EXPECT_FLOAT_EQ(at(92, 100), 0.5f);
  // Cell (94, 100): centre 94.5, within 8 of dabs at 100 and 102: two dabs.
  EXPECT_FLOAT_EQ(at(94, 100), 0.75f);
  // Cell (117, 100): 117.5 is 7.5 from the end point 110 only.
  EXPECT_FLOAT_EQ(at(117, 100), 0.5f);
}

TEST(RasterizeStrokes, FlowAccumulatesAndEraseRemoves) {
  const float c = 0.5f;
  auto paint = stroke({{c, c}}, 20, -100, 50);
  auto b = rasterize_strokes({paint}, 768, 768);
  EXPECT_FLOAT_EQ(b.grid[384 * 768 + 384], 0.5f);
  b = rasterize_strokes({paint, paint}, 768, 768);
  EXPECT_FLOAT_EQ(b.grid[384 * 768 + 384], 0.75f);
  b = rasterize_strokes({paint, paint, stroke({{c, c}}, 20, -100, 100, true)}, 768, 768);
  EXPECT_FLOAT_EQ(b.grid[384 * 768 + 384], 0.0f);
}

TEST(RasterizeStrokes, FeatheredDabFallsOffAndStrokesOffTheGridTouchNothing) {
  auto b = rasterize_strokes({stroke({{0.5f, 0.5f}}, 40, 100, 100)}, 768, 768);
  // Feather 100: hardness 0, w = 1 − S(d).
  const float centre = b.grid[384 * 768 + 384];
  const float mid = b.grid[384 * 768 + 394];  // d = 10.5 / 20
  auto expected = [](double dx, double dy) {
    const double d = std::hypot(dx, dy) / 20.0;
    return 1.0 - d * d * (3 - 2 * d);
  };
  EXPECT_NEAR(centre, expected(0.5, 0.5), 1e-6);
  EXPECT_NEAR(mid, expected(10.5, 0.5), 1e-6);
  EXPECT_EQ(b.grid[384 * 768 + 405], 0.0f);

  auto off = rasterize_strokes({stroke({{-1.0f, -1.0f}}, 20, 0, 100), stroke({}, 20, 0, 100),
                                stroke({{1e30f, 1e30f}}, 20, 0, 100), stroke({{-1e30f, 0.5f}}, 20, 0, 100)},
                               768, 768);
  for (float v : off.grid) ASSERT_EQ(v, 0.0f);
}

TEST(ResolveArea, DetectedUnpacksOrSelectsNothing) {
  std::vector<uint8_t> bitmap = {0, 64, 128, 255, 10, 20};
  Area::Detected good{DetectTarget::Subject, 3, 2, pack_mask(bitmap)};
  auto d = std::get<ResolvedDetected>(resolve_area(good, 300, 100));
  EXPECT_EQ(d.coverage, bitmap);
  EXPECT_EQ(d.mask_width, 3u);
  EXPECT_NEAR(d.scale.x, 0.01, 1e-12);
  EXPECT_NEAR(d.scale.y, 0.02, 1e-12);

  Area::Detected damaged{DetectTarget::People, 3, 2, "not base64!"};
  auto e = std::get<ResolvedDetected>(resolve_area(damaged, 300, 100));
  EXPECT_EQ(e.coverage, std::vector<uint8_t>{0});
  EXPECT_EQ(e.mask_width, 1u);
  EXPECT_NEAR(e.scale.x, 1.0 / 300, 1e-12);
  EXPECT_NEAR(e.scale.y, 1.0 / 100, 1e-12);
}

}  // namespace
}  // namespace photo_app::masks
