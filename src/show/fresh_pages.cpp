// Populating the pages of a buffer through madvise.
#include "show/fresh_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace telvane::show {

void populate(const void* data, size_t size) {
#ifdef MADV_POPULATE_WRITE
  // Buffers smaller than this are left to the faults: the call would cost
  // more than it saves.
  constexpr size_t kLeastPages = 2;
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  uintptr_t mask = static_cast<uintptr_t>(page) - 1;
  uintptr_t first = (reinterpret_cast<uintptr_t>(data) + mask) & ~mask;
  uintptr_t last = (reinterpret_cast<uintptr_t>(data) + size) & ~mask;
  // Only whole pages within the buffer; a failure (an older kernel) leaves
  // them to the faults.
  if (last > first && (last - first) / static_cast<uintptr_t>(page) >= kLeastPages)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace telvane::show
