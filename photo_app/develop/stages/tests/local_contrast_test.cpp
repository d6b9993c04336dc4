// Dehaze, highlights and shadows, texture and clarity: the stages that shape
// tones from blurred planes.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>

#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/dehaze.h"
#include "photo_app/develop/stages/highlights_shadows.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"
#include "photo_app/develop/stages/texture_clarity.h"

namespace photo_app::develop {
namespace {

using namespace testing;

// Image diagonal in pixels, the size the stages are given here.
double diag(const imaging::FloatImage& img) { return std::hypot(double(img.width), double(img.height)); }

// Where each pixel equals the airlight there is no difference to stretch, so even a strong amount
// must leave the colour alone.
TEST(Dehaze, UniformImageIsItsOwnAirlight) {
  auto img = uniform_image(8, 6, {0.3f, 0.4f, 0.5f});
  apply_dehaze(img, 80, diag(img), tables());
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(img.pixels[k], (std::array<float, 3>{0.3f, 0.4f, 0.5f})[k], 2e-4f);
}

TEST(Dehaze, NegativeAmountPullsTowardsTheAirlightLuma) {
  // A small dark patch in a bright field: the airlight comes from the field.
  auto img = image_of(40, 40, [](uint32_t i, uint32_t j) {
    // The patch is 16 of 1600 pixels, too few to set the airlight.
    return (i < 4 && j < 4) ? std::array<float, 3>{0.02f, 0.02f, 0.02f} : std::array<float, 3>{0.6f, 0.5f, 0.4f};
  });
  apply_dehaze(img, -100, diag(img), tables());
  // The weights go over encoded channels. All three channels move towards this one grey value, so
  // the field loses colour as well as contrast.
  const float air_y = luminance(encoded(0.6f), encoded(0.5f), encoded(0.4f));
  // The field moves 60 % of the way to the airlight luma in encoded values.
  auto p = pixel(img, 30, 30);
  EXPECT_NEAR(encoded(p[0]), encoded(0.6f) + (air_y - encoded(0.6f)) * 0.6f, 2e-3f);
  EXPECT_NEAR(encoded(p[2]), encoded(0.4f) + (air_y - encoded(0.4f)) * 0.6f, 2e-3f);
  // The patch is pulled towards the field's airlight by the same 60 %, which brightens it
  // strongly; an airlight taken from the patch would have left it dark.
  auto d = pixel(img, 0, 0);
  EXPECT_NEAR(encoded(d[1]), encoded(0.02f) + (air_y - encoded(0.02f)) * 0.6f, 2e-3f);
}

TEST(Dehaze, AnyAmountClipsToTheUnitRange) {
  auto img = image_of(30, 20, [](uint32_t i, uint32_t) {
    return i % 2 ? std::array<float, 3>{1.8f, 0.5f, 0.2f} : std::array<float, 3>{-0.2f, 0.1f, 0.3f};
  });
  // Amount 1 hardly changes the tones, so this shows that the clipping does not depend on a strong
  // setting. The input holds both 1.8 and -0.2.
  apply_dehaze(img, 1, diag(img), tables());
  for (float v : img.pixels) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
  // Positive dehaze deepens a dark subject under haze: contrast grows.
  auto hazy = image_of(60, 60, [](uint32_t i, uint32_t) {
    return i < 30 ? std::array<float, 3>{0.5f, 0.5f, 0.55f} : std::array<float, 3>{0.15f, 0.15f, 0.18f};
  });
  apply_dehaze(hazy, 100, diag(hazy), tables());
  // Column 50 is 20 columns inside the dark half, which started at 0.15 in red.
  EXPECT_LT(pixel(hazy, 50, 30)[0], 0.15f);
}

TEST(Dehaze, SameResultWhateverTheThreadCount) {
  auto make = [] {
    return image_of(300, 200, [](uint32_t i, uint32_t j) {
      return std::array<float, 3>{(i % 17) / 17.0f, (j % 13) / 13.0f, ((i + j) % 7) / 7.0f};
    });
  };
  auto many = make(), one = make();
  apply_dehaze(many, 60, diag(many), tables());
  {
    // Holds TBB to one thread for the second run only. Equality is exact, so the result may not
    // depend on how the work is divided.
    tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
    apply_dehaze(one, 60, diag(one), tables());
  }
  EXPECT_EQ(many.pixels, one.pixels);
}

// Expected gain in stops of a uniform image of linear luminance y.
float hs_gain(float y, float highlights, float shadows) {
  // The small offset keeps black off zero, and the cap limits very bright input to 4.
  float base = std::min(y + 1e-4f, 4.0f);
  // Above 1 the sRGB curve is written out; values up to 1 go through the fixture's encoded.
  float f = base > 1 ? float(1.055 * std::pow(base, 1 / 2.4) - 0.055) : encoded(base);
  // The shadows weight falls to 0 at encoded 0.55 and the highlights weight starts at 0.45, so
  // both sliders act only between the two.
  float ws = 1 - smooth_step(std::clamp(f / 0.55f, 0.0f, 1.0f));
  float wh = smooth_step(std::clamp((std::min(f, 1.0f) - 0.45f) / 0.55f, 0.0f, 1.0f));
  // Squaring the weights keeps each slider closer to its own end. The full reach is 1.6 stops for
  // shadows and 1.2 for highlights.
  return 1.6f * shadows / 100 * ws * ws + 1.2f * highlights / 100 * wh * wh;
}

TEST(HighlightsShadows, UniformImagesGetTheWeightedGain) {
  struct Case {
    float value, highlights, shadows;
  };
  // Near black, white, a value above white, a mid tone with opposed sliders and a dark tone with
  // both at full.
  const Case cases[] = {{0.0005f, 0, 100}, {1.0f, -100, 0}, {2.0f, -100, 0}, {0.214f, 40, -30}, {0.05f, 100, 100}};
  for (const Case& c : cases) {
    auto img = uniform_image(12, 9, {c.value, c.value, c.value});
    apply_highlights_shadows(img, c.highlights, c.shadows, diag(img), tables());
    // The two sliders together reach at most 2.8 stops, so the limit of 3 does not cut any of
    // these cases.
    float k = std::clamp(hs_gain(c.value, c.highlights, c.shadows), -3.0f, 3.0f);
    EXPECT_NEAR(img.pixels[0] / c.value, std::exp2(k), 2e-3f) << c.value;
  }
  // Worked values: shadows +100 near black is close to 2^1.6, highlights −100
  // at encoded 1 or more is 2^−1.2.
  EXPECT_NEAR(hs_gain(0.0f, 0, 100), 1.6f, 0.01f);
  EXPECT_NEAR(hs_gain(1.0f, -100, 0), -1.2f, 1e-6f);
  // Black is tested apart because the ratio above would divide by zero. The gain multiplies, so 0
  // has to stay exactly 0.
  auto black = uniform_image(4, 4, {0, 0, 0});
  apply_highlights_shadows(black, 0, 100, diag(black), tables());
  EXPECT_EQ(black.pixels[0], 0.0f);
}

TEST(HighlightsShadows, RegionsMoveTogether) {
  // A dark half and a bright half: shadows lifts the dark half, leaves the
  // bright one nearly alone.
  auto img = image_of(80, 40, [](uint32_t i, uint32_t) {
    return i < 40 ? std::array<float, 3>{0.01f, 0.01f, 0.01f} : std::array<float, 3>{0.8f, 0.8f, 0.8f};
  });
  apply_highlights_shadows(img, 0, 100, diag(img), tables());
  // Both samples lie about 35 columns from the border between the halves. The dark one must more
  // than double, a gain of over one stop, while the bright one may rise by less than 1 %.
  EXPECT_GT(pixel(img, 5, 20)[0], 0.02f);
  EXPECT_LT(pixel(img, 75, 20)[0], 0.8f * 1.01f);
}

TEST(TextureClarity, FlatImagesAndZeroAmountsAreUnchanged) {
  auto flat = uniform_image(16, 16, {0.2f, 0.3f, 0.4f});
  auto before = flat.pixels;
  // Opposite full amounts on a flat image: with no detail to amplify, only rounding may show. Zero
  // amounts below must leave even a busy image exactly as it was.
  apply_texture_clarity(flat, 100, -100, diag(flat), tables());
  for (size_t k = 0; k < before.size(); ++k) EXPECT_NEAR(flat.pixels[k], before[k], 1e-6f);
  auto busy = image_of(16, 16, [](uint32_t i, uint32_t j) {
    float v = ((i + j) % 2) ? 0.8f : 0.05f;
    return std::array<float, 3>{v, v, v};
  });
  auto copy = busy.pixels;
  apply_texture_clarity(busy, 0, 0, diag(busy), tables());
  EXPECT_EQ(busy.pixels, copy);
}

TEST(TextureClarity, GainsStayWithinTheirStopLimits) {
  auto make = [] {
    return image_of(64, 64, [](uint32_t i, uint32_t j) {
      // Squares of 2 × 2 pixels alternate between 1 and 0.0005, about 11 stops apart, to drive the
      // gains hard against their limits. The dark value is not 0 because the ratio below divides
      // by it.
      float v = ((i / 2 + j / 2) % 2) ? 1.0f : 0.0005f;
      return std::array<float, 3>{v, v, v};
    });
  };
  struct Case {
    float texture, clarity, max_stops;
  };
  for (Case c : {Case{100, 0, 1.4f}, Case{-100, 0, 1.4f}, Case{0, 100, 1.8f}, Case{0, -100, 1.8f}}) {
    auto before = make();
    auto img = before;
    apply_texture_clarity(img, c.texture, c.clarity, std::hypot(64.0, 64.0), tables());
    float most = 0;
    for (size_t k = 0; k < img.pixels.size(); k += 3)
      most = std::max(most, std::fabs(std::log2(img.pixels[k] / before.pixels[k])));
    // The bound holds for both signs, as the change is measured as an absolute number of stops.
    // The lower bound makes sure that the slider did something.
    EXPECT_LE(most, c.max_stops + 1e-4f);
    EXPECT_GT(most, 0.05f);
  }
  // Positive texture raises a bright fine detail, negative lowers it.
  auto up = make(), down = make();
  apply_texture_clarity(up, 100, 0, std::hypot(64.0, 64.0), tables());
  apply_texture_clarity(down, -100, 0, std::hypot(64.0, 64.0), tables());
  // Pixel (2, 0) lies in a bright square, since 2 / 2 + 0 is odd. The result passes 1, so this
  // stage does not clip its output.
  EXPECT_GT(pixel(up, 2, 0)[0], 1.0f);
  EXPECT_LT(pixel(down, 2, 0)[0], 1.0f);
}

}  // namespace
}  // namespace photo_app::develop
