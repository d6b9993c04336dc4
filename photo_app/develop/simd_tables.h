#pragma once
// Table look-ups of eight lanes at once, shared by the AVX2 kernels.

#include <immintrin.h>

#include <cstdint>

namespace photo_app::develop {

// a = t[i] and b = t[i + 1] for the eight indices of i. Each lane's two
// entries come in one 8-byte load: on the processors we run on, eight plain
// loads beat the gather instructions.
__attribute__((target("avx2"))) inline void neighbour_pairs(const float* t, __m256i i, __m256& a, __m256& b) {
  alignas(32) int32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), i);
  auto pair = [t](int32_t k) { return _mm_load_sd(reinterpret_cast<const double*>(t + k)); };
  // Lanes (0, 1), (2, 3) in the low half and (4, 5), (6, 7) in the high half.
  const __m256d lo = _mm256_set_m128d(_mm_loadh_pd(pair(at[4]), reinterpret_cast<const double*>(t + at[5])),
                                      _mm_loadh_pd(pair(at[0]), reinterpret_cast<const double*>(t + at[1])));
  const __m256d hi = _mm256_set_m128d(_mm_loadh_pd(pair(at[6]), reinterpret_cast<const double*>(t + at[7])),
                                      _mm_loadh_pd(pair(at[2]), reinterpret_cast<const double*>(t + at[3])));
  // Now lo holds pairs 0, 1, 4, 5 and hi pairs 2, 3, 6, 7 as (t[i], t[i + 1]);
  // the shuffles take the first and second of each pair in lane order.
  a = _mm256_shuffle_ps(_mm256_castpd_ps(lo), _mm256_castpd_ps(hi), 0x88);
  b = _mm256_shuffle_ps(_mm256_castpd_ps(lo), _mm256_castpd_ps(hi), 0xDD);
}

}  // namespace photo_app::develop
