#include "photo_app/develop/stages/warp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"

namespace photo_app::develop {
namespace {

using namespace testing;

imaging::FloatImage ramp(uint32_t w, uint32_t h) {
  return image_of(w, h, [=](uint32_t i, uint32_t j) {
    return std::array<float, 3>{i / float(w), j / float(h), 0.5f};
  });
}

TEST(Warp, NeutralGeometryReproducesTheSource) {
  auto src = ramp(24, 16);
  Geometry g = build_geometry(GeometryParams{}, 24, 16, false);
  for (bool bicubic : {false, true}) {
    WarpParams p;
    p.bicubic = bicubic;
    auto out = warp_image(src, g, 24, 16, p);
    for (size_t k = 0; k < src.pixels.size(); ++k) EXPECT_NEAR(out.pixels[k], src.pixels[k], 1e-5f);
  }
  // A reduced source (half size) is sampled at half the full-size position.
  auto half = ramp(12, 8);
  auto out = warp_image(half, g, 12, 8, WarpParams{});
  for (size_t k = 0; k < half.pixels.size(); ++k) EXPECT_NEAR(out.pixels[k], half.pixels[k], 1e-5f);
}

TEST(Warp, PositionsOutsideTheSourceShowGrey) {
  auto src = uniform_image(40, 40, {1, 1, 1});
  GeometryParams gp;
  gp.crop_angle = 30;  // straighten without cropping: the corners fall outside
  Geometry g = build_geometry(gp, 40, 40, true);
  auto out = warp_image(src, g, 40, 40, WarpParams{});
  EXPECT_EQ(pixel(out, 0, 0), (std::array<float, 3>{0.2f, 0.2f, 0.2f}));
  EXPECT_EQ(pixel(out, 20, 20), (std::array<float, 3>{1, 1, 1}));
}

TEST(Warp, LensVignetteBrightensCornersOnly) {
  auto src = uniform_image(64, 48, {0.25f, 0.25f, 0.25f});
  Geometry g = build_geometry(GeometryParams{}, 64, 48, false);
  WarpParams p;
  p.vignette = 100 / 100.0f * 1.2f;
  p.vignette_midpoint = 0 / 100.0f * 0.6f + 0.2f;
  auto out = warp_image(src, g, 64, 48, p);
  EXPECT_FLOAT_EQ(pixel(out, 32, 24)[0], 0.25f);
  // Worked value at r = 1: 2^(1.2 h²), h = S(0.9 / 0.95) ≈ 0.992, about 2.27.
  float h = smooth_step(0.9f / 0.95f);
  EXPECT_NEAR(std::exp2(1.2f * h * h), 2.27f, 0.01f);
  // The corner pixel centre lies just inside r = 1.
  double r = std::hypot(31.5, 23.5) / std::hypot(32.0, 24.0);
  float hc = smooth_step(std::clamp(float((r - 0.1) / 0.95), 0.0f, 1.0f));
  EXPECT_NEAR(pixel(out, 0, 0)[0], 0.25f * std::exp2(1.2f * hc * hc), 1e-5f);
}

TEST(Warp, FringeOffsetsScaleRedAndBlueAboutTheCentre) {
  auto src = ramp(40, 40);
  Geometry g = build_geometry(GeometryParams{}, 40, 40, false);
  WarpParams p;
  p.fringe = {0.01f, -0.01f};
  auto out = warp_image(src, g, 40, 40, p);
  auto q = pixel(out, 35, 20), plain = pixel(src, 35, 20);
  EXPECT_NEAR(q[1], plain[1], 1e-6f);  // green stays
  // Red is the ramp in x sampled at 20 + 15.5 · 1.01.
  EXPECT_NEAR(q[0], (20 + 15.5 * 1.01 - 0.5) / 40.0, 1e-5);
}

TEST(FringeSearch, TinyOrEdgelessImagesGetFixedAnswers) {
  EXPECT_EQ(find_fringe_shifts(ramp(15, 40)).red, 0.0f);
  EXPECT_EQ(find_fringe_shifts(ramp(40, 15)).blue, 0.0f);
  // No edge point at all: every candidate costs 0 and the first wins.
  FringeShifts flat = find_fringe_shifts(uniform_image(64, 64, {0.3f, 0.3f, 0.3f}));
  EXPECT_FLOAT_EQ(flat.red, -0.0048f);
  EXPECT_FLOAT_EQ(flat.blue, -0.0048f);
}

TEST(FringeSearch, FindsAScaledRedChannel) {
  // Rings around the centre; red is the same pattern scaled up by 0.24 %.
  const uint32_t n = 200;
  auto rings = [](double r) { return float(0.5 + 0.5 * std::sin(r / 3.0)); };
  auto img = image_of(n, n, [&](uint32_t i, uint32_t j) {
    double dx = i + 0.5 - n / 2.0, dy = j + 0.5 - n / 2.0, r = std::hypot(dx, dy);
    return std::array<float, 3>{rings(r / 1.0024), rings(r), rings(r)};
  });
  FringeShifts s = find_fringe_shifts(img);
  EXPECT_NEAR(s.blue, 0.0f, 0.0007f);
  EXPECT_NEAR(s.red, 0.0024f, 0.0007f);  // red sampled 0.24 % further out lines up with green
}

}  // namespace
}  // namespace photo_app::develop
