#include "os/memory_advice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// Gives `advice` on the whole pages of `page` bytes within [start, start + size), if any. A
// refusal leaves the pages as they were, which costs time or memory only.
static void advise_whole_pages(void* start, std::size_t size, std::uintptr_t page, int advice) {
  const auto at = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (at + page - 1) & ~(page - 1);
  const std::uintptr_t end = (at + size) & ~(page - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, advice);
}

void give_back_pages(void* start, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  advise_whole_pages(start, size, page, MADV_DONTNEED);
}
