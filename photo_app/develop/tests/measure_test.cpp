// Mask weights, spot-source search and auto tone: the measuring helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "photo_app/develop/auto_tone.h"
#include "photo_app/develop/mask_weights.h"
#include "photo_app/develop/spot_source.h"

namespace photo_app::develop {
namespace {

// The expected values place the start of the fall at 0.999 × (1 − feather) of the radius. For a
// feather of 0.5 that is 0.4995, so the middle of the fall is at 0.74975, or 74.975 for a radius
// of 100.
TEST(MaskWeightAt, RadialFeatherHalf) {
  masks::ResolvedRadial r;
  r.centre = {0, 0};
  r.radii = {100, 100};
  r.feather = 0.5;
  masks::ResolvedArea area = r;
  EXPECT_FLOAT_EQ(mask_weight_at(area, 49.95, 0), 1.0f);
  EXPECT_NEAR(mask_weight_at(area, 74.975, 0), 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(mask_weight_at(area, 100, 0), 0.0f);
  EXPECT_FLOAT_EQ(mask_weight_at(area, 0, 150), 0.0f);

  r.feather = 0;  // the fall happens between 0.999 and 1
  area = r;
  EXPECT_FLOAT_EQ(mask_weight_at(area, 99.8, 0), 1.0f);
  EXPECT_GT(mask_weight_at(area, 99.95, 0), 0.0f);
  EXPECT_LT(mask_weight_at(area, 99.95, 0), 1.0f);
}

// The weight runs from 1 at the origin to 0 at the far end and is held beyond both. At x = 60 the
// position along the line is (60 − 10) / 100 = 0.5.
TEST(MaskWeightAt, LinearRampAndDegenerateLine) {
  masks::ResolvedLinear l;
  l.origin = {10, 0};
  l.direction = {100, 0};
  l.length_sq = 10000;
  masks::ResolvedArea area = l;
  EXPECT_FLOAT_EQ(mask_weight_at(area, 0, 5), 1.0f);
  EXPECT_FLOAT_EQ(mask_weight_at(area, 60, 5), 0.5f);
  EXPECT_FLOAT_EQ(mask_weight_at(area, 200, 5), 0.0f);
  masks::ResolvedLinear point;
  point.origin = {5, 5};
  point.direction = {0, 0};
  // A line without length has no direction to fall along, so full weight is expected everywhere;
  // the tiny positive value keeps a division by it finite.
  point.length_sq = 1e-9;
  for (double x : {-100.0, 5.0, 1e6}) EXPECT_FLOAT_EQ(mask_weight_at(point, x, 3), 1.0f);
}

// Cell centres sit at half-integers in grid units. With a scale of 0.5, source x = 1 is grid 0.5,
// the first centre, and x = 2 is grid 1.0, midway between the two.
TEST(MaskWeightAt, GridsInterpolateAndClampAtTheirEdges) {
  masks::ResolvedBrush b;
  b.grid = {0, 1, 0, 1};
  b.grid_width = 2;
  b.grid_height = 2;
  b.scale = 0.5;  // two source pixels per cell
  EXPECT_FLOAT_EQ(mask_weight_at(b, 1, 1), 0.0f);    // cell (0, 0) centre
  EXPECT_FLOAT_EQ(mask_weight_at(b, 2, 1), 0.5f);    // halfway to cell (1, 0)
  EXPECT_FLOAT_EQ(mask_weight_at(b, 500, 1), 1.0f);  // beyond the edge: the last column

  masks::ResolvedDetected d;
  d.coverage = {0, 255};
  d.mask_width = 2;
  d.mask_height = 1;
  d.scale = {0.01, 0.01};
  // Position 100 × 0.01 = 1.0 lies midway between the cells holding 0 and 255, which gives 127.5 /
  // 255 = 0.5.
  EXPECT_FLOAT_EQ(mask_weight_at(d, 100, 50), 0.5f);
  EXPECT_FLOAT_EQ(mask_weight_at(d, -1e4, -1e4), 0.0f);
}

TEST(MaskWeightPlane, InvertAmountAndPixelsWithoutSource) {
  Geometry g = build_geometry(GeometryParams{}, 4, 2, false);
  masks::ResolvedLinear l;
  l.origin = {0, 0};
  l.direction = {4, 0};
  l.length_sq = 16;
  Plane p = mask_weight_plane(g, l, false, 0.5f, 4, 2);
  ASSERT_EQ(p.size(), 8u);
  // One minus the smoothstep curve, taken at pixel centres: across four pixels these lie at 0.125,
  // 0.375, 0.625 and 0.875 of the line. Index 7 is the last pixel of the second row.
  auto w = [](double t) { return float(1 - t * t * (3 - 2 * t)); };
  EXPECT_FLOAT_EQ(p[0], w(0.125) * 0.5f);
  EXPECT_FLOAT_EQ(p[7], w(0.875) * 0.5f);
  Plane inv = mask_weight_plane(g, l, true, 1.0f, 4, 2);
  EXPECT_FLOAT_EQ(inv[1], 1 - w(0.375));

  // A vanishing line through the frame: pixels beyond it have no source.
  GeometryParams strong;
  // These settings only serve to get a geometry with a homography present; its matrix is replaced
  // below.
  strong.vertical = 100;
  strong.scale = 50;
  Geometry persp = build_geometry(strong, 4, 2, false);
  persp.to_source.m = {1, 0, 0, 0, 1, 0, -1, 0, 2};  // w < 0 for x > 2
  Plane none = mask_weight_plane(persp, l, false, 1.0f, 4, 2);
  Plane all = mask_weight_plane(persp, l, true, 0.7f, 4, 2);
  // Pixel 3 has its centre at x = 3.5, where w = 2 − 3.5 is negative. Its weight counts as 0
  // before inversion, so the inverted mask gives it the full amount, 0.7.
  EXPECT_EQ(none[3], 0.0f);
  EXPECT_FLOAT_EQ(all[3], 0.7f);
}

imaging::FloatImage flat_image(uint32_t w, uint32_t h, float v) {
  imaging::FloatImage img(w, h);
  std::fill(img.pixels.begin(), img.pixels.end(), v);
  return img;
}

// On a flat image the candidates match equally well, so the result shows the search order: the
// first one lies 2.3 radii to the right, at 0.3 + 0.115 = 0.415.
TEST(FindSpotSource, FlatImagePicksTheFirstInnerCandidate) {
  auto img = flat_image(400, 400, 0.4f);
  SpotSource s = find_spot_source(img, 0.3f, 0.5f, 0.05f);
  EXPECT_NEAR(s.source_x, 0.3f + 2.3f * 0.05f, 1e-6);
  EXPECT_NEAR(s.source_y, 0.5f, 1e-6);
}

TEST(FindSpotSource, PrefersCalmMatchingTexture) {
  // Right half noisy, left half flat like the spot's surroundings.
  auto img = flat_image(400, 400, 0.4f);
  for (uint32_t y = 0; y < 400; ++y)
    for (uint32_t x = 200; x < 400; ++x) img.row(y)[3 * x + 1] = (x + y) % 2 ? 0.9f : 0.1f;
  SpotSource s = find_spot_source(img, 0.5f, 0.5f, 0.04f);
  EXPECT_LT(s.source_x, 0.5f);
}

TEST(FindSpotSource, FallsBackSideways) {
  auto img = flat_image(100, 100, 0.4f);
  struct Case {
    float x, radius, expected;
  } cases[] = {{0.5f, 0.3f, 1.0f}, {0.9f, 0.3f, 0.15f}, {0.2f, 0.3f, 0.95f}};
  for (const auto& c : cases) {
    SpotSource s = find_spot_source(img, c.x, 0.5f, c.radius);
    EXPECT_NEAR(s.source_x, c.expected, 1e-6) << c.x;
    EXPECT_EQ(s.source_y, 0.5f);
  }
  // Fallback arithmetic from the narrow side: 0.9 − 2.5 × 0.05.
  auto tall = flat_image(10, 1000, 0.4f);
  EXPECT_NEAR(find_spot_source(tall, 0.9f, 0.5f, 0.05f).source_x, 0.775f, 1e-6);
}

TEST(ProposeTone, WorkedValues) {
  struct Case {
    float lum;
    float exposure;
  } cases[] = {{0.16f, 0.0f}, {0.04f, 1.5f}, {0.00001f, 2.5f}};
  for (const auto& c : cases) {
    ToneProposal p = propose_tone(std::vector<float>(100, c.lum));
    EXPECT_FLOAT_EQ(p.exposure, c.exposure) << c.lum;
  }
  EXPECT_FLOAT_EQ(propose_tone({}).exposure, float(std::round(0.75 * std::log2(0.16 / 0.5) * 20) / 20));
}

TEST(ProposeTone, BrightEndAtWhite) {
  // Mostly mid-grey with a bright top end that reaches encoded 1 after the gain.
  std::vector<float> lum(1000, 0.16f);
  // The top one percent is white while the middle of the distribution stays at 0.16, so exposure
  // stays 0 and only highlights and whites are pulled down.
  for (int k = 990; k < 1000; ++k) lum[k] = 1.0f;
  ToneProposal p = propose_tone(lum);
  EXPECT_EQ(p.exposure, 0.0f);
  EXPECT_EQ(p.highlights, -25.0f);
  EXPECT_EQ(p.whites, -5.0f);
}

TEST(AutoTone, KeepsOtherFieldsAndSetsVibrance) {
  SourceImage src;
  src.image = std::make_shared<const imaging::FloatImage>(flat_image(64, 48, 0.04f));
  src.full_width = 64;
  src.full_height = 48;
  settings::Settings s = settings::default_settings();
  // The starting exposure of 3 must not influence the proposal, which comes from the 0.04 grey
  // alone.
  s.exposure = 3;
  s.saturation = 17;
  settings::Settings out = auto_tone(src, s);
  EXPECT_FLOAT_EQ(out.exposure, 1.5f);  // measured without the user's exposure
  EXPECT_EQ(out.saturation, 17);
  EXPECT_EQ(out.vibrance, 12);
  // A vibrance the user has already set is kept; 12 is filled in only when it was left at its
  // default.
  s.vibrance = -20;
  EXPECT_EQ(auto_tone(src, s).vibrance, -20);
}

}  // namespace
}  // namespace photo_app::develop
