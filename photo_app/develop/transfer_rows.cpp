#include "photo_app/develop/transfer_rows.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "photo_app/develop/cpu.h"
#include "photo_app/develop/simd_tables.h"
#include "photo_app/develop/stages/tone_math.h"

namespace photo_app::develop {
namespace {

using Table = std::array<float, kTransferSize>;

void lookup_scalar(const Table& table, const float* in, float* out, size_t n) {
  for (size_t k = 0; k < n; ++k) out[k] = lookup_transfer(table, in[k]);
}

// Eight samples at a time with the same operations in the same order as
// lookup_transfer: maxps(u, 0) gives 0 for NaN as the scalar test does.
__attribute__((target("avx2"))) void lookup_avx2(const Table& table, const float* in, float* out, size_t n) {
  const float* t = table.data();
  const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(4096.0f);
  const __m256i last = _mm256_set1_epi32(4095);
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    __m256 u = _mm256_mul_ps(_mm256_loadu_ps(in + k), top);
    u = _mm256_min_ps(_mm256_max_ps(u, zero), top);
    const __m256i i = _mm256_min_epi32(_mm256_cvttps_epi32(u), last);
    __m256 a, b;
    neighbour_pairs(t, i, a, b);
    const __m256 f = _mm256_sub_ps(u, _mm256_cvtepi32_ps(i));
    _mm256_storeu_ps(out + k, _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), f)));
  }
  lookup_scalar(table, in + k, out + k, n - k);
}

// Positions k with in[k] > 1 (NaN is not), written to at; their count.
size_t above_one_scalar(const float* in, size_t n, uint32_t* at) {
  size_t m = 0;
  for (size_t k = 0; k < n; ++k)
    if (in[k] > 1.0f) at[m++] = uint32_t(k);
  return m;
}

// Tests eight samples at once, so the common case of none above 1 is one
// compare per eight.
__attribute__((target("avx2"))) size_t above_one_avx2(const float* in, size_t n, uint32_t* at) {
  const __m256 one = _mm256_set1_ps(1.0f);
  size_t m = 0, k = 0;
  for (; k + 8 <= n; k += 8) {
    unsigned bits = unsigned(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(in + k), one, _CMP_GT_OQ)));
    while (bits) {
      at[m++] = uint32_t(k + __builtin_ctz(bits));
      bits &= bits - 1;
    }
  }
  for (; k < n; ++k)
    if (in[k] > 1.0f) at[m++] = uint32_t(k);
  return m;
}

// Values above 1 are rare: the exact curve replaces their clamped look-up.
template <class Exact>
void replace_above_one(const float* in, float* out, size_t n, Exact&& exact) {
  constexpr size_t kChunk = 1024;
  uint32_t at[kChunk];
  for (size_t k0 = 0; k0 < n; k0 += kChunk) {
    const size_t len = std::min(kChunk, n - k0);
    const size_t m = has_avx2() ? above_one_avx2(in + k0, len, at) : above_one_scalar(in + k0, len, at);
    for (size_t j = 0; j < m; ++j) out[k0 + at[j]] = exact(in[k0 + at[j]]);
  }
}

}  // namespace

void lookup_transfer_run(const Table& table, const float* in, float* out, size_t n) {
  if (has_avx2())
    lookup_avx2(table, in, out, n);
  else
    lookup_scalar(table, in, out, n);
}

void encode_extended_run(const TransferTables& tables, const float* in, float* out, size_t n) {
  lookup_transfer_run(tables.encode, in, out, n);
  replace_above_one(in, out, n, [&](float v) { return encode_extended(tables, v); });
}

void decode_extended_run(const TransferTables& tables, const float* in, float* out, size_t n) {
  lookup_transfer_run(tables.decode, in, out, n);
  replace_above_one(in, out, n, [&](float v) { return decode_extended(tables, v); });
}

}  // namespace photo_app::develop
