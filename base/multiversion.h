#pragma once

// LF_AVX2_CLONES before a function gives it an AVX2 copy beside the baseline
// one; the loader picks one for the machine through an ifunc resolver.
// Builds with LF_MULTIVERSIONING=OFF (the ThreadSanitizer build) keep the
// baseline copy alone: ifunc resolvers run before ThreadSanitizer's runtime
// is set up, and the program would stop before main.
#ifdef LF_NO_MULTIVERSIONING
#define LF_AVX2_CLONES
#else
#define LF_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
