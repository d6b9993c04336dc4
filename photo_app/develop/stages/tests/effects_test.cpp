/*
 * Checks the vignette and the grain on uniform images, where a change in a pixel can only come
 * from the effect. Sliders go through make_effects_params first and the resulting parameters into
 * apply_effects, in the order a caller would use. The grain tests also ask for equal output
 * whatever the thread count and for the same grain at two render sizes.
 */
#include "photo_app/develop/stages/effects.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>

#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"

namespace photo_app::develop {
namespace {

using namespace testing;

// A grain amount of 0 leaves the vignette alone. The photo's long side is given as that of the
// render, so the scale is 1 for the frames used here.
EffectsParams vignette_only(float vignette, float midpoint, float feather, float roundness, uint32_t w,
                            uint32_t h) {
  return make_effects_params(vignette, midpoint, feather, roundness, 0, 25, 50, w, h, double(std::max(w, h)));
}

// Distance measure d of the vignette at pixel (i, j) of a square image.
float vignette_distance(uint32_t i, uint32_t j, uint32_t n) {
  // Pixel centres are mapped to -1..1 on both axes. The frame's corner has length √2, which the
  // division and the factor turn into 1.25.
  float nx = ((i + 0.5f) / n - 0.5f) * 2, ny = ((j + 0.5f) / n - 0.5f) * 2;
  return std::hypot(nx, ny) / std::sqrt(2.0f) * 1.25f;
}

TEST(Effects, ParamsFollowTheSliders) {
  // Midpoint 0 and feather 0 do not become zero but 0.15 and 0.05. Aspect is 300 / 200, and scale
  // is 3000 / 300, the photo's long side over the render's.
  EffectsParams p = make_effects_params(-100, 0, 0, 100, 50, 100, 0, 300, 200, 3000);
  EXPECT_FLOAT_EQ(p.amount, -1.0f);
  EXPECT_FLOAT_EQ(p.midpoint, 0.15f);
  EXPECT_FLOAT_EQ(p.feather, 0.05f);
  EXPECT_FLOAT_EQ(p.roundness, 1.0f);
  EXPECT_FLOAT_EQ(p.grain, 0.11f);
  EXPECT_FLOAT_EQ(p.grain_size, 4.0f);
  EXPECT_FLOAT_EQ(p.aspect, 1.5f);
  EXPECT_DOUBLE_EQ(p.scale, 10.0);
}

TEST(Effects, HardDarkVignetteBlacksOutBeyondItsEdge) {
  const uint32_t n = 64;
  auto img = uniform_image(n, n, {0.5f, 0.5f, 0.5f});
  apply_effects(img, vignette_only(-100, 0, 0, 0, n, n), tables());
  for (uint32_t j = 0; j < n; ++j)
    for (uint32_t i = 0; i < n; ++i) {
      float d = vignette_distance(i, j, n), v = pixel(img, i, j)[0];
      // 0.2 is the midpoint 0.15 plus the feather 0.05. Pixels between 0.125 and 0.2 lie around
      // the fade and are not checked; outside it the values must be exact.
      if (d >= 0.2f) {
        EXPECT_EQ(v, 0.0f);
      } else if (d <= 0.125f) {
        EXPECT_EQ(v, 0.5f);
      }
    }
}

TEST(Effects, BrightVignetteApproachesWhiteWithoutPassingIt) {
  const uint32_t n = 32;
  // Blue starts at 1 already, so any overshoot of the brightening would show there.
  auto img = uniform_image(n, n, {0.9f, 0.2f, 1.0f});
  apply_effects(img, vignette_only(100, 20, 60, 0, n, n), tables());
  auto corner = pixel(img, 0, 0);
  EXPECT_GT(corner[1], 0.2f);
  for (float v : img.pixels) EXPECT_LE(v, 1.0f);
}

TEST(Effects, RoundnessSetsTheShapeOnWideFrames) {
  // Roundness +100: circular in pixels, so a point 20 px right of centre
  // matches one 20 px below it; −100 follows the frame.
  const uint32_t w = 96, h = 48;
  for (float roundness : {100.0f, -100.0f}) {
    auto img = uniform_image(w, h, {0.5f, 0.5f, 0.5f});
    apply_effects(img, vignette_only(-60, 10, 30, roundness, w, h), tables());
    // Both points are 20 pixels from the centre, but that is 20 of 48 pixels to the side and 20 of
    // 24 downwards. A vignette that follows the frame is therefore darker below.
    float right = pixel(img, w / 2 + 20, h / 2)[0], below = pixel(img, w / 2, h / 2 + 20)[0];
    if (roundness > 0) {
      EXPECT_NEAR(right, below, 0.03f);
    } else {
      EXPECT_GT(right, below + 0.05f);
    }
  }
}

TEST(Effects, GrainLatticeIsAnUnsignedHashInTheUnitRange) {
  EXPECT_EQ(grain_lattice(0, 0), 0.0f);
  // Worked by hand: t = 0x9e3779b97f4a7c15, ((t ^ t >> 31) · 0xbf58476d1ce4e5b9) >> 40.
  EXPECT_FLOAT_EQ(grain_lattice(1, 0), float(0x642b36) / 16777216.0f);
  // Negative cells wrap as two's complement and still land in 0..1.
  EXPECT_FLOAT_EQ(grain_lattice(-7, -3), float(0x809366) / 16777216.0f);
  // The hash keeps 24 bits and divides by 2^24, so the largest result is just under 1 and still
  // exact in a float.
  for (int64_t x : {-7, -1, 1, 123456789}) {
    for (int64_t y : {-3, 0, 2, 987654321}) {
      float v = grain_lattice(x, y);
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 1.0f);
    }
  }
}

TEST(Effects, GrainIsDeterministicAndSparesBlack) {
  auto make = [] {
    auto img = uniform_image(40, 30, {0.18f, 0.18f, 0.18f});
    img.row(0)[0] = img.row(0)[1] = img.row(0)[2] = 0.0f;
    return img;
  };
  const EffectsParams p = make_effects_params(0, 50, 50, 0, 100, 40, 70, 40, 30, 400);
  auto many = make();
  apply_effects(many, p, tables());
  auto one = make();
  {
    // Holds TBB to one thread until the block ends. The two results must then match bit for bit.
    tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
    apply_effects(one, p, tables());
  }
  EXPECT_EQ(many.pixels, one.pixels);
  EXPECT_EQ(pixel(many, 0, 0), (std::array<float, 3>{0, 0, 0}));
  float lo = 1, hi = 0;
  // Starts at 3 to skip the black first pixel, which would otherwise pull lo to 0.
  for (size_t k = 3; k < many.pixels.size(); k += 3) lo = std::min(lo, many.pixels[k]), hi = std::max(hi, many.pixels[k]);
  EXPECT_LT(lo, 0.17f);
  EXPECT_GT(hi, 0.19f);
}

TEST(Effects, GrainKeepsItsSizeRelativeToThePhoto) {
  // The same photo at two output sizes: the small render's pixel (i, j) sees
  // the grain of the large render's pixel (2i, 2j).
  auto big = uniform_image(80, 60, {0.2f, 0.2f, 0.2f}), small = uniform_image(40, 30, {0.2f, 0.2f, 0.2f});
  // Scale is 800 / 80 = 10 here and 800 / 40 = 20 for the small render, so pixel 2i of one and
  // pixel i of the other both fall at 20i in the photo.
  apply_effects(big, make_effects_params(0, 50, 50, 0, 100, 60, 0, 80, 60, 800), tables());
  apply_effects(small, make_effects_params(0, 50, 50, 0, 100, 60, 0, 40, 30, 800), tables());
  for (uint32_t j = 0; j < 30; j += 7)
    for (uint32_t i = 0; i < 40; i += 5) EXPECT_FLOAT_EQ(pixel(small, i, j)[0], pixel(big, 2 * i, 2 * j)[0]);
}

}  // namespace
}  // namespace photo_app::develop
