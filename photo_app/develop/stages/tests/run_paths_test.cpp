// The bulk look-ups and per-run loops must give exactly what the per-sample
// formulas give, whatever the image width and wherever a run ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/stages/color.h"
#include "photo_app/develop/stages/detail_planes.h"
#include "photo_app/develop/stages/sharpen.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"
#include "photo_app/develop/stages/tone_curve.h"
#include "photo_app/develop/stages/tone_math.h"
#include "photo_app/develop/transfer_rows.h"

namespace photo_app::develop {
namespace {

using namespace testing;

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The look-up as a chain of tests: clamp to 0..1 first, NaN reads entry 0.
float reference_lookup(const std::array<float, kTransferSize>& t, float v) {
  if (!(v > 0.0f)) return t[0];
  if (v > 1.0f) v = 1.0f;
  float u = v * 4096.0f;
  int i = int(u);
  if (i > 4095) i = 4095;
  return t[i] + (t[i + 1] - t[i]) * (u - float(i));
}

// Edge values, then a sweep over −0.1 .. 1.3 that is no multiple of any run.
std::vector<float> samples() {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> v = {0.0f, -0.0f, 1.0f, 1.0f / 4096, 4095.0f / 4096, 4095.5f / 4096, 0.99999994f, 1.0000001f,
                          1e-42f, -1e-42f, 1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
  for (int k = 0; k < 20011; ++k) v.push_back(-0.1f + 1.4f * float(k) / 20011.0f);
  return v;
}

TEST(TransferRuns, EqualThePerSampleFunctions) {
  const TransferTables& t = tables();
  const std::vector<float> in = samples();
  std::vector<float> looked(in.size()), enc(in.size()), dec(in.size());
  lookup_transfer_run(t.encode, in.data(), looked.data(), in.size());
  encode_extended_run(t, in.data(), enc.data(), in.size());
  decode_extended_run(t, in.data(), dec.data(), in.size());
  for (size_t k = 0; k < in.size(); ++k) {
    ASSERT_TRUE(same_bits(lookup_transfer(t.encode, in[k]), reference_lookup(t.encode, in[k]))) << in[k];
    ASSERT_TRUE(same_bits(looked[k], lookup_transfer(t.encode, in[k]))) << k << " " << in[k];
    ASSERT_TRUE(same_bits(enc[k], encode_extended(t, in[k]))) << k << " " << in[k];
    ASSERT_TRUE(same_bits(dec[k], decode_extended(t, in[k]))) << k << " " << in[k];
  }
}

TEST(GaussianBlur, ReportsExactlyWhenItOnlyCopies) {
  const uint32_t w = 21, h = 17;
  Plane impulse(size_t(w) * h, 0.0f);
  impulse[size_t(h / 2) * w + w / 2] = 1.0f;
  for (float sigma : {0.0f, 0.29f, 0.3f, 0.35f, 0.43f, 0.5f, 0.6f, 0.8f, 1.0f, 3.0f,
                      std::numeric_limits<float>::quiet_NaN()}) {
    const bool unchanged = gaussian_blur(impulse, w, h, sigma) == impulse;
    EXPECT_EQ(gaussian_blur_copies(sigma), unchanged) << sigma;
  }
  EXPECT_TRUE(gaussian_blur_copies(0.35f));
  EXPECT_FALSE(gaussian_blur_copies(1.0f));
}

// A wide image with varied colours, some channels above 1 and below 0.
imaging::FloatImage varied(uint32_t w, uint32_t h) {
  return image_of(w, h, [](uint32_t i, uint32_t j) {
    const uint32_t k = (i * 7919u + j * 104729u) % 1013u;
    const float a = float(k) / 1013.0f;
    return std::array<float, 3>{a * 1.3f - 0.02f, std::fmod(a * 3.7f, 1.1f), std::fmod(a * 5.3f, 0.9f) + 0.05f};
  });
}

// The log luminance of a row, eight pixels at a time and a tail, is the
// per-pixel formula with the C library's log2, for every row length and with
// samples below 0, above 1, infinite and NaN.
TEST(RunLoops, LogLuminanceRowIsThePerPixelFormula) {
  const std::vector<float> v = samples();
  for (size_t n : {size_t(1), size_t(7), size_t(8), size_t(9), size_t(255), v.size() / 3}) {
    std::vector<float> out(n);
    log_luminance_row(v.data(), out.data(), n);
    std::vector<float> lum(n);
    luminance_run(v.data(), n, lum.data());
    for (size_t i = 0; i < n; ++i) {
      const float y = luminance(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
      ASSERT_TRUE(same_bits(lum[i], y)) << n << " " << i;
      ASSERT_TRUE(same_bits(out[i], std::log2(y + 1e-4f)) || (std::isnan(out[i]) && std::isnan(y))) << n << " " << i;
    }
  }
}

// A per-pixel stage applied to a whole image equals it applied to each pixel
// on its own: the runs change nothing.
void expect_per_pixel(const std::function<void(imaging::FloatImage&)>& stage) {
  const uint32_t w = 600, h = 3;  // runs of 256, 256 and 88 pixels
  imaging::FloatImage whole = varied(w, h);
  const imaging::FloatImage original = whole;
  stage(whole);
  for (uint32_t j = 0; j < h; ++j)
    for (uint32_t i = 0; i < w; ++i) {
      const auto c = pixel(original, i, j);
      imaging::FloatImage one = uniform_image(1, 1, c);
      stage(one);
      for (int k = 0; k < 3; ++k) ASSERT_TRUE(same_bits(whole.row(j)[3 * i + k], one.pixels[k])) << i << " " << j;
    }
}

TEST(RunLoops, ColourStageIsPerPixel) {
  ColorParams saturation;
  saturation.vibrance = 20;
  saturation.saturation = 8;
  ColorParams every = saturation;
  every.hsl_hue[1] = 15;
  every.hsl_luminance[4] = -20;
  every.shadows = {220, 30, 10};
  every.shadow_tint = 12;
  for (const ColorParams* p : {&saturation, &every})
    expect_per_pixel([&](imaging::FloatImage& img) { apply_color(img, *p, tables()); });
}

TEST(RunLoops, ToneStageIsPerPixel) {
  ToneCurveParams p;
  p.contrast = 25;
  p.rgb = {{0, 0}, {0.3f, 0.25f}, {1, 1}};
  const ToneLut master = build_master_table(p);
  ChannelTables channels;
  const CurvePoint red[] = {{0, 0.05f}, {0.5f, 0.6f}, {1, 1}};
  channels[0] = build_channel_table(red);
  expect_per_pixel([&](imaging::FloatImage& img) { apply_tone_curve(img, master, ChannelTables{}, tables()); });
  expect_per_pixel([&](imaging::FloatImage& img) { apply_tone_curve(img, master, channels, tables()); });
}

// With a radius whose blur only copies, sharpening leaves the split planes as
// they are: the result is the round trip through them.
TEST(RunLoops, SharpenWithACopyingBlurIsThePlaneRoundTrip) {
  imaging::FloatImage img = varied(300, 5);
  imaging::FloatImage expected = img;
  const DetailPlanes d = split_detail_planes(expected, tables());
  merge_detail_planes(d, expected, tables());
  apply_sharpen(img, 40, 0.3f, 0, tables());
  for (size_t k = 0; k < img.pixels.size(); ++k) ASSERT_TRUE(same_bits(img.pixels[k], expected.pixels[k])) << k;
}

}  // namespace
}  // namespace photo_app::develop
