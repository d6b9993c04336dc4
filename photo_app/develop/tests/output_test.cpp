#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "photo_app/develop/output.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/transfer_tables.h"

namespace photo_app::develop {
namespace {

imaging::FloatImage pixels(std::initializer_list<float> values) {
  imaging::FloatImage img(uint32_t(values.size() / 3), 1);
  std::copy(values.begin(), values.end(), img.pixels.begin());
  return img;
}

// The histogram counted the plain way, one pixel after another.
Histogram counted(std::span<const uint8_t> bytes, PixelOrder order) {
  const int red = order == PixelOrder::Bgra ? 2 : 0, blue = 2 - red;
  Histogram want;
  for (size_t k = 0; k + 4 <= bytes.size(); k += 4) {
    const uint8_t r = bytes[k + red], g = bytes[k + 1], b = bytes[k + blue];
    ++want.red[r], ++want.green[g], ++want.blue[b], ++want.luma[(54 * r + 183 * g + 19 * b) / 256];
    ++want.count;
  }
  return want;
}

void expect_same_counts(const Histogram& got, const Histogram& want, const std::string& what) {
  EXPECT_EQ(got.count, want.count) << what;
  EXPECT_EQ(got.red, want.red) << what;
  EXPECT_EQ(got.green, want.green) << what;
  EXPECT_EQ(got.blue, want.blue) << what;
  EXPECT_EQ(got.luma, want.luma) << what;
}

TEST(TransferTables, EndsBelowOneAndRoundTrips) {
  TransferTables t = build_transfer_tables();
  EXPECT_EQ(t.encode[4096], 0.99999994f);
  EXPECT_EQ(t.decode[4096], 1.0f);
  EXPECT_EQ(t.encode[0], 0.0f);
  EXPECT_NEAR(t.encode[2048], srgb_encode(0.5), 1e-7);
  for (float v : {0.001f, 0.02f, 0.18f, 0.5f, 0.9f})
    EXPECT_NEAR(decode_srgb(t, encode_srgb(t, v)), v, 2e-4 + v * 1e-3);
  EXPECT_EQ(encode_srgb(t, -1.0f), 0.0f);
  EXPECT_EQ(encode_srgb(t, NAN), 0.0f);
  EXPECT_EQ(encode_srgb(t, 7.0f), t.encode[4096]);
}

TEST(LinearToSrgb8, WorkedValues) {
  struct Case {
    float linear;
    uint8_t byte;
  } cases[] = {{1.0f, 255}, {0.5f, 188}, {0.0f, 0}, {3.0f, 255}, {-0.5f, 0}, {NAN, 0}, {0.0031308f, 10}};
  for (const auto& c : cases) {
    auto out = linear_to_srgb8(pixels({c.linear, c.linear, c.linear}));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], c.byte) << c.linear;
    EXPECT_EQ(out[3], 255);
  }
}

// The interpolated-table formula for one sample, written out plainly.
uint8_t table_byte(const TransferTables& t, float s) {
  if (std::isnan(s)) return 0;
  const float v = std::min(std::max(s, 0.0f), 1.0f) * 4096.0f;
  const int i = std::min(int(v), 4095);
  return to_u8(t.encode[i] + (t.encode[i + 1] - t.encode[i]) * (v - float(i)));
}

