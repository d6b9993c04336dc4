#include "photo_app/develop/output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include <immintrin.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include "photo_app/develop/cpu.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/simd_tables.h"
#include "photo_app/develop/transfer_tables.h"

namespace photo_app::develop {

namespace {

using EncodeTable = std::array<float, kTransferSize>;

// One sample's byte from the interpolated table: clamp to 0..1 (NaN as 0),
// look up with linear interpolation, add 0.5, clamp, keep the integer part.
inline uint8_t table_byte(const EncodeTable& t, float s) {
  if (std::isnan(s)) return 0;
  const float v = std::min(std::max(s, 0.0f), 1.0f) * 4096.0f;
  const int i = std::min(int(v), 4095);
  return to_u8(t[i] + (t[i + 1] - t[i]) * (v - float(i)));
}

// Where the red, green and blue bytes of a pixel go among its four.
struct ByteSlots {
  int red, green, blue;
};
ByteSlots slots_of(PixelOrder order) { return order == PixelOrder::Bgra ? ByteSlots{2, 1, 0} : ByteSlots{0, 1, 2}; }

void srgb8_pixels_scalar(const EncodeTable& t, const float* in, uint8_t* out, size_t n, PixelOrder order) {
  const ByteSlots at = slots_of(order);
  for (size_t x = 0; x < n; ++x, in += 3, out += 4) {
    out[at.red] = table_byte(t, in[0]);
    out[at.green] = table_byte(t, in[1]);
    out[at.blue] = table_byte(t, in[2]);
    out[3] = 255;
  }
}

// table_byte of eight samples with the same steps: scaling by 4096 is exact,
// so clamping after it equals clamping before, and maxps(u, 0) turns NaN
// into 0.
__attribute__((target("avx2"))) inline __m256i table_bytes_avx2(const float* t, __m256 s) {
  const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(4096.0f);
  const __m256 u = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(s, top), zero), top);
  const __m256i i = _mm256_min_epi32(_mm256_cvttps_epi32(u), _mm256_set1_epi32(4095));
  __m256 a, b;
  neighbour_pairs(t, i, a, b);
  const __m256 e = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), _mm256_sub_ps(u, _mm256_cvtepi32_ps(i))));
  const __m256 v = _mm256_add_ps(_mm256_mul_ps(e, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f));
  return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, zero), _mm256_set1_ps(255.0f)));
}

// Eight pixels (24 samples) at a time; the 24 bytes are packed in sample
// order, then spread to four bytes per pixel with alpha 255.
__attribute__((target("avx2"))) void srgb8_pixels_avx2(const EncodeTable& table, const float* in, uint8_t* out,
                                                       size_t n, PixelOrder order) {
  const float* t = table.data();
  const ByteSlots at = slots_of(order);
  // Byte k of each 16-byte half: pixel k / 4's sample at slot k % 4.
  alignas(32) int8_t spread[32];
  for (int k = 0; k < 32; ++k) {
    const int pixel = (k % 16) / 4, slot = k % 4;
    const int sample = slot == at.red ? 0 : slot == at.green ? 1 : slot == at.blue ? 2 : -1;
    spread[k] = int8_t(sample < 0 ? -128 : 3 * pixel + sample);
  }
  const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(spread));
  const __m256i alpha = _mm256_set1_epi32(int(0xff000000u));
  // After the packs the 4-byte units hold samples 0-3, 8-11, 16-19, - and
  // 4-7, 12-15, 20-23, -; the halves then take samples 0-15 and 12-27.
  const __m256i units = _mm256_setr_epi32(0, 4, 1, 5, 5, 2, 6, 6);
  size_t x = 0;
  for (; x + 8 <= n; x += 8, in += 24, out += 32) {
    const __m256i k0 = table_bytes_avx2(t, _mm256_loadu_ps(in));
    const __m256i k1 = table_bytes_avx2(t, _mm256_loadu_ps(in + 8));
    const __m256i k2 = table_bytes_avx2(t, _mm256_loadu_ps(in + 16));
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(k0, k1), _mm256_packs_epi32(k2, k2));
    const __m256i pixels = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, units), shuffle);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(pixels, alpha));
  }
  srgb8_pixels_scalar(table, in, out, n - x, order);
}

}  // namespace

void linear_to_srgb8(const imaging::FloatImage& image, PixelOrder order, uint8_t* out) {
  // One interpolated table per call instead of a power function per sample.
  const EncodeTable table = build_encode_table();
  const size_t w = image.width;
  const auto convert = has_avx2() ? srgb8_pixels_avx2 : srgb8_pixels_scalar;
  parallel_rows(image.height, [&](size_t y) { convert(table, image.row(uint32_t(y)), out + y * w * 4, w, order); });
}

