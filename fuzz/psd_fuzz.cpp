/*
 * Feeds arbitrary bytes to the PSD reader under the fuzzing limits, ignoring the result.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_limits.h"
#include "photo_app/imaging/psd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto result = photo_app::imaging::read_psd(data, size, fuzz_limits());
  (void)result;
  return 0;
}
