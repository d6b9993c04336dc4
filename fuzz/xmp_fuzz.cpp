#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "photo_app/imaging/xmp.h"

// Any document that reads gives a record whose packet reads back to the same
// packet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace photo_app::imaging;
  auto info = read_xmp(data, size);
  if (!info) return 0;
  const std::string packet = build_xmp(info.value());
  auto again = read_xmp(packet);
  if (!again) std::abort();
  if (build_xmp(again.value()) != packet) std::abort();
  return 0;
}