float float_of(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The samples of the checks below: specials, a dense sweep of 0..1 and every
// float within 8 ulps of each table knot i / 4096.
std::vector<float> probe_samples() {
  std::vector<float> v = {NAN, -NAN, INFINITY, -INFINITY, -0.0f, 0.0f, 1.0f, 0.99999994f, 1.0000001f, -1e-30f, 1e30f,
                          1e-42f /* subnormal */};
  for (uint32_t bits = 0; bits <= 0x3F800000u; bits += 997) v.push_back(float_of(bits));
  for (int i = 1; i <= 4096; ++i) {
    const float knot = float(i) / 4096.0f;
    uint32_t bits;
    std::memcpy(&bits, &knot, sizeof bits);
    for (uint32_t b = bits - 8; b <= bits + 8; ++b) v.push_back(float_of(b));
  }
  return v;
}

TEST(LinearToSrgb8, EveryByteIsTheInterpolatedTablesInBothOrders) {
  const TransferTables t = build_transfer_tables();
  std::vector<float> samples = probe_samples();
  // Rows of several widths, so that runs of eight pixels and their tails
  // both meet every sample.
  for (uint32_t width : {1u, 7u, 8u, 9u, 61u}) {
    const uint32_t height = uint32_t(samples.size() / 3 / width);
    imaging::FloatImage image(width, height);
    std::copy(samples.begin(), samples.begin() + image.pixels.size(), image.pixels.begin());
    const std::vector<uint8_t> rgba = linear_to_srgb8(image);
    const std::vector<uint8_t> bgra = linear_to_srgb8(image, PixelOrder::Bgra);
    ASSERT_EQ(rgba.size(), size_t(width) * height * 4);
    for (size_t p = 0; p < size_t(width) * height; ++p) {
      for (int c = 0; c < 3; ++c) {
        const uint8_t want = table_byte(t, image.pixels[3 * p + c]);
        ASSERT_EQ(rgba[4 * p + c], want) << "width " << width << ", sample " << image.pixels[3 * p + c];
        ASSERT_EQ(bgra[4 * p + 2 - c], want);
      }
      ASSERT_EQ(rgba[4 * p + 3], 255);
      ASSERT_EQ(bgra[4 * p + 3], 255);
    }
  }
}

// The conversion with the histogram counted as its rows come: the bytes and
// the counts of converting first and counting after, for images of one band
// and of many, whose height does not divide into bands.
TEST(LinearToSrgb8, WithItsHistogramGivesTheSameBytesAndCounts) {
  for (auto [w, h] : {std::pair{1u, 1u}, {7u, 3u}, {33u, 5u}, {300u, 451u}, {2000u, 77u}, {1500u, 700u}}) {
    imaging::FloatImage image(w, h);
    for (size_t k = 0; k < image.pixels.size(); ++k) image.pixels[k] = 0.5f + 0.6f * std::sin(float(k) * 0.013f);
    // Samples the conversion clamps: NaN, infinities, negative and over-range.
    const float odd[] = {NAN, INFINITY, -INFINITY, -0.0f, -1e-30f, 1.0f, 1.0000001f, 3e38f};
    for (size_t k = 0; k < image.pixels.size(); k += 7) image.pixels[k] = odd[(k / 7) % std::size(odd)];
    for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
      const std::vector<uint8_t> want = linear_to_srgb8(image, order);
      const Histogram want_counts = counted(want, order);
      std::vector<uint8_t> got(want.size());
      // Converting an image given up, whose memory goes as the rows are done.
      for (bool consume : {false, true}) {
        imaging::FloatImage copy = image;
        const Histogram counts = consume ? linear_to_srgb8_with_histogram(std::move(copy), order, got.data())
                                         : linear_to_srgb8_with_histogram(image, order, got.data());
        const std::string what = std::to_string(w) + " x " + std::to_string(h) + (consume ? " consumed" : "");
        EXPECT_EQ(got, want) << what;
        expect_same_counts(counts, want_counts, what);
        if (consume) EXPECT_TRUE(copy.empty());
      }
    }
  }
}

TEST(QuantizeOutput, EightAndSixteenBitsInBothSpaces) {
  auto img = pixels({1, 0, 0, 1, 1, 1, 0, 0, 0});
  auto srgb16 = quantize_output(img, kOutputSrgb, true);
  const auto& s16 = std::get<std::vector<uint16_t>>(srgb16.samples);
  ASSERT_EQ(s16.size(), 9u);
  EXPECT_EQ(s16[0], 65535);
  EXPECT_EQ(s16[1], 0);
  EXPECT_EQ(s16[5], 65535);
  EXPECT_EQ(s16[8], 0);
  EXPECT_FALSE(srgb16.has_alpha);
  EXPECT_EQ(srgb16.width, 3u);

  auto p3 = quantize_output(img, kOutputDisplayP3, false);
  const auto& s8 = std::get<std::vector<uint8_t>>(p3.samples);
  EXPECT_EQ(s8[0], to_u8(float(srgb_encode(0.822462))));
  EXPECT_EQ(s8[1], to_u8(float(srgb_encode(0.033194))));
  EXPECT_EQ(s8[2], to_u8(float(srgb_encode(0.017083))));
  EXPECT_EQ(s8[3], 255);  // white stays white

  // Any other space value is sRGB.
  EXPECT_EQ(std::get<std::vector<uint8_t>>(quantize_output(img, 7, false).samples)[1], 0);
}

