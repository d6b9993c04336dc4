#pragma once
// exp2 and log2 over runs of floats. Where the processor has AVX2 and FMA
// (where the C library takes its FMA forms), four lanes at a time follow
// the library's own steps: its tables of 32 (exp2) and 16 (log2) entries and
// its polynomials in double precision with fused multiply-adds, so the
// results are std::exp2's and std::log2's bit for bit. Lanes those steps do
// not cover (exp2 of |x| >= 128 or of what is not finite; log2 of 1, of 0,
// of negative, subnormal, infinite or NaN values) and other processors use
// std:: itself.

#include <cstddef>

namespace photo_app::develop {

// out[k] = std::exp2(in[k]) and std::log2(in[k]) for k < n; in may be out.
void exp2_run(const float* in, float* out, size_t n);
void log2_run(const float* in, float* out, size_t n);

}  // namespace photo_app::develop
