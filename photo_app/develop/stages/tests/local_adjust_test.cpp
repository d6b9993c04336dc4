/*
 * Checks local adjustments in two steps: adjust_mask_copy applies the settings to a full copy, and
 * mix_by_weight then blends that copy into the image by one weight per pixel. The tone part is
 * also tested alone through apply_local_tone, with parameters set by hand or derived from the
 * settings.
 */
#include "photo_app/develop/stages/local_adjust.h"

#include <gtest/gtest.h>

#include <vector>

#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"

namespace photo_app::develop {
namespace {

using namespace testing;

TEST(LocalAdjust, ExposureAtHalfWeightBlendsInLinearLight) {
  settings::Local v;
  v.exposure = 1;
  auto img = uniform_image(4, 1, {0.2f, 0.1f, 0.05f});
  auto copy = img;
  adjust_mask_copy(copy, v, 1.0, 4.0, tables());
  std::vector<float> weights{0.5f, 0.0f, -1.0f, 1.0f};
  mix_by_weight(img, copy, weights);
  // One stop doubles 0.2 to 0.4 in the copy, and half of the way there is 0.3; 2^0.5 would give
  // about 0.283.
  EXPECT_NEAR(pixel(img, 0, 0)[0], 0.3f, 1e-6f);  // 1.5 times, not 2^0.5
  EXPECT_EQ(pixel(img, 1, 0)[0], 0.2f);           // weight 0 and below untouched
  EXPECT_EQ(pixel(img, 2, 0)[0], 0.2f);
  EXPECT_NEAR(pixel(img, 3, 0)[0], 0.4f, 1e-6f);
}

TEST(LocalAdjust, ToneTermsMoveEncodedLuminance) {
  struct Case {
    float encoded_in, highlights, blacks, encoded_out;
  };
  // Highlights at -100 take 0.25 off white. Blacks at 100 lift 0.1 by 0.2 · 0.9³, about 0.146. The
  // last case has equal input and output, which selects the contrast check below.
  const Case cases[] = {
      {1.0f, -100, 0, 0.75f},
      {0.1f, 0, 100, 0.1f + 0.2f * 0.729f},
      {0.45f, 0, 0, 0.45f},
  };
  for (const Case& c : cases) {
    LocalToneParams p;
    p.highlights = c.highlights / 100;
    p.blacks = c.blacks / 100;
    p.contrast = c.encoded_out == c.encoded_in ? 1.0f : 0.0f;  // contrast pivots at 0.45
    float lin = decoded(c.encoded_in);
    auto img = uniform_image(1, 1, {lin, lin, lin});
    apply_local_tone(img, p, tables());
    EXPECT_NEAR(encoded(img.pixels[0]), c.encoded_out, 5e-4f) << c.encoded_in;
  }
}

TEST(LocalAdjust, NeutralWhiteBalanceAndSaturation) {
  settings::Local v;
  EXPECT_TRUE(local_neutral(v));
  LocalToneParams p = local_tone_params(v);
  EXPECT_EQ(p.gains, (std::array<float, 3>{1, 1, 1}));
  auto img = uniform_image(2, 2, {0.4f, 0.2f, 0.1f});
  auto before = img.pixels;
  apply_local_tone(img, p, tables());
  // Neutral parameters must return the very same values, so the comparison is exact. The untouched
  // image then serves as input for the saturation check.
  EXPECT_EQ(img.pixels, before);

  v.saturation = -100;
  EXPECT_FALSE(local_neutral(v));
  apply_local_tone(img, local_tone_params(v), tables());
  const float y = luminance(0.4f, 0.2f, 0.1f);
  for (float c : pixel(img, 1, 1)) EXPECT_NEAR(c, y, 1e-6f);
}

TEST(LocalAdjust, OverBrightResultsArePulledIntoRange) {
  LocalToneParams p;
  // Exposure is a plain linear factor in these parameters, not stops: 4 turns (0.3, 0.1, 0.05)
  // into (1.2, 0.4, 0.2). Red is brought down to 1 while the luminance is kept, so the colour
  // loses saturation.
  p.exposure = 4;
  auto img = uniform_image(1, 1, {0.3f, 0.1f, 0.05f});
  apply_local_tone(img, p, tables());
  auto q = pixel(img, 0, 0);
  EXPECT_FLOAT_EQ(q[0], 1.0f);
  EXPECT_NEAR(luminance(q[0], q[1], q[2]), luminance(1.2f, 0.4f, 0.2f), 1e-6f);
}

TEST(LocalAdjust, NegativeSharpnessSoftens) {
  auto edge = image_of(20, 20, [](uint32_t i, uint32_t) {
    float v = i < 10 ? 0.1f : 0.7f;
    return std::array<float, 3>{v, v, v};
  });
  settings::Local v;
  v.sharpness = -100;
  auto soft = edge;
  adjust_mask_copy(soft, v, 1.0, std::hypot(20.0, 20.0), tables());
  EXPECT_GT(pixel(soft, 9, 10)[0], 0.1f);
  EXPECT_LT(pixel(soft, 10, 10)[0], 0.7f);
  EXPECT_NEAR(pixel(soft, 0, 10)[0], 0.1f, 1e-6f);  // far from the edge
  v.sharpness = 100;
  auto sharp = edge;
  adjust_mask_copy(sharp, v, 1.0, std::hypot(20.0, 20.0), tables());
  // Sharpening undershoots on the dark side of the step, the opposite of the softening above.
  EXPECT_LT(pixel(sharp, 9, 10)[0], 0.1f);
}

}  // namespace
}  // namespace photo_app::develop
