/*
 * Computes exp2 and log2 over arrays of floats, four values at a time where the processor has AVX2
 * and FMA and through the standard library elsewhere. Each vector kernel reduces its input to a
 * table entry and a small remainder, evaluates a short polynomial in double precision and narrows
 * the result to float. Lanes outside the range a kernel handles are found beforehand and
 * overwritten with the library's result, as are the last values that do not fill a group of four.
 */
#include "photo_app/develop/exp_log.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace photo_app::develop {
namespace {

// Both features are needed because the kernels below are compiled for both; running them with
// either one absent would hit an illegal instruction. The answer is worked out once and kept.
bool has_avx2_and_fma() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }();
  return yes;
}

// exp2: x = k/32 + r with |r| <= 1/64; 2^x = 2^(k/32) · 2^r. Entry i holds
// the bits of 2^(i/32) less i·2^47, so adding k·2^47 makes 2^(k/32).
constexpr uint64_t kExp2Table[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51, 0x3fef72b83c7d517b,
    0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1, 0x3fef06fe0a31b715, 0x3feef1a7373aa9cb,
    0x3feedea64c123422, 0x3feece086061892d, 0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429,
    0x3feea47eb03a5585, 0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d, 0x3feee89f995ad3ad,
    0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069, 0x3fef5818dcfba487, 0x3fef7c97337b9b5f,
    0x3fefa4afa2a490da, 0x3fefd0765b6e4540};
// Doubles of this size are spaced 1/32 apart, so adding it rounds x to the nearest k/32 and leaves
// k in the low bits of the sum. For x = 0.3, 32x = 9.6, so k = 10 and r = 0.3 − 0.3125 = −0.0125.
constexpr uint64_t kExp2Shift = 0x42e8000000000000;  // 0x1.8p52 / 32
// Coefficients of r³, r² and r, in that order; the constant term is 1.
constexpr uint64_t kExp2Poly[3] = {0x3fac6af84b912394, 0x3fcebfce50fac4f3, 0x3fe62e42ff0c52d6};

// log2: x = 2^k z with z in [0x3f330000, 2 · 0x3f330000) as bits, split in
// 16 parts with c near each part's centre: log2 x = log1p(z/c − 1)/ln 2 +
// log2 c + k. Entries hold 1/c and log2 c.
constexpr uint64_t kLog2Table[16][2] = {
    {0x3ff661ec79f8f3be, 0xbfdefec65b963019}, {0x3ff571ed4aaf883d, 0xbfdb0b6832d4fca4},
    {0x3ff49539f0f010b0, 0xbfd7418b0a1fb77b}, {0x3ff3c995b0b80385, 0xbfd39de91a6dcf7b},
    {0x3ff30d190c8864a5, 0xbfd01d9bf3f2b631}, {0x3ff25e227b0b8ea0, 0xbfc97c1d1b3b7af0},
    {0x3ff1bb4a4a1a343f, 0xbfc2f9e393af3c9f}, {0x3ff12358f08ae5ba, 0xbfb960cbbf788d5c},
    {0x3ff0953f419900a7, 0xbfaa6f9db6475fce}, {0x3ff0000000000000, 0x0000000000000000},
    {0x3fee608cfd9a47ac, 0x3fb338ca9f24f53d}, {0x3feca4b31f026aa0, 0x3fc476a9543891ba},
    {0x3feb2036576afce6, 0x3fce840b4ac4e4d2}, {0x3fe9c2d163a1aa2d, 0x3fd40645f0c6651c},
    {0x3fe886e6037841ed, 0x3fd88e9c2c1b9ff8}, {0x3fe767dcf5534862, 0x3fdce0a44eb17bcc}};
// Coefficients of r⁴, r³, r² and r, in that order; the constant term is k + log2 c.
constexpr uint64_t kLog2Poly[4] = {0xbfd712b6f70a7e4d, 0x3fdecabf496832e0, 0xbfe715479ffae3de, 0x3ff715475f35c8b8};