TEST(ComputeHistogram, CountsGroupsAndIgnoresTrailingBytes) {
  std::vector<uint8_t> rgba = {255, 255, 255, 255, 0, 0, 0, 255, 9, 9};
  Histogram h = compute_histogram(rgba);
  EXPECT_EQ(h.count, 2u);
  for (const auto* table : {&h.red, &h.green, &h.blue, &h.luma}) {
    EXPECT_EQ((*table)[255], 1u);
    EXPECT_EQ((*table)[0], 1u);
    EXPECT_EQ((*table)[9], 0u);
  }
  Histogram red = compute_histogram(std::vector<uint8_t>{200, 0, 0, 0});
  EXPECT_EQ(red.luma[54 * 200 / 256], 1u);
}

TEST(ComputeHistogram, CountsEveryPixelOnceInEitherOrder) {
  // Runs of equal pixels and varied ones, with lengths that leave tails.
  std::vector<uint8_t> rgba;
  uint32_t seed = 12345;
  for (int k = 0; k < 4099; ++k) {
    seed = seed * 1664525u + 1013904223u;
    const uint8_t r = k < 1500 ? 7 : uint8_t(seed >> 24), g = uint8_t(seed >> 16), b = uint8_t(seed >> 8);
    rgba.insert(rgba.end(), {r, g, b, uint8_t(seed)});
  }
  for (size_t bytes : {size_t(0), size_t(7), size_t(12), size_t(4099 * 4 - 1), rgba.size()}) {
    std::vector<uint8_t> bgra(rgba.begin(), rgba.begin() + bytes);
    for (size_t k = 0; k + 4 <= bytes; k += 4) std::swap(bgra[k], bgra[k + 2]);
    const std::span<const uint8_t> first(rgba.data(), bytes);
    const Histogram want = counted(first, PixelOrder::Rgba);
    expect_same_counts(compute_histogram(first), want, std::to_string(bytes));
    expect_same_counts(compute_histogram(bgra, PixelOrder::Bgra), want, std::to_string(bytes) + " bgra");
  }
}

// Every colour once, with alpha of every value, in a length that is not a
// whole number of the pass's stretches: the luma bins of all of them.
TEST(ComputeHistogram, EveryColourLandsInItsLumaBin) {
  std::vector<uint8_t> all(size_t(1) << 26);
  for (uint32_t c = 0; c < (1u << 24); ++c) {
    const uint32_t word = c | ((c * 2654435761u) & 0xff000000u);
    std::memcpy(all.data() + 4 * size_t(c), &word, 4);
  }
  for (size_t pixels : {size_t(1) << 24, (size_t(1) << 24) - 4096 - 33}) {
    const std::span<const uint8_t> bytes(all.data(), 4 * pixels);
    for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra})
      expect_same_counts(compute_histogram(bytes, order), counted(bytes, order), std::to_string(pixels));
  }
}

}  // namespace
}  // namespace photo_app::develop

namespace photo_app::develop {
namespace {

// The stepped 8-bit encoding gives exactly the byte of the curve itself.
TEST(QuantizeOutput, EightBitBytesAreThoseOfTheCurve) {
  auto reference = [](float v) { return to_u8(float(srgb_encode(v))); };
  const uint32_t one = 0x3F800000u;
  for (uint32_t bits = 0; bits <= one; bits += 61) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    ASSERT_EQ(encode_srgb8(v), reference(v)) << v;
  }
  // Around every step, ulp by ulp.
  for (int k = 1; k < 256; ++k) {
    const float middle = float(srgb_decode((k - 0.5) / 255.0));
    uint32_t bits;
    std::memcpy(&bits, &middle, sizeof bits);
    for (uint32_t b = bits - 64; b <= bits + 64; ++b) {
      float v;
      std::memcpy(&v, &b, sizeof v);
      ASSERT_EQ(encode_srgb8(v), reference(std::min(v, 1.0f))) << k;
    }
  }
  EXPECT_EQ(encode_srgb8(-0.5f), 0);
  EXPECT_EQ(encode_srgb8(NAN), 0);
  EXPECT_EQ(encode_srgb8(3.0f), 255);
  EXPECT_EQ(encode_srgb8(1.0f), 255);
}

}  // namespace
}  // namespace photo_app::develop
