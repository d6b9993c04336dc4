#pragma once
// Whether the processor running us has AVX2, for the kernels that keep an
// AVX2 form beside the portable one and choose between them at run time.

namespace photo_app::develop {

inline bool has_avx2() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
}

}  // namespace photo_app::develop
