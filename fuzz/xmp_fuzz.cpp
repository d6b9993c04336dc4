#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "photo_app/imaging/xmp.h"

// Any document that reads gives a record whose packet reads back to the same
// record (the edit settings are the settings module's own round trip).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace photo_app::imaging;
  auto info = read_xmp(data, size);
  if (!info) return 0;
  auto again = read_xmp(build_xmp(info.value()));
  if (!again) std::abort();
  const SidecarInfo& a = info.value();
  const SidecarInfo& b = again.value();
  if (a.title != b.title || a.description != b.description || a.keywords != b.keywords || a.rating != b.rating ||
      a.flag != b.flag || a.label != b.label || a.settings.has_value() != b.settings.has_value())
    std::abort();
  // Without a rating the packet says -1 for a rejected mark or flag.
  if (!a.rating && b.rejected != (a.rejected || a.flag == photo_app::library::Flag::Reject)) std::abort();
  return 0;
}
