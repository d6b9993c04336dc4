#pragma once
// Giving the memory of rows that nothing reads again back to the system while
// the buffer that holds them lives on.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace photo_app::imaging {

// Hands the memory pages that lie wholly inside bytes [begin, end) of the
// buffer at data back to the system; they read as zeros afterwards. Pages
// shared with bytes outside the range are kept, so neighbouring ranges may be
// given back from different threads.
inline void release_pages(const void* data, size_t begin, size_t end) {
  static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
  const uintptr_t base = reinterpret_cast<uintptr_t>(data);
  const uintptr_t from = (base + begin + page - 1) & ~(page - 1);
  const uintptr_t to = (base + end) & ~(page - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace photo_app::imaging
