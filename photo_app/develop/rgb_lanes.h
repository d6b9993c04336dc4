#pragma once
// Eight RGB pixels (24 interleaved floats) as three vectors of red, green and
// blue, and back, for the AVX2 forms of the per-pixel stages.

#include <immintrin.h>

namespace photo_app::develop {

struct RgbLanes {
  __m256 r, g, b;
};

// The lanes of v in the given order.
__attribute__((target("avx2"))) inline __m256 pick_lanes(__m256 v, int a0, int a1, int a2, int a3, int a4, int a5,
                                                         int a6, int a7) {
  return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(a0, a1, a2, a3, a4, a5, a6, a7));
}

__attribute__((target("avx2"))) inline RgbLanes load_rgb8(const float* p) {
  const __m256 m0 = _mm256_loadu_ps(p), m1 = _mm256_loadu_ps(p + 8), m2 = _mm256_loadu_ps(p + 16);
  // Each channel takes its samples from the three vectors into its lanes
  // (red: 0-2 from m0, 3-5 from m1, 6-7 from m2), then blends them.
  const auto pick = pick_lanes;
  RgbLanes out;
  out.r = _mm256_blend_ps(_mm256_blend_ps(pick(m0, 0, 3, 6, 0, 0, 0, 0, 0), pick(m1, 0, 0, 0, 1, 4, 7, 0, 0), 0x38),
                          pick(m2, 0, 0, 0, 0, 0, 0, 2, 5), 0xC0);
  out.g = _mm256_blend_ps(_mm256_blend_ps(pick(m0, 1, 4, 7, 0, 0, 0, 0, 0), pick(m1, 0, 0, 0, 2, 5, 0, 0, 0), 0x18),
                          pick(m2, 0, 0, 0, 0, 0, 0, 3, 6), 0xE0);
  out.b = _mm256_blend_ps(_mm256_blend_ps(pick(m0, 2, 5, 0, 0, 0, 0, 0, 0), pick(m1, 0, 0, 0, 3, 6, 0, 0, 0), 0x1C),
                          pick(m2, 0, 0, 0, 0, 0, 1, 4, 7), 0xE0);
  return out;
}

__attribute__((target("avx2"))) inline void store_rgb8(float* p, const RgbLanes& v) {
  const auto pick = pick_lanes;
  // m0 = r0 g0 b0 r1 g1 b1 r2 g2, m1 = b2 r3 g3 b3 r4 g4 b4 r5, m2 = g5 b5 r6 g6 b6 r7 g7 b7.
  const __m256 m0 = _mm256_blend_ps(_mm256_blend_ps(pick(v.r, 0, 0, 0, 1, 0, 0, 2, 0), pick(v.g, 0, 0, 0, 0, 1, 0, 0, 2), 0x92),
                                    pick(v.b, 0, 0, 0, 0, 0, 1, 0, 0), 0x24);
  const __m256 m1 = _mm256_blend_ps(_mm256_blend_ps(pick(v.r, 0, 3, 0, 0, 4, 0, 0, 5), pick(v.g, 0, 0, 3, 0, 0, 4, 0, 0), 0x24),
                                    pick(v.b, 2, 0, 0, 3, 0, 0, 4, 0), 0x49);
  const __m256 m2 = _mm256_blend_ps(_mm256_blend_ps(pick(v.r, 0, 0, 6, 0, 0, 7, 0, 0), pick(v.g, 5, 0, 0, 6, 0, 0, 7, 0), 0x49),
                                    pick(v.b, 0, 5, 0, 0, 6, 0, 0, 7), 0x92);
  _mm256_storeu_ps(p, m0);
  _mm256_storeu_ps(p + 8, m1);
  _mm256_storeu_ps(p + 16, m2);
}

}  // namespace photo_app::develop