double as_double(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Four lanes of exp2 in double precision.
__attribute__((target("avx2,fma"))) __m128 exp2_four(__m128 x) {
  const __m256d xd = _mm256_cvtps_pd(x);
  const __m256d shift = _mm256_set1_pd(as_double(kExp2Shift));
  const __m256d kd_shifted = _mm256_add_pd(xd, shift);
  const __m256i ki = _mm256_castpd_si256(kd_shifted);
  const __m256d r = _mm256_sub_pd(xd, _mm256_sub_pd(kd_shifted, shift));
  alignas(32) uint64_t index[4];
  // The mask keeps the index within the table for whatever bits a lane holds. That matters because
  // lanes with huge or non-finite inputs come through here too, before exp2_fma replaces their
  // results.
  _mm256_store_si256(reinterpret_cast<__m256i*>(index), _mm256_and_si256(ki, _mm256_set1_epi64x(31)));
  const __m256i entries = _mm256_setr_epi64x(int64_t(kExp2Table[index[0]]), int64_t(kExp2Table[index[1]]),
                                             int64_t(kExp2Table[index[2]]), int64_t(kExp2Table[index[3]]));
  // The shift drops the high bits that came from the rounding constant. Negative k works as well:
  // k = −10 picks entry 22, whose bits lack 22 · 2^47, and adding −10 · 2^47 leaves it 32 · 2^47 =
  // 2^52 short, one exponent step down, so 2^(22/32 − 1) = 2^(−10/32).
  const __m256d s = _mm256_castsi256_pd(_mm256_add_epi64(entries, _mm256_slli_epi64(ki, 47)));
  const __m256d z = _mm256_fmadd_pd(r, _mm256_set1_pd(as_double(kExp2Poly[0])), _mm256_set1_pd(as_double(kExp2Poly[1])));
  const __m256d r2 = _mm256_mul_pd(r, r);
  __m256d y = _mm256_fmadd_pd(r, _mm256_set1_pd(as_double(kExp2Poly[2])), _mm256_set1_pd(1.0));
  y = _mm256_fmadd_pd(z, r2, y);
  return _mm256_cvtpd_ps(_mm256_mul_pd(y, s));
}

// Four lanes of log2 in double precision, for normal positive x other than 1.
__attribute__((target("avx2,fma"))) __m128 log2_four(__m128i ix) {
  const __m128i tmp = _mm_sub_epi32(ix, _mm_set1_epi32(0x3f330000));
  alignas(16) int32_t index[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_and_si128(_mm_srli_epi32(tmp, 19), _mm_set1_epi32(15)));
  // Takes k out of the exponent field. For x = 8 the bits 0x41000000 give tmp = 0x01cd0000, hence
  // k = 3, z = 1 and index 9, whose entry is 1/c = 1 and log2 c = 0, so the result is 3.
  const __m128i iz = _mm_sub_epi32(ix, _mm_and_si128(tmp, _mm_set1_epi32(int32_t(0xff800000u))));
  // The shift must be arithmetic: 0.5 gives a negative tmp and needs k = −1.
  const __m256d k = _mm256_cvtepi32_pd(_mm_srai_epi32(tmp, 23));
  const __m256d invc = _mm256_castsi256_pd(
      _mm256_setr_epi64x(int64_t(kLog2Table[index[0]][0]), int64_t(kLog2Table[index[1]][0]),
                         int64_t(kLog2Table[index[2]][0]), int64_t(kLog2Table[index[3]][0])));
  const __m256d logc = _mm256_castsi256_pd(
      _mm256_setr_epi64x(int64_t(kLog2Table[index[0]][1]), int64_t(kLog2Table[index[1]][1]),
                         int64_t(kLog2Table[index[2]][1]), int64_t(kLog2Table[index[3]][1])));
  const __m256d z = _mm256_cvtps_pd(_mm_castsi128_ps(iz));
  // Fused, so z/c is not rounded before the 1 is subtracted; r is small and would otherwise lose
  // low bits.
  const __m256d r = _mm256_fmadd_pd(z, invc, _mm256_set1_pd(-1.0));
  const __m256d y0 = _mm256_add_pd(k, logc);
  __m256d y = _mm256_fmadd_pd(r, _mm256_set1_pd(as_double(kLog2Poly[1])), _mm256_set1_pd(as_double(kLog2Poly[2])));
  const __m256d r2 = _mm256_mul_pd(r, r);
  const __m256d p = _mm256_fmadd_pd(r, _mm256_set1_pd(as_double(kLog2Poly[3])), y0);
  y = _mm256_fmadd_pd(r2, _mm256_set1_pd(as_double(kLog2Poly[0])), y);
  return _mm256_cvtpd_ps(_mm256_fmadd_pd(r2, y, p));
}

__attribute__((target("avx2,fma"))) void exp2_fma(const float* in, float* out, size_t n) {
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m128 x = _mm_loadu_ps(in + k);
    // |x| >= 128 or not finite: the top twelve bits without the sign reach 0x430.
    const __m128i top = _mm_and_si128(_mm_srli_epi32(_mm_castps_si128(x), 20), _mm_set1_epi32(0x7ff));
    const int special = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(top, _mm_set1_epi32(0x42f))));
    // Keeps the inputs, since the store below overwrites them when out and in are the same array.
    float x_lanes[4];
    _mm_storeu_ps(x_lanes, x);
    _mm_storeu_ps(out + k, exp2_four(x));
    if (special)
      for (int j = 0; j < 4; ++j)
        if (special & (1 << j)) out[k + j] = std::exp2(x_lanes[j]);
  }
  for (; k < n; ++k) out[k] = std::exp2(in[k]);
}

