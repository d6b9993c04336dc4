// The detail planes and the stages built on them: noise reduction, sharpening
// and fringe removal.
#include <gtest/gtest.h>

#include <cmath>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/detail_planes.h"
#include "photo_app/develop/stages/fringe_removal.h"
#include "photo_app/develop/stages/noise_reduction.h"
#include "photo_app/develop/stages/sharpen.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"

namespace photo_app::develop {
namespace {

using namespace testing;

imaging::FloatImage noisy(uint32_t w, uint32_t h, float base, float spread) {
  return image_of(w, h, [=](uint32_t i, uint32_t j) {
    uint32_t k = (i * 7919u + j * 104729u) % 17u;
    float v = base + spread * (float(k) / 16.0f - 0.5f);
    return std::array<float, 3>{v, v * 0.9f, v * 1.1f};
  });
}

// Both buffers must have the same length: the loop is bounded by a alone.
float max_abs_diff(const imaging::PixelBuffer& a, const imaging::PixelBuffer& b) {
  float m = 0;
  for (size_t k = 0; k < a.size(); ++k) m = std::max(m, std::fabs(a[k] - b[k]));
  return m;
}

TEST(DetailPlanes, SplitAndMergeRoundTripAndClip) {
  auto img = image_of(9, 7, [](uint32_t i, uint32_t j) {
    return std::array<float, 3>{i / 9.0f, j / 7.0f, 0.3f};
  });
  auto before = img.pixels;
  DetailPlanes d = split_detail_planes(img, tables());
  // Index 10 in a plane 9 wide is pixel (1, 1), hence 1/9 for red and 1/7 for green.
  EXPECT_NEAR(d.encoded_luma[10], luminance(encoded(1 / 9.0f), encoded(1 / 7.0f), encoded(0.3f)), 1e-4f);
  merge_detail_planes(d, img, tables());
  EXPECT_LT(max_abs_diff(img.pixels, before), 1e-4f);

  auto bright = uniform_image(2, 2, {1.6f, -0.2f, 0.5f});
  // Nothing is changed between split and merge, so the clipping of 1.6 and -0.2 must come from the
  // round trip itself.
  merge_detail_planes(split_detail_planes(bright, tables()), bright, tables());
  for (float v : bright.pixels) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

TEST(DetailPlanes, BoxMeanRepeatsEdges) {
  std::vector<float> plane{0, 0, 0, 3, 3, 3};  // 3 × 2
  Plane m = box_mean(plane, 3, 2, 1);
  // Columns (0, 3) with the edge rows repeated: (0 + 0 + 3) / 3 and (0 + 3 + 3) / 3.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(m[i], 1.0f, 1e-6f);
    EXPECT_NEAR(m[3 + i], 2.0f, 1e-6f);
  }
  // With a single row, only the horizontal neighbours matter. The middle gives (0 + 0 + 9) / 3 =
  // 3, and the last pixel counts its own value twice: (0 + 9 + 9) / 3 = 6.
  std::vector<float> row{0, 0, 9};
  Plane r = box_mean(row, 3, 1, 1);
  EXPECT_NEAR(r[0], 0.0f, 1e-6f);
  EXPECT_NEAR(r[1], 3.0f, 1e-6f);
  EXPECT_NEAR(r[2], 6.0f, 1e-6f);
}

TEST(NoiseReduction, FlatNoiseIsAveragedAndEdgesStay) {
  auto img = noisy(32, 32, 0.2f, 0.01f);
  auto before = img;
  apply_noise_reduction(img, 100, 0, 1.0, tables());
  auto spread = [](const imaging::FloatImage& m) {
    float lo = 1, hi = 0;
    // Starts at 1 and steps by 3, so it looks at the green channel only.
    for (size_t k = 1; k < m.pixels.size(); k += 3) lo = std::min(lo, m.pixels[k]), hi = std::max(hi, m.pixels[k]);
    return hi - lo;
  };
  EXPECT_LT(spread(img), spread(before) * 0.5f);

  // The step lies between columns 15 and 16, the two pixels checked below. The same full strength
  // that halves the faint noise above must not smear it.
  auto edge = image_of(32, 32, [](uint32_t i, uint32_t) {
    float v = i < 16 ? 0.05f : 0.8f;
    return std::array<float, 3>{v, v, v};
  });
  apply_noise_reduction(edge, 100, 0, 1.0, tables());
  // The edge's encoded step of 0.66 survives within a few hundredths.
  EXPECT_NEAR(encoded(pixel(edge, 15, 5)[0]), encoded(0.05f), 0.02f);
  EXPECT_NEAR(encoded(pixel(edge, 16, 5)[0]), encoded(0.8f), 0.02f);
}

TEST(NoiseReduction, StrengthMixesBelowFifty) {
  // The copies are made before any filtering, so all three start from identical pixels.
  auto full = noisy(24, 24, 0.3f, 0.02f), half = full, orig = full;
  apply_noise_reduction(full, 50, 0, 1.0, tables());
  apply_noise_reduction(half, 25, 0, 1.0, tables());
  DetailPlanes o = split_detail_planes(orig, tables()), f = split_detail_planes(full, tables()),
               h = split_detail_planes(half, tables());
  // noise 25 mixes half of a filter whose ε is a quarter of noise 50's, so it
  // moves less than half as far.
  float df = 0, dh = 0;
  // Sums how far each result moved from the original over the whole plane. The check that dh is
  // above 0 keeps a filter that does nothing from passing.
  for (size_t k = 0; k < o.encoded_luma.size(); ++k) {
    df += std::fabs(f.encoded_luma[k] - o.encoded_luma[k]);
    dh += std::fabs(h.encoded_luma[k] - o.encoded_luma[k]);
  }
  EXPECT_GT(dh, 0.0f);
  EXPECT_LT(dh, df * 0.5f + 1e-6f);
}

// Red and blue swap between 0.2 and 0.3 from pixel to pixel. As they weigh differently in the
// luminance, that alternates too and must survive while the colour pattern goes. Entries 100 and
// 101 of the planes are columns 4 and 5 of row 4, neighbours of opposite colour.
TEST(NoiseReduction, ColourNoiseLeavesLuminance) {
  auto img = image_of(24, 24, [](uint32_t i, uint32_t j) {
    return (i + j) % 2 ? std::array<float, 3>{0.3f, 0.2f, 0.2f} : std::array<float, 3>{0.2f, 0.2f, 0.3f};
  });
  DetailPlanes before = split_detail_planes(img, tables());
  apply_noise_reduction(img, 0, 25, 1.0, tables());
  DetailPlanes after = split_detail_planes(img, tables());
  for (size_t k = 0; k < before.encoded_luma.size(); ++k)
    EXPECT_NEAR(after.encoded_luma[k], before.encoded_luma[k], 2e-4f);
  // Full strength: the checkerboard's colour differences are replaced by their blur.
  EXPECT_LT(std::fabs(after.red_diff[100] - after.red_diff[101]),
            0.3f * std::fabs(before.red_diff[100] - before.red_diff[101]));
}

TEST(Sharpen, AddsScaledHighPassOfTheEncodedLuminance) {
  auto img = noisy(20, 20, 0.3f, 0.1f);
  DetailPlanes d = split_detail_planes(img, tables());
  // Blurs the original luminance with the same radius as the stage, so the expected high pass does
  // not come from the stage's own output.
  Plane blurred = gaussian_blur(d.encoded_luma, 20, 20, 1.0f);
  struct Case {
    float amount, factor;
  };
  // The factor is 1.2 · amount / 100. The input stays between about 0.22 and 0.39 linear, far
  // enough from 0 and 1 that clipping does not disturb the comparison.
  for (Case c : {Case{100, 1.2f}, Case{150, 1.8f}}) {
    auto out = img;
    apply_sharpen(out, c.amount, 1.0f, 0, tables());
    DetailPlanes s = split_detail_planes(out, tables());
    // Pixel (10, 10), in the middle of the image and well away from the repeated edges.
    const size_t k = 10 * 20 + 10;
    float want = d.encoded_luma[k] + (d.encoded_luma[k] - blurred[k]) * c.factor;
    EXPECT_NEAR(s.encoded_luma[k], want, 3e-4f);
    // Colour differences are left as they were.
    EXPECT_NEAR(s.red_diff[k], d.red_diff[k], 3e-4f);
  }
}

TEST(Sharpen, MaskingLeavesFlatAreasAndSmallRadiiAreRaised) {
  auto flat = noisy(20, 20, 0.3f, 0.004f);
  auto masked = flat;
  // Masking 100 has to treat this faint variation as flat. The unmasked run below uses the same
  // amount and radius and must change the pixels, which shows that the mask is what held them
  // still.
  apply_sharpen(masked, 150, 1.0f, 100, tables());
  EXPECT_LT(max_abs_diff(masked.pixels, flat.pixels), 1e-4f);
  auto unmasked = flat;
  apply_sharpen(unmasked, 150, 1.0f, 0, tables());
  EXPECT_GT(max_abs_diff(unmasked.pixels, flat.pixels), 1e-3f);
  auto tiny = flat, floor_radius = flat;
  apply_sharpen(tiny, 100, 0.01f, 0, tables());
  apply_sharpen(floor_radius, 100, 0.35f, 0, tables());
  // Radius 0.01 is raised to 0.35, so both runs do the same arithmetic and must match exactly, not
  // just closely.
  EXPECT_EQ(tiny.pixels, floor_radius.pixels);
}

// The weights peak at hue 297.5 for purple and 117.5 for green, and are exactly 0 at the outside
// hues tested.
TEST(FringeRemoval, HueWindows) {
  EXPECT_EQ(purple_fringe_weight(250), 0.0f);
  EXPECT_NEAR(purple_fringe_weight(297.5f), 1.0f, 1e-6f);
  EXPECT_EQ(green_fringe_weight(60), 0.0f);
  EXPECT_NEAR(green_fringe_weight(117.5f), 1.0f, 1e-6f);
  EXPECT_EQ(green_fringe_weight(200), 0.0f);
}

TEST(FringeRemoval, GreysAPurpleFringeOnAStrongEdgeOnly) {
  // Encoded purple of hue 300 beside black: a strong luminance edge.
  const float r = 0.6f, g = 0.2f, b = 0.6f;
  auto img = image_of(24, 24, [&](uint32_t i, uint32_t) {
    if (i < 12) return std::array<float, 3>{0, 0, 0};
    return std::array<float, 3>{decoded(r), decoded(g), decoded(b)};
  });
  // Only the purple amount is set. The colour's hue of 300 is close to the top of the purple
  // window.
  apply_fringe_removal(img, 20, 0, tables());
  auto p = pixel(img, 12, 12);
  EXPECT_NEAR(encoded(p[0]), encoded(p[1]), 0.03f);  // nearly grey next to the edge
  // Column 23 is 11 pixels from the nearest coloured pixel at the edge, beyond the reach of the
  // edge measure.
  auto q = pixel(img, 23, 12);
  EXPECT_NEAR(q[0], decoded(r), 2e-4f);  // untouched away from it
  EXPECT_NEAR(q[1], decoded(g), 2e-4f);
  // A hue outside both windows is never changed, even on the edge.
  auto orange = image_of(24, 24, [&](uint32_t i, uint32_t) {
    if (i < 12) return std::array<float, 3>{0, 0, 0};
    // The hue here is 60 · 0.3 / 0.7, about 26 degrees. Both amounts are on in the call below, so
    // neither window may catch it.
    return std::array<float, 3>{decoded(0.8f), decoded(0.4f), decoded(0.1f)};
  });
  auto o2 = orange;
  apply_fringe_removal(orange, 20, 20, tables());
  EXPECT_LT(max_abs_diff(orange.pixels, o2.pixels), 2e-4f);
}

}  // namespace
}  // namespace photo_app::develop