std::vector<uint8_t> linear_to_srgb8(const imaging::FloatImage& image, PixelOrder order) {
  std::vector<uint8_t> out(size_t(image.width) * image.height * 4);
  linear_to_srgb8(image, order, out.data());
  return out;
}

namespace {

// The output byte of a linear value in 0..1, as the curve gives it.
uint8_t encoded_byte(float v) { return to_u8(float(srgb_encode(v))); }

float float_from_bits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The 8-bit output without a power function per sample: the smallest linear
// value of each byte, found once by bisection over the ordered floats of 0..1,
// and the byte at the foot of each of 4096 buckets. A bucket rises by less
// than one byte, so each sample takes a step at most; the bytes are exactly
// those of encoding every sample.
struct Srgb8Steps {
  std::array<float, 257> first{};   // first[k]: the smallest value giving byte k; first[256] above 1
  std::array<uint8_t, 4097> foot{};  // the byte of b / 4096
};

const Srgb8Steps& srgb8_steps() {
  static const Srgb8Steps steps = [] {
    Srgb8Steps s;
    uint32_t one;
    const float one_f = 1.0f;
    std::memcpy(&one, &one_f, sizeof one);
    for (int k = 1; k < 256; ++k) {
      uint32_t lo = 0, hi = one;  // positive floats order as their bits
      while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (encoded_byte(float_from_bits(mid)) >= k)
          hi = mid;
        else
          lo = mid + 1;
      }
      s.first[k] = float_from_bits(lo);
    }
    s.first[256] = 2.0f;
    for (int b = 0; b <= 4096; ++b) s.foot[b] = encoded_byte(float(b) / 4096.0f);
    return s;
  }();
  return steps;
}

inline uint8_t srgb8(const Srgb8Steps& s, float v) {
  int k = s.foot[int(v * 4096.0f)];
  while (v >= s.first[k + 1]) ++k;
  return uint8_t(k);
}

}  // namespace

uint8_t encode_srgb8(float linear) {
  const float v = std::isnan(linear) ? 0.0f : std::min(std::max(linear, 0.0f), 1.0f);
  return srgb8(srgb8_steps(), v);
}

imaging::PixelImage quantize_output(const imaging::FloatImage& image, uint8_t color_space, bool sixteen_bit) {
  const size_t n = size_t(image.width) * image.height;
  const bool p3 = color_space == kOutputDisplayP3;
  // Linear values in the output space, clamped to 0..1 (NaN as 0).
  auto output_rgb = [p3](const float* in, float rgb[3]) {
    float r = in[0], g = in[1], b = in[2];
    if (p3) {
      float r2 = 0.822462f * r + 0.177538f * g;
      float g2 = 0.033194f * r + 0.966806f * g;
      float b2 = 0.017083f * r + 0.072397f * g + 0.91052f * b;
      r = r2, g = g2, b = b2;
    }
    rgb[0] = r, rgb[1] = g, rgb[2] = b;
    for (int c = 0; c < 3; ++c) rgb[c] = std::isnan(rgb[c]) ? 0.0f : std::min(std::max(rgb[c], 0.0f), 1.0f);
  };
  imaging::PixelImage out;
  out.width = image.width;
  out.height = image.height;
  out.has_alpha = false;
  out.model = imaging::ColorModel::Rgb;
  if (sixteen_bit) {
    std::vector<uint16_t> s(n * 3);
    parallel_rows(image.height, [&](size_t y) {
      const float* in = image.row(uint32_t(y));
      uint16_t* o = s.data() + y * image.width * 3;
      for (size_t x = 0; x < image.width; ++x) {
        float rgb[3];
        output_rgb(in + 3 * x, rgb);
        for (int c = 0; c < 3; ++c) o[3 * x + c] = to_u16(float(srgb_encode(rgb[c])));
      }
    });
    out.samples = std::move(s);
  } else {
    const Srgb8Steps& steps = srgb8_steps();
    std::vector<uint8_t> s(n * 3);
    parallel_rows(image.height, [&](size_t y) {
      const float* in = image.row(uint32_t(y));
      uint8_t* o = s.data() + y * image.width * 3;
      for (size_t x = 0; x < image.width; ++x) {
        float rgb[3];
        output_rgb(in + 3 * x, rgb);
        for (int c = 0; c < 3; ++c) o[3 * x + c] = srgb8(steps, rgb[c]);
      }
    });
    out.samples = std::move(s);
  }
  return out;
}

