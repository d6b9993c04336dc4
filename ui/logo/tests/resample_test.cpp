#include "ui/logo/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace ui::logo {
namespace {

float sum_of(std::span<const AxisTaps::Tap> taps) {
  float sum = 0;
  for (const auto& t : taps) sum += t.weight;
  return sum;
}

TEST(Lanczos, KernelValues) {
  struct Case {
    float u, expected;
  } cases[] = {{0, 1}, {1, 0}, {-2, 0}, {3, 0}, {-3.5f, 0}, {0.5f, 0.6079271f}, {-0.5f, 0.6079271f}, {1.5f, -0.1350949f},
               {2.5f, 0.0243171f}};
  for (const auto& c : cases) EXPECT_NEAR(lanczos3(c.u), c.expected, 1e-6) << c.u;
}

TEST(Lanczos, TapsOfTheSameSizeCopyEachPixel) {
  const AxisTaps taps = axis_taps(1024, 1.0, 0.0, 1024);
  ASSERT_EQ(taps.outputs(), 1024u);
  // Every other tap sits on a zero of the kernel.
  for (std::uint32_t i : {0u, 1u, 511u, 1023u})
    for (const auto& tap : taps.of(i)) EXPECT_NEAR(tap.weight, tap.index == i ? 1.0f : 0.0f, 1e-6) << i;
}

TEST(Lanczos, ShrinkingWidensTheKernelAndKeepsTheWeightInside) {
  struct Case {
    std::uint32_t outputs;
    std::uint32_t output;
    std::size_t taps;   // kernel of 6k + 1 positions, less those outside
    float sum;          // 1 inside the source, less where it falls outside
    std::uint32_t first_index;
  } cases[] = {
      {512, 256, 12, 1.0f, 507},  // k = 2: indices from 507 to 518
      {64, 32, 96, 1.0f, 472},    // k = 16
      {64, 0, 56, 1.0f, 0},       // the edge: taps outside dropped, weights renormalised by the whole sum
  };
  for (const auto& c : cases) {
    const double scale = c.outputs / 1024.0;
    const AxisTaps taps = axis_taps(c.outputs, scale, 0.0, 1024);
    const auto of = taps.of(c.output);
    ASSERT_FALSE(of.empty());
    EXPECT_EQ(of.front().index, c.first_index) << c.outputs << "/" << c.output;
    EXPECT_EQ(of.size(), c.taps) << c.outputs << "/" << c.output;
    if (c.output != 0) {
      EXPECT_NEAR(sum_of(of), c.sum, 1e-5);
    }
  }
  // At the edge the weights are divided by the sum of the whole kernel, so
  // the part outside the source acts as transparent.
  const AxisTaps edge = axis_taps(64, 64 / 1024.0, 0.0, 1024);
  EXPECT_LT(sum_of(edge.of(0)), 0.99f);
}

TEST(Lanczos, AnOutputOutsideTheSourceHasNoTaps) {
  // Outputs 0 and 10 map to source centres -195 and -95: every tap lies
  // outside, so they stay transparent; output 19 reaches into the source.
  const AxisTaps taps = axis_taps(20, 0.1, 20.0, 100);
  EXPECT_TRUE(taps.of(0).empty());
  EXPECT_TRUE(taps.of(10).empty());
  EXPECT_FALSE(taps.of(19).empty());
}

TEST(Resample, RowsThenColumns) {
  // A flat 64 x 8 source shrunk to 16 across and kept down stays flat away
  // from its ends, and fades at them where the kernel reaches outside.
  std::vector<float> flat(64 * 8 * 4, 100.0f);
  const AxisTaps x = axis_taps(16, 0.25, 0.0, 64), y = axis_taps(8, 1.0, 0.0, 8);
  const std::vector<float> out = resample(flat, 64, 8, x, y);
  ASSERT_EQ(out.size(), 16u * 8u * 4u);
  for (std::size_t row = 0; row < 8; ++row) {
    for (std::size_t col = 3; col <= 12; ++col)
      for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(out[(row * 16 + col) * 4 + c], 100.0f, 1e-3) << row << "," << col;
    EXPECT_LT(out[(row * 16) * 4 + 3], 99.0f);
  }
}

TEST(Sharpen, AmountBySize) {
  struct Case {
    std::uint32_t d;
    float amount;
  } cases[] = {{1, 0.6f}, {16, 0.6f}, {20, 0.6f}, {21, 0.4f}, {32, 0.4f}, {33, 0}, {1024, 0}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(sharpen_amount(c.d), c.amount) << c.d;
}

TEST(Sharpen, UnsharpMaskWithRepeatedEdges) {
  // A single bright pixel in the middle of 3 x 3: its blur is a quarter of
  // it, its neighbours an eighth or a sixteenth; corners repeat the edge.
  std::vector<float> px(3 * 3 * 4, 0.0f);
  for (int c = 0; c < 4; ++c) px[(1 * 3 + 1) * 4 + c] = 100;
  sharpen(px, 3, 0.6f);
  EXPECT_FLOAT_EQ(px[(1 * 3 + 1) * 4], 100 + (100 - 25) * 0.6f);
  // The left neighbour blurs to 12.5, the corner (its edge repeated) to 6.25.
  EXPECT_FLOAT_EQ(px[(1 * 3 + 0) * 4], -12.5f * 0.6f);
  EXPECT_FLOAT_EQ(px[(0 * 3 + 0) * 4 + 3], -6.25f * 0.6f);
}

TEST(Bytes, RoundedClampedAndNoBrighterThanAlpha) {
  const std::vector<float> px{10.5f, -3, 300, 200, 0.49f, 2.5f, 99.5f, 100, 280, 140, 14, 280, 20, 10, 5, -4};
  const std::vector<std::uint8_t> out = to_premultiplied_bytes(px);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{11, 0, 200, 200, 0, 3, 100, 100,
                                            // an overshoot past full alpha keeps its hue
                                            255, 128, 13, 255, 0, 0, 0, 0}));
}

TEST(Bytes, UnpremultipliedToStraightBgra) {
  struct Case {
    std::array<std::uint8_t, 4> rgba;
    std::array<std::uint8_t, 4> bgra;
  } cases[] = {
      {{64, 32, 0, 128}, {0, 64, 128, 128}},
      {{10, 20, 30, 255}, {30, 20, 10, 255}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{1, 1, 1, 1}, {255, 255, 255, 1}},
      {{200, 0, 0, 100}, {0, 0, 255, 100}},  // a colour above its alpha is clamped
      {{50, 25, 5, 200}, {6, 32, 64, 200}},
  };
  for (const auto& c : cases) {
    const auto out = unpremultiply_to_bgra(c.rgba);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()),
              std::vector<std::uint8_t>(c.bgra.begin(), c.bgra.end()))
        << int(c.rgba[0]) << "," << int(c.rgba[1]) << "," << int(c.rgba[2]) << "," << int(c.rgba[3]);
  }
}

}  // namespace
}  // namespace ui::logo
