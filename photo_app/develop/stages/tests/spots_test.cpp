#include "photo_app/develop/stages/spots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "photo_app/develop/stages/tests/stage_fixture.h"

namespace photo_app::develop {
namespace {

using settings::Spot;
using namespace testing;

Spot make_spot(settings::SpotMode mode, float x, float y, float radius, float sx, float sy, float feather = 0,
               float opacity = 100) {
  Spot s;
  s.mode = mode;
  s.x = x;
  s.y = y;
  s.radius = radius;
  s.source_x = sx;
  s.source_y = sy;
  s.feather = feather;
  s.opacity = opacity;
  return s;
}

// Left half 0.2, right half 0.6, with a fine pattern on the right.
imaging::FloatImage two_fields() {
  return image_of(64, 32, [](uint32_t i, uint32_t j) {
    if (i < 32) return std::array<float, 3>{0.2f, 0.2f, 0.2f};
    float t = ((i + j) % 3) * 0.01f;
    return std::array<float, 3>{0.6f + t, 0.6f, 0.6f - t};
  });
}

TEST(Spots, CloneCopiesTheSourceUnchanged) {
  auto src = two_fields();
  std::vector<Spot> spots{make_spot(settings::SpotMode::Clone, 16 / 64.0f, 0.5f, 4 / 64.0f, 48 / 64.0f, 0.5f)};
  auto out = apply_spots(src, spots);
  // Whole-pixel offset of 32 columns: the centre copies pixel (48, 16) exactly.
  EXPECT_EQ(pixel(out, 16, 16), pixel(src, 48, 16));
  EXPECT_EQ(pixel(out, 0, 0), pixel(src, 0, 0));  // outside the disc
}

TEST(Spots, HealMatchesTheBrightnessOfItsSurroundings) {
  auto src = two_fields();
  std::vector<Spot> spots{make_spot(settings::SpotMode::Heal, 16 / 64.0f, 0.5f, 4 / 64.0f, 48 / 64.0f, 0.5f)};
  auto out = apply_spots(src, spots);
  auto p = pixel(out, 16, 16), p1 = pixel(out, 17, 16);
  auto q = pixel(src, 48, 16), q1 = pixel(src, 49, 16);
  // The texture of the source, shifted by the mean difference of the rings:
  // green has no texture and lands on the target's 0.2, red keeps the
  // source's pixel-to-pixel detail.
  EXPECT_NEAR(p[1], 0.2f, 1e-5f);
  EXPECT_NEAR(p[0] - p1[0], q[0] - q1[0], 1e-5f);
  EXPECT_NEAR(p[0], 0.2f, 0.015f);
}

TEST(Spots, OpacityZeroChangesNothing) {
  auto src = two_fields();
  std::vector<Spot> spots{make_spot(settings::SpotMode::Heal, 0.25f, 0.5f, 0.1f, 0.75f, 0.5f, 50, 0)};
  EXPECT_EQ(apply_spots(src, spots).pixels, src.pixels);
}

TEST(Spots, OverlappingCloneReadsThePixelsBeforeTheSpot) {
  // A ramp; the source is 1 px to the right, so every copied pixel is its right
  // neighbour from before the spot, never an already cloned one.
  auto src = image_of(40, 40, [](uint32_t i, uint32_t) {
    float v = i / 40.0f;
    return std::array<float, 3>{v, v, v};
  });
  std::vector<Spot> spots{make_spot(settings::SpotMode::Clone, 0.5f, 0.5f, 0.2f, 0.5f + 1 / 40.0f, 0.5f)};
  auto out = apply_spots(src, spots);
  for (uint32_t i = 16; i < 24; ++i) EXPECT_FLOAT_EQ(pixel(out, i, 20)[0], (i + 1) / 40.0f);
}

TEST(Spots, RedEyeDarkensOnlyStronglyRedPixels) {
  auto src = image_of(20, 20, [](uint32_t i, uint32_t) {
    return i < 10 ? std::array<float, 3>{0.8f, 0.1f, 0.1f} : std::array<float, 3>{0.5f, 0.4f, 0.4f};
  });
  std::vector<Spot> spots{make_spot(settings::SpotMode::RedEye, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f)};
  auto out = apply_spots(src, spots);
  auto red = pixel(out, 8, 10);
  EXPECT_NEAR(red[0], 0.85f * 0.1f, 1e-6f);
  EXPECT_NEAR(red[1], 0.09f, 1e-6f);
  EXPECT_EQ(pixel(out, 12, 10), pixel(src, 12, 10));  // R ≤ 1.4 · mean(G, B)
}

TEST(Spots, FeatherSetsTheEdgeAndTinySpotsCoverAPixel) {
  auto src = two_fields();
  // Feather 100: weight falls smoothly from the centre, so half-way out the
  // pixel is part way between its own value and the source.
  std::vector<Spot> soft{make_spot(settings::SpotMode::Clone, 16 / 64.0f, 0.5f, 8 / 64.0f, 48 / 64.0f, 0.5f, 100)};
  auto out = apply_spots(src, soft);
  float mid = pixel(out, 20, 16)[1];
  EXPECT_GT(mid, 0.2f);
  EXPECT_LT(mid, 0.6f);
  // Radius 0 still heals a disc of 0.75 pixels around the centre.
  std::vector<Spot> tiny{make_spot(settings::SpotMode::Clone, 16.5f / 64.0f, 16.5f / 32.0f, 0, 48.5f / 64.0f, 16.5f / 32.0f)};
  auto t = apply_spots(src, tiny);
  EXPECT_EQ(pixel(t, 16, 16), pixel(src, 48, 16));
  EXPECT_EQ(pixel(t, 17, 16), pixel(src, 17, 16));
}

TEST(Spots, SourceOutsideTheImageClampsToItsEdge) {
  auto src = image_of(30, 30, [](uint32_t i, uint32_t) {
    float v = i == 29 ? 0.9f : 0.1f;
    return std::array<float, 3>{v, v, v};
  });
  std::vector<Spot> spots{make_spot(settings::SpotMode::Clone, 0.3f, 0.5f, 0.1f, 1.8f, 0.5f)};
  auto out = apply_spots(src, spots);
  EXPECT_FLOAT_EQ(pixel(out, 9, 15)[0], 0.9f);
}

}  // namespace
}  // namespace photo_app::develop
