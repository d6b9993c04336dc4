/*
 * Reads arbitrary bytes as EXIF, resets the orientation, and aborts if that changes the block's
 * size or whether it still parses.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "photo_app/imaging/exif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace photo_app::imaging;
  std::vector<uint8_t> block(data, data + size);
  auto info = read_exif(block);
  std::vector<uint8_t> reset = reset_exif_orientation(block);
  if (reset.size() != block.size()) std::abort();
  auto again = read_exif(reset);
  if (info.ok() != again.ok()) std::abort();
  return 0;
}
