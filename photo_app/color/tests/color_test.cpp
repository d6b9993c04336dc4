/*
 * Checks the colour spaces, the built-in printing model, the Lab formulas, black point scaling and
 * whole transforms against values worked out by hand or by separate maths. The helpers in the
 * middle rebuild the path from RGB through XYZ to sRGB in double precision, giving expected
 * results that do not come from the engine. The process-wide spaces and their stored black levels
 * are shared by the tests, so a test may find them already built. The built-in space test expects
 * a machine with no system CMYK profile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "photo_app/color/color_space.h"
#include "photo_app/color/transforms.h"

namespace photo_app::color {
namespace {

TEST(ColorSpaces, BuiltInSpaces) {
  EXPECT_EQ(srgb()->name(), "sRGB");
  EXPECT_EQ(display_p3()->name(), "Display P3");
  EXPECT_EQ(lab_d50()->name(), "Lab D50");
  EXPECT_EQ(generic_cmyk()->name(), "Generic CMYK");
  EXPECT_TRUE(srgb()->icc());
  EXPECT_TRUE(display_p3()->icc());
  EXPECT_FALSE(lab_d50()->icc());
  EXPECT_FALSE(generic_cmyk()->icc());
  EXPECT_EQ(generic_cmyk()->model(), ColorModel::Cmyk);
  EXPECT_NE(srgb()->id(), display_p3()->id());
  // Without the system file there is no system CMYK space.
  EXPECT_FALSE(system_generic_cmyk());
}

// Each thread writes its own slot, and the ids are read after the joins, so the test needs no
// lock. Equal ids mean one shared object, since each construction takes a new id.
TEST(ColorSpaces, SameSpaceFromEveryThread) {
  uint64_t ids[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { ids[i] = srgb()->id(); });
  for (auto& t : threads) t.join();
  for (uint64_t id : ids) EXPECT_EQ(id, ids[0]);
}

TEST(ColorSpaces, FromIcc) {
  auto icc = *display_p3()->icc();
  auto space = from_icc(icc);
  ASSERT_TRUE(space);
  EXPECT_EQ((*space)->name(), "Display P3");
  EXPECT_EQ((*space)->model(), ColorModel::Rgb);
  EXPECT_EQ(*(*space)->icc(), icc);
  std::vector<uint8_t> junk(200, 7);
  EXPECT_FALSE(from_icc(junk));
  EXPECT_FALSE(profile_from_file("/nonexistent/profile.icc"));
}

TEST(ColorCmykModel, ForwardModel) {
  Xyz white = cmyk_to_xyz({0, 0, 0, 0});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(white[c], kD50White[c], 1e-5f);
  Xyz black = cmyk_to_xyz({0, 0, 0, 1});
  // Full black puts all the weight on one primary, so the 1.8 powers and the paper cancel and Y is
  // 0.988 * 0.0121 + 0.012, about 0.024.
  EXPECT_NEAR(black[1], 0.988f * 0.0121049f + 0.012f, 1e-4f);
  Xyz all = cmyk_to_xyz({1, 1, 1, 1});
  // Overprinted inks multiply, so four together are darker than black alone.
  EXPECT_LT(all[1], black[1]);
}

TEST(ColorCmykModel, LookupTable) {
  const CmykModel& m = cmyk_model();
  ASSERT_EQ(m.lut.size(), 4913u);
  // Node 16 is L* 16 * 6.25 = 100 and node 8 is 8 * 16 - 128 = 0; white should need almost no ink.
  const auto& paper = m.lut[size_t((16 * 17 + 8) * 17 + 8)];  // L 100, a 0, b 0
  EXPECT_LT(paper[0] + paper[1] + paper[2] + paper[3], 0.1f);
  for (const auto& e : m.lut) EXPECT_LE(e[0] + e[1] + e[2] + e[3], 3.2f + 1e-5f);
  // A mid grey round trip lands near its Lab target.
  Xyz grey = lab_to_xyz({50, 0, 0});
  // This target sits on node (8, 8, 8), so up to rounding the error is the solver's and not the
  // interpolation's.
  auto inks = xyz_to_cmyk(grey);
  Xyz back = xyz_to_lab(cmyk_to_xyz(inks));
  EXPECT_NEAR(back[0], 50.0f, 1.5f);
  EXPECT_NEAR(back[1], 0.0f, 2.0f);
  EXPECT_NEAR(back[2], 0.0f, 2.0f);
}

TEST(ColorLab, RoundTrip) {
  // L* 0 and 5 lie below 8 and take the straight branch for Y, 50 and 100 the cube.
  for (Xyz lab : {Xyz{0, 0, 0}, Xyz{5, 10, -10}, Xyz{50, 20, 30}, Xyz{100, 0, 0}}) {
    Xyz back = xyz_to_lab(lab_to_xyz(lab));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], lab[c], 1e-3f);
  }
  Xyz w = lab_to_xyz({100, 0, 0});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(w[c], kD50White[c], 1e-5f);
}

TEST(ColorBlackPoint, Levels) {
  EXPECT_EQ(*black_level(*lab_d50()), 0.0f);
  EXPECT_NEAR(*black_level(*srgb()), 0.0f, 1e-6f);
  float cmyk = *black_level(*generic_cmyk());
  EXPECT_GT(cmyk, 0.001f);
  EXPECT_LT(cmyk, 0.03f);
  EXPECT_EQ(*black_level(*generic_cmyk()), cmyk);  // kept
  auto same = black_point_scaling(*srgb(), *srgb());
  ASSERT_TRUE(same);
  EXPECT_TRUE(same->is_identity());
}

TEST(ColorBlackPoint, Scaling) {
  // Source black level 0 (Lab), destination 0.0039: scale 0.9961, offset 0.0039 W.
  auto cmyk = black_point_scaling(*lab_d50(), *generic_cmyk());
  ASSERT_TRUE(cmyk);
  float b = *black_level(*generic_cmyk());
  for (int c = 0; c < 3; ++c) {
    // With source level 0 the scale is (b - 1) / (0 - 1) = 1 - b, and the offset is b times the
    // white.
    EXPECT_NEAR(cmyk->scale[c], 1.0f - b, 1e-6f);
    EXPECT_NEAR(cmyk->offset[c], b * kD50White[c], 1e-6f);
    // W maps to W.
    EXPECT_NEAR(kD50White[c] * cmyk->scale[c] + cmyk->offset[c], kD50White[c], 1e-6f);
  }
}

TEST(ColorTransforms, ProfileToSrgb) {
  auto t = make_transform(display_p3(), srgb());
  ASSERT_TRUE(t);
  const float white[3] = {1, 1, 1}, red[3] = {1, 0, 0};
  float out[3];
  ASSERT_TRUE(t->apply(white, out, 1));
  for (float v : out) EXPECT_NEAR(v, 1.0f, 2e-3f);
  ASSERT_TRUE(t->apply(red, out, 1));
  // Float output is not clipped here, so a colour outside sRGB shows as values above 1 and below
  // 0.
  EXPECT_GT(out[0], 1.0f);  // P3 red lies outside sRGB
  EXPECT_LT(out[1], 0.0f);

  auto cmyk = make_transform(generic_cmyk(), srgb());
  ASSERT_TRUE(cmyk);
  // 300 pixels run as 256 and then 44; no ink must come out white across the join.
  std::vector<float> inks(300 * 4, 0.0f), rgb(300 * 3);
  ASSERT_TRUE(cmyk->apply(inks.data(), rgb.data(), 300));  // more than one chunk
  for (float v : rgb) EXPECT_NEAR(v, 1.0f, 0.02f);
}

// Linear RGB to XYZ for CIE xy primaries, white at Y = 1.
std::array<std::array<double, 3>, 3> rgb_to_xyz(const RgbPrimaries& p) {
  const std::array<double, 2> xy[3] = {p.red, p.green, p.blue};
  double m[3][3];
  for (int c = 0; c < 3; ++c)
    m[0][c] = xy[c][0] / xy[c][1], m[1][c] = 1.0, m[2][c] = (1.0 - xy[c][0] - xy[c][1]) / xy[c][1];
  const double w[3] = {p.white[0] / p.white[1], 1.0, (1.0 - p.white[0] - p.white[1]) / p.white[1]};
  auto det3 = [](double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  // The primaries' weights that sum to the white (Cramer's rule).
  double s[3];
  // Each primary has Y = 1 so far; the weights scale the columns so that R = G = B = 1 gives the
  // white.
  for (int c = 0; c < 3; ++c) {
    double a[3][3];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) a[r][k] = k == c ? w[r] : m[r][k];
    s[c] = det3(a) / det3(m);
  }
  std::array<std::array<double, 3>, 3> out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r][c] = m[r][c] * s[c];
  return out;
}

// Elimination without row swaps, so a zero on the diagonal would divide by zero. Both arguments
// are copies that the steps overwrite.
std::array<double, 3> solve3(std::array<std::array<double, 3>, 3> m, std::array<double, 3> v) {
  for (int i = 0; i < 3; ++i)
    for (int r = i + 1; r < 3; ++r) {
      double f = m[r][i] / m[i][i];
      for (int c = 0; c < 3; ++c) m[r][c] -= f * m[i][c];
      v[r] -= f * v[i];
    }
  std::array<double, 3> x{};
  // Back substitution runs from the last row, whose equation has one unknown left.
  for (int i = 2; i >= 0; --i) {
    double sum = v[i];
    for (int c = i + 1; c < 3; ++c) sum -= m[i][c] * x[c];
    x[i] = sum / m[i][i];
  }
  return x;
}

// The straight part also takes negative values, so pow gets no negative base.
double srgb_encode(double l) { return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055; }

TEST(ColorRgbProfiles, PrimariesAndCurveConvertToSrgb) {
  // Both spaces have the D65 white, so their XYZ meet without adaptation.
  const RgbPrimaries bt2020 = {{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, {0.3127, 0.3290}};
  const RgbPrimaries p3 = {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.3127, 0.3290}};
  struct Case {
    const char* what;
    RgbPrimaries primaries;
    TransferCurve curve;
    double (*decode)(double);
  };
  // Each case gives the same curve twice: as engine parameters and as a plain function. For gamma
  // 2.2, a = 1 and the zeros leave V^2.2 throughout.
  const Case cases[] = {
      {"sRGB", kSrgbPrimaries, kSrgbCurve,
       [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }},
      {"BT.2020, gamma 2.2", bt2020, {2.2, 1, 0, 0, 0}, [](double v) { return std::pow(v, 2.2); }},
      {"P3, linear", p3, {1, 1, 0, 0, 0}, [](double v) { return v; }},
      {"BT.709 curve", kSrgbPrimaries, {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081},
       [](double v) { return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1 / 0.45); }},
  };
  const std::array<double, 3> colours[] = {{0.5, 0.5, 0.5}, {0.6, 0.45, 0.3}, {0.05, 0.2, 0.1}};
  const auto to_srgb = rgb_to_xyz(kSrgbPrimaries);
  for (const Case& c : cases) {
    auto icc = rgb_profile_icc(c.primaries, c.curve, c.what);
    ASSERT_TRUE(icc) << c.what;
    auto space = from_icc(*icc);
    ASSERT_TRUE(space) << c.what;
    EXPECT_EQ((*space)->name(), c.what);
    EXPECT_TRUE(profile_data_is_rgb(**space)) << c.what;
    auto t = make_transform(*space, srgb());
    ASSERT_TRUE(t) << c.what;
    const auto to_xyz = rgb_to_xyz(c.primaries);
    for (const auto& v : colours) {
      std::array<double, 3> xyz{};
      // The expected value is decoded, taken to XYZ, solved for linear sRGB and encoded again.
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) xyz[r] += to_xyz[r][k] * c.decode(v[k]);
      const auto linear = solve3(to_srgb, xyz);
      const float in[3] = {float(v[0]), float(v[1]), float(v[2])};
      float out[3];
      ASSERT_TRUE(t->apply(in, out, 1)) << c.what;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], srgb_encode(linear[k]), 2e-3) << c.what << " channel " << k;
    }
  }
}

TEST(ColorRgbProfiles, RefusesPrimariesThatSpanNoSpace) {
  const TransferCurve linear{1, 1, 0, 0, 0};
  const RgbPrimaries flat_blue = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.0}, {0.3127, 0.3290}};
  const RgbPrimaries one_point = {{0.3, 0.3}, {0.3, 0.3}, {0.3, 0.3}, {0.3127, 0.3290}};
  const RgbPrimaries outside = {{0.9, 0.3}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}};
  // The first set has y = 0 and this one x + y = 1.2, which the range check refuses. The middle
  // one passes that check, but three equal primaries give a matrix with no inverse and the engine
  // refuses it.
  EXPECT_FALSE(rgb_profile_icc(flat_blue, linear, "flat"));
  EXPECT_FALSE(rgb_profile_icc(one_point, linear, "point"));
  EXPECT_FALSE(rgb_profile_icc(outside, linear, "outside"));
}

}  // namespace
}  // namespace photo_app::color
