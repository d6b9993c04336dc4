#pragma once
// Large picture buffers are touched page by page by the stage that fills them;
// with 2 MiB pages a full-size picture costs a few hundred page faults instead
// of tens of thousands.

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace photo_app::imaging {

// Buffers from this size up are worth asking huge pages for.
inline constexpr size_t kHugePagesFrom = size_t(4) << 20;

// Asks for huge pages for the whole pages inside [data, data + bytes) when the
// buffer is large enough. Only advice: where transparent huge pages are off it
// changes nothing, and the values are unaffected either way.
inline void advise_huge_pages(void* data, size_t bytes) {
  if (bytes < kHugePagesFrom) return;
  static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace photo_app::imaging
