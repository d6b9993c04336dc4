/*
 * Checks the Gaussian blur, made of three box blurs per axis, and the routines that sample and
 * shrink images. Expected values are worked out by hand or by a slower, plainer calculation: a
 * direct sum for the box blur, and whole-plane row passes with transpositions for the full blur.
 * Those passes call box_blur_rows and transpose_plane, which have tests of their own, so when
 * several tests fail together, start with these two. The blur is compared with its reference bit
 * by bit, so the order of its float operations is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/resample.h"

namespace photo_app::develop {
namespace {

// Red is x + 10y, which names each pixel for widths up to 10, while green and blue hold the column
// and the row. A linear filter away from the edges returns the coordinates it sampled.
imaging::FloatImage ramp_image(uint32_t w, uint32_t h) {
  imaging::FloatImage img(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      float* p = img.row(y) + 3 * x;
      p[0] = float(x + 10 * y);
      p[1] = float(x);
      p[2] = float(y);
    }
  return img;
}

// A box of radius r has the variance r(r + 1) / 3. For sigma 2 the radii 1, 1, 2 give 2/3 + 2/3 +
// 2 = 3.33, near the 4 aimed at. Three radii of 0 leave the plane as it is.
TEST(GaussianBoxRadii, MatchWorkedValues) {
  struct Case {
    float sigma;
    uint32_t r0, r1, r2;
  } cases[] = {{1.0f, 0, 0, 1}, {2.0f, 1, 1, 2}, {0.3f, 0, 0, 0}};
  for (const auto& c : cases) {
    BoxRadii r = gaussian_box_radii(c.sigma);
    EXPECT_EQ(r.r[0], c.r0) << c.sigma;
    EXPECT_EQ(r.r[1], c.r1) << c.sigma;
    EXPECT_EQ(r.r[2], c.r2) << c.sigma;
  }
}

TEST(GaussianBlur, SmallSigmaAndEmptyPlanesCopy) {
  Plane p = {0, 1, 0, 0, 5, 0};
  EXPECT_EQ(gaussian_blur(p, 3, 2, 0.29f), p);
  EXPECT_NE(gaussian_blur(p, 3, 2, 0.6f), p);
  EXPECT_TRUE(gaussian_blur(Plane{}, 0, 0, 3.0f).empty());
}

TEST(GaussianBlur, KeepsConstantsAndMassAndSpreadsAnImpulse) {
  const uint32_t w = 41, h = 31;
  Plane flat(size_t(w) * h, 0.25f);
  for (float v : gaussian_blur(flat, w, h, 4.0f)) EXPECT_NEAR(v, 0.25f, 1e-6);

  Plane impulse(size_t(w) * h, 0.0f);
  // The impulse at (20, 15) spreads by 1 + 1 + 2 = 4 samples each way and stays clear of the
  // edges, where repeated samples would change the sum and the symmetry.
  impulse[15 * w + 20] = 1.0f;
  Plane b = gaussian_blur(impulse, w, h, 2.0f);
  EXPECT_NEAR(std::accumulate(b.begin(), b.end(), 0.0), 1.0, 1e-5);
  // Symmetric about the impulse and peaked there.
  EXPECT_FLOAT_EQ(b[15 * w + 18], b[15 * w + 22]);
  EXPECT_FLOAT_EQ(b[13 * w + 20], b[17 * w + 20]);
  EXPECT_GT(b[15 * w + 20], b[15 * w + 21]);
  // Variance of three boxes of radii 1, 1, 2 per axis: 2·(2/3) + 2 = 3.33.
  double var = 0;
  // Sums each column first, which leaves the spread along x. The total is 1 and the centre 20, so
  // no division or mean is needed.
  for (uint32_t x = 0; x < w; ++x) {
    double col = 0;
    for (uint32_t y = 0; y < h; ++y) col += b[y * w + x];
    var += col * (double(x) - 20) * (double(x) - 20);
  }
  EXPECT_NEAR(var, 2.0 * 2.0 / 3.0 + 2.0, 1e-4);
}

// The blur as three row passes, a transposition, three row passes and a
// transposition back, each pass over the whole plane.
Plane blur_by_transposing(const Plane& p, uint32_t w, uint32_t h, float sigma) {
  BoxRadii radii = gaussian_box_radii(sigma);
  Plane a = p, b(p.size());
  for (uint32_t r : radii.r) {
    // The radius is capped at the row length. After the swap the newest result is in a, and b is
    // overwritten by the next pass.
    box_blur_rows(a, b, w, std::min(r, w));
    std::swap(a, b);
  }
  // The columns are now rows of length h, so the passes below take h as the width and as the cap.
  Plane t = transpose_plane(a, w, h);
  b.assign(t.size(), 0.0f);
  for (uint32_t r : radii.r) {
    box_blur_rows(t, b, h, std::min(r, h));
    std::swap(t, b);
  }
  return transpose_plane(t, h, w);
}

// The same bits in every sample, a NaN matching a NaN of either sign.
bool same_bits(const Plane& a, const Plane& b) {
  // A NaN in b alone is caught by the memcmp, since its bits differ from those of any number. The
  // memcmp also tells 0 from -0.
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::isnan(a[k]) ? !std::isnan(b[k]) : std::memcmp(&a[k], &b[k], sizeof(float)) != 0) return false;
  return true;
}

TEST(GaussianBlur, EqualsRowPassesOnTheTransposedPlane) {
  // Odd sizes, single rows and columns, widths just past a block of columns,
  // radii beyond the plane, and NaN, infinite and negative samples.
  struct Case {
    uint32_t w, h;
  } sizes[] = {{77, 45}, {1, 50}, {50, 1}, {33, 7}, {65, 130}, {31, 3}, {97, 64}};
  for (const Case& c : sizes) {
    Plane p(size_t(c.w) * c.h);
    // Scattered values from -20 / 81 to 80 / 81, without a pattern that could hide a misplaced
    // sample.
    for (size_t k = 0; k < p.size(); ++k) p[k] = float(int((k * 7919) % 101) - 20) / 81.0f;
    if (p.size() > 40) p[p.size() / 2] = NAN, p[7] = INFINITY, p[p.size() - 3] = -1e6f;
    for (float sigma : {0.3f, 0.8f, 1.0f, 2.5f, 9.0f, 60.0f}) {
      const Plane want = blur_by_transposing(p, c.w, c.h, sigma);
      EXPECT_TRUE(same_bits(gaussian_blur(p, c.w, c.h, sigma), want)) << c.w << "x" << c.h << " sigma " << sigma;
      PlanePool pool;
      // The plane is five samples too long and full of 123, so a blur that trusted the size or the
      // contents of a pooled plane would give a different result.
      pool.give(Plane(p.size() + 5, 123.0f));  // reused, with stale values
      EXPECT_TRUE(same_bits(gaussian_blur(p, c.w, c.h, sigma, &pool), want)) << c.w << "x" << c.h << " pooled";
      // The plane made row by row as the blur asks for it.
      const Plane made = gaussian_blur_of_rows(c.w, c.h, sigma, [&](size_t y, float* row) {
        std::copy(p.begin() + y * c.w, p.begin() + (y + 1) * c.w, row);
      });
      EXPECT_TRUE(same_bits(made, want)) << c.w << "x" << c.h << " made by rows";
    }
  }
}

TEST(BoxBlurRows, RepeatsEdgesAndCopiesAtRadiusZero) {
  Plane src = {1, 2, 3, 10, 20, 30};
  Plane dst(6);
  // Two rows of three: the end of the first repeats its own 3 and must not read the 10 that
  // follows in memory.
  box_blur_rows(src, dst, 3, 1);
  EXPECT_FLOAT_EQ(dst[0], (1 + 1 + 2) / 3.0f);
  EXPECT_FLOAT_EQ(dst[1], 2.0f);
  EXPECT_FLOAT_EQ(dst[2], (2 + 3 + 3) / 3.0f);
  EXPECT_FLOAT_EQ(dst[5], (20 + 30 + 30) / 3.0f);
  box_blur_rows(src, dst, 3, 0);
  EXPECT_EQ(dst, src);
}

TEST(BoxBlurRows, MatchesTheDirectSumForEveryRadius) {
  const uint32_t n = 23;
  Plane src(n * 2);
  for (size_t k = 0; k < src.size(); ++k) src[k] = float((k * 37) % 11);
  Plane dst(src.size());
  // Radius 11 gives a window of 23, exactly the row; from 12 on it is wider than the row, and at
  // 22 and 23 every window reaches past at least one end.
  for (uint32_t r : {1u, 2u, 5u, 11u, 12u, 22u, 23u}) {
    box_blur_rows(src, dst, n, r);
    for (uint32_t y = 0; y < 2; ++y)
      for (int64_t k = 0; k < n; ++k) {
        double sum = 0;
        for (int64_t j = k - r; j <= k + int64_t(r); ++j) sum += src[y * n + std::clamp<int64_t>(j, 0, n - 1)];
        ASSERT_NEAR(dst[y * n + k], sum / (2 * r + 1), 1e-5) << r << " " << k;
      }
  }
}

TEST(TransposePlane, SwapsRowsAndColumns) {
  Plane p(5 * 70);
  std::iota(p.begin(), p.end(), 0.0f);
  Plane t = transpose_plane(p, 70, 5);
  for (uint32_t i = 0; i < 70; ++i)
    for (uint32_t j = 0; j < 5; ++j) EXPECT_EQ(t[i * 5 + j], p[j * 70 + i]);
  EXPECT_EQ(transpose_plane(t, 5, 70), p);
}

TEST(GaussianBlurImage, BlursEachChannelLikeItsPlane) {
  imaging::FloatImage img = ramp_image(9, 7);
  // A spike in red alone, so that mixing up channels would show.
  img.row(3)[3 * 4] = 50.0f;
  imaging::FloatImage b = gaussian_blur(img, 1.5f);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(extract_channel(b, c), gaussian_blur(extract_channel(img, c), 9, 7, 1.5f));
}

TEST(SampleBilinear, HitsPixelCentresClampsEdgesAndInterpolates) {
  imaging::FloatImage img = ramp_image(4, 3);
  EXPECT_EQ(sample_float_bilinear(img, 0.5, 0.5), (Rgb{0, 0, 0}));
  EXPECT_EQ(sample_float_bilinear(img, -10, -10), (Rgb{0, 0, 0}));
  // Far outside, the last pixel (3, 2) is read: 3 + 10 × 2 = 23.
  EXPECT_EQ(sample_float_bilinear(img, 100, 100), (Rgb{23, 3, 2}));
  // Centres lie at half coordinates, so 1.75 and 2.0 are column 1.25 and row 1.5.
  Rgb mid = sample_float_bilinear(img, 1.75, 2.0);
  EXPECT_FLOAT_EQ(mid[1], 1.25f);
  EXPECT_FLOAT_EQ(mid[2], 1.5f);
  EXPECT_TRUE(std::isnan(sample_float_bilinear(img, NAN, 1.0)[0]));
}

TEST(SampleBicubic, KeepsConstantsAndCutsOnlyUndershoot) {
  imaging::FloatImage flat(5, 5);
  std::fill(flat.pixels.begin(), flat.pixels.end(), 0.4f);
  for (double x : {0.0, 1.3, 2.5, 4.9})
    for (float v : sample_float_bicubic(flat, x, 2.2)) EXPECT_NEAR(v, 0.4f, 1e-6);

  // Hard edge 0 | 1 along x: Catmull-Rom rings on both sides.
  imaging::FloatImage edge(8, 1, imaging::FloatImage::kZeroed);
  for (uint32_t x = 4; x < 8; ++x) edge.row(0)[3 * x] = 1.0f;
  // The four samples are 0, 0, 0, 1, and the last has the weight (0.75³ - 0.75²) / 2 = -0.07, so
  // the sum falls below 0 and is cut. On the bright side the same weight falls on the 0, which
  // leaves 1.07, and that is kept.
  float below = sample_float_bicubic(edge, 3.25, 0.5)[0];  // t = 0.75 on the dark side
  float above = sample_float_bicubic(edge, 4.75, 0.5)[0];  // t = 0.25 on the bright side
  EXPECT_EQ(below, 0.0f);
  EXPECT_GT(above, 1.0f);
  EXPECT_FLOAT_EQ(sample_float_bicubic(edge, 2.5, 0.5)[0], 0.0f);
}

TEST(DownscaleBy, AveragesBlocksAndKeepsPartialEdgeBlocks) {
  imaging::FloatImage img = ramp_image(5, 5);
  imaging::FloatImage d = downscale_by(img, 2);
  ASSERT_EQ(d.width, 3u);
  ASSERT_EQ(d.height, 3u);
  EXPECT_FLOAT_EQ(d.row(0)[0], (0 + 1 + 10 + 11) / 4.0f);
  // Five pixels by 2 leave a last block of one pixel, which is kept as it is.
  EXPECT_FLOAT_EQ(d.row(2)[3 * 2], img.row(4)[3 * 4]);
  // The block covers column 4 alone, in two rows. Dividing by the full four samples instead of two
  // would give 2.
  EXPECT_FLOAT_EQ(d.row(0)[3 * 2 + 1], 4.0f);
  imaging::FloatImage same = downscale_by(img, 1);
  EXPECT_EQ(same.pixels, img.pixels);
  // A factor of 0 acts like 1 and gives a copy.
  EXPECT_EQ(downscale_by(img, 0).pixels, img.pixels);
}

}  // namespace
}  // namespace photo_app::develop