namespace {

// The luma bin of each pixel, (54 r + 183 g + 19 b) / 256 rounded down.
template <int kRed, int kGreen, int kBlue>
inline uint8_t luma_bin(uint32_t word) {
  const uint32_t r = (word >> (8 * kRed)) & 0xff, g = (word >> (8 * kGreen)) & 0xff, b = (word >> (8 * kBlue)) & 0xff;
  return uint8_t((54u * r + 183u * g + 19u * b) >> 8);
}

void luma_bins_scalar(const uint8_t* pixels, uint8_t* luma, size_t n, PixelOrder order) {
  for (size_t k = 0; k < n; ++k) {
    uint32_t word;
    std::memcpy(&word, pixels + 4 * k, 4);
    luma[k] = order == PixelOrder::Bgra ? luma_bin<2, 1, 0>(word) : luma_bin<0, 1, 2>(word);
  }
}

// Eight pixels' bins: the even bytes (blue and red, or red and blue) and the
// odd ones (green and alpha) as 16-bit pairs, each pair's weighted sum in one
// multiply-add; alpha's weight is 0.
__attribute__((target("avx2"))) inline __m256i luma_bins8_avx2(const uint8_t* pixels, __m256i even_weights) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
  const __m256i low = _mm256_set1_epi32(0x00ff00ff);
  const __m256i even = _mm256_and_si256(v, low), odd = _mm256_and_si256(_mm256_srli_epi16(v, 8), low);
  const __m256i sum =
      _mm256_add_epi32(_mm256_madd_epi16(even, even_weights), _mm256_madd_epi16(odd, _mm256_set1_epi32(183)));
  return _mm256_srli_epi32(sum, 8);
}

__attribute__((target("avx2"))) void luma_bins_avx2(const uint8_t* pixels, uint8_t* luma, size_t n,
                                                    PixelOrder order) {
  // Byte 0 of a pixel is blue in B, G, R, A and red in R, G, B, A.
  const __m256i even_weights = _mm256_set1_epi32(order == PixelOrder::Bgra ? (54 << 16) | 19 : (19 << 16) | 54);
  // After the two packs the 4-byte units hold pixels 0-3, 8-11, 16-19,
  // 24-27, 4-7, 12-15, 20-23, 28-31.
  const __m256i units = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  size_t k = 0;
  for (; k + 32 <= n; k += 32) {
    const uint8_t* p = pixels + 4 * k;
    const __m256i l0 = luma_bins8_avx2(p, even_weights), l1 = luma_bins8_avx2(p + 32, even_weights);
    const __m256i l2 = luma_bins8_avx2(p + 64, even_weights), l3 = luma_bins8_avx2(p + 96, even_weights);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(l0, l1), _mm256_packs_epi32(l2, l3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(luma + k), _mm256_permutevar8x32_epi32(bytes, units));
  }
  luma_bins_scalar(pixels + 4 * k, luma + k, n - k, order);
}

// The histogram's one pass, fed a stretch of pixels at a time in order with
// their luma bins. It counts into kTables sets of tables, pixel k of a
// stretch into set k % kTables, and adds the sets at the end: a run of equal
// pixels then adds to several counters in turn instead of waiting on one.
class HistogramPass {
 public:
  explicit HistogramPass(PixelOrder order) : order_(order) {}

  // luma holds the bins of the pixels' groups of four bytes.
  void add(std::span<const uint8_t> pixels, const uint8_t* luma) {
    groups_ += pixels.size() / 4;
    if (order_ == PixelOrder::Bgra)
      count<2, 1, 0>(pixels, luma);
    else
      count<0, 1, 2>(pixels, luma);
  }

  Histogram finish() const {
    Histogram h;
    for (int i = 0; i < 256; ++i)
      for (const Counts& c : sets_) {
        h.red[i] += c.red[i];
        h.green[i] += c.green[i];
        h.blue[i] += c.blue[i];
        h.luma[i] += c.luma[i];
      }
    h.count = uint32_t(groups_);
    return h;
  }

 private:
  static constexpr size_t kTables = 4;
  struct Counts {
    uint32_t red[256] = {}, green[256] = {}, blue[256] = {}, luma[256] = {};
  };