__attribute__((target("avx2,fma"))) void log2_fma(const float* in, float* out, size_t n) {
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m128i ix = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
    // Not a normal positive number (ix − 0x00800000 above 0x7effffff as
    // unsigned: the sign flips when 0x80000000 is added to both), or 1.
    const __m128i shifted = _mm_xor_si128(_mm_sub_epi32(ix, _mm_set1_epi32(0x00800000)), _mm_set1_epi32(int32_t(0x80000000u)));
    // SSE compares only signed integers, hence the flipped signs. Zero, negative numbers,
    // subnormals, infinity and NaN all land here and get their result from std::log2.
    const __m128i outside = _mm_cmpgt_epi32(shifted, _mm_set1_epi32(int32_t(0x7effffffu ^ 0x80000000u)));
    const __m128i one = _mm_cmpeq_epi32(ix, _mm_set1_epi32(0x3f800000));
    const int special = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(outside, one)));
    float x_lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(x_lanes), ix);
    _mm_storeu_ps(out + k, log2_four(ix));
    if (special)
      for (int j = 0; j < 4; ++j)
        if (special & (1 << j)) out[k + j] = std::log2(x_lanes[j]);
  }
  for (; k < n; ++k) out[k] = std::log2(in[k]);
}

}  // namespace

// Converts n values; in and out may be the same array, but must not overlap at an offset, as a
// group's store could then change inputs not yet read.
void exp2_run(const float* in, float* out, size_t n) {
  if (has_avx2_and_fma()) return exp2_fma(in, out, n);
  for (size_t k = 0; k < n; ++k) out[k] = std::exp2(in[k]);
}

// The same rule on overlap holds as for exp2_run. Zero gives minus infinity and negative input
// NaN, on both paths.
void log2_run(const float* in, float* out, size_t n) {
  if (has_avx2_and_fma()) return log2_fma(in, out, n);
  for (size_t k = 0; k < n; ++k) out[k] = std::log2(in[k]);
}

}  // namespace photo_app::develop
