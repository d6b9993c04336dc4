#pragma once
// Limits for fuzzing: the same checks as a real load, with a memory bound the
// fuzzer's address space can hold.

#include "photo_app/imaging/image.h"

inline photo_app::imaging::LoadLimits fuzz_limits() {
  photo_app::imaging::LoadLimits limits;
  limits.max_alloc = 256ull << 20;
  limits.max_pixels = 64ull << 20;
  return limits;
}
