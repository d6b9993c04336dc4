// The decoder road: detection, every codec, orientation and the conversion
// to the working image.

#include <tbb/global_control.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_limits.h"
#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/working_image.h"

using namespace photo_app::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One thread: the pool's start-up per input would dominate the run.
  static tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
  if (size < 1) return 0;
  // The first byte picks the format when the content names none, as an
  // extension would.
  std::optional<ImageFormat> format = sniff_format(data + 1, size - 1);
  if (!format) format = static_cast<ImageFormat>(data[0] % 11);
  auto decoded = decode_image(data + 1, size - 1, *format, fuzz_limits());
  if (!decoded) return 0;
  auto image = convert_to_working_image(decoded->pixels, decoded->icc, 64);
  (void)image;
  return 0;
}