  template <int kRed, int kGreen, int kBlue>
  void count(std::span<const uint8_t> pixels, const uint8_t* luma) {
    const size_t groups = pixels.size() / 4;
    const uint8_t* p = pixels.data();
    auto one = [p, luma](Counts& c, size_t k) {
      uint32_t word;
      std::memcpy(&word, p + 4 * k, 4);
      ++c.red[(word >> (8 * kRed)) & 0xff];
      ++c.green[(word >> (8 * kGreen)) & 0xff];
      ++c.blue[(word >> (8 * kBlue)) & 0xff];
      ++c.luma[luma[k]];
    };
    size_t k = 0;
    for (; k + kTables <= groups; k += kTables)
      for (size_t t = 0; t < kTables; ++t) one(sets_[t], k + t);
    for (; k < groups; ++k) one(sets_[0], k);
  }

  PixelOrder order_;
  size_t groups_ = 0;
  Counts sets_[kTables];
};

void luma_bins(const uint8_t* pixels, uint8_t* luma, size_t n, PixelOrder order) {
  (has_avx2() ? luma_bins_avx2 : luma_bins_scalar)(pixels, luma, n, order);
}

}  // namespace

Histogram compute_histogram(std::span<const uint8_t> pixels, PixelOrder order) {
  HistogramPass pass(order);
  constexpr size_t kStretch = 4096;
  uint8_t luma[kStretch];
  const size_t groups = pixels.size() / 4;
  for (size_t k = 0; k < groups; k += kStretch) {
    const size_t n = std::min(kStretch, groups - k);
    luma_bins(pixels.data() + 4 * k, luma, n, order);
    pass.add(pixels.subspan(4 * k, 4 * n), luma);
  }
  return pass.finish();
}

namespace {

// The conversion with its histogram; with `consume`, each band's pages go back
// to the system as soon as the band is converted, on the converting thread.
Histogram srgb8_with_histogram(const imaging::FloatImage& image, PixelOrder order, uint8_t* out, bool consume) {
  const EncodeTable table = build_encode_table();
  const size_t w = image.width, h = image.height;
  const auto convert = has_avx2() ? srgb8_pixels_avx2 : srgb8_pixels_scalar;
  // Bands of about 64K pixels are converted in parallel, with their pixels'
  // luma bins; the histogram's pass takes them in order as they are done,
  // one at a time, left only the counting.
  const size_t rows = std::max<size_t>(1, (size_t(1) << 16) / std::max<size_t>(w, 1));
  const size_t bands = (h + rows - 1) / rows;
  // A band's bins live in the slot of its number modulo the bands in flight:
  // the pipeline starts band b + tokens only after band b has left it.
  const size_t tokens = size_t(2 * tbb::this_task_arena::max_concurrency());
  const auto luma = std::make_unique_for_overwrite<uint8_t[]>(std::min(tokens, bands) * rows * w);
  auto band_luma = [&](size_t band) { return luma.get() + (band % tokens) * rows * w; };
  HistogramPass pass(order);
  size_t next = 0;
  tbb::parallel_pipeline(
      tokens,
      tbb::make_filter<void, size_t>(tbb::filter_mode::serial_in_order,
                                     [&](tbb::flow_control& flow) -> size_t {
                                       if (next == bands) flow.stop();
                                       return next++;
                                     }) &
          tbb::make_filter<size_t, size_t>(tbb::filter_mode::parallel,
                                           [&](size_t band) {
                                             const size_t y0 = band * rows, y1 = std::min(h, (band + 1) * rows);
                                             for (size_t y = y0; y < y1; ++y)
                                               convert(table, image.row(uint32_t(y)), out + y * w * 4, w, order);
                                             luma_bins(out + y0 * w * 4, band_luma(band), (y1 - y0) * w, order);
                                             if (consume)
                                               imaging::release_pages(image.pixels.data(), y0 * w * 3 * sizeof(float),
                                                                      y1 * w * 3 * sizeof(float));
                                             return band;
                                           }) &
          tbb::make_filter<size_t, void>(tbb::filter_mode::serial_in_order, [&](size_t band) {
            const size_t y0 = band * rows, y1 = std::min(h, (band + 1) * rows);
            pass.add(std::span<const uint8_t>(out + y0 * w * 4, (y1 - y0) * w * 4), band_luma(band));
          }));
  return pass.finish();
}

}  // namespace

Histogram linear_to_srgb8_with_histogram(const imaging::FloatImage& image, PixelOrder order, uint8_t* out) {
  return srgb8_with_histogram(image, order, out, false);
}

Histogram linear_to_srgb8_with_histogram(imaging::FloatImage&& image, PixelOrder order, uint8_t* out) {
  const Histogram counts = srgb8_with_histogram(image, order, out, true);
  image = {};
  return counts;
}

}  // namespace photo_app::develop
