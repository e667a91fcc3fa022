#include "os/memory_advice.h"

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>

// The huge page size of x86-64 and of most 64-bit ARM systems; advice on a range that holds no
// whole huge page is not given.
static constexpr std::uintptr_t HUGE_PAGE_SIZE = std::uintptr_t{1} << 21;

void prefer_huge_pages(void* start, std::size_t size) {
#ifdef MADV_HUGEPAGE
  const auto first = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t aligned_first = (first + HUGE_PAGE_SIZE - 1) & ~(HUGE_PAGE_SIZE - 1);
  const std::uintptr_t end = (first + size) & ~(HUGE_PAGE_SIZE - 1);
  // A refusal (no transparent huge pages here) leaves ordinary pages, which work the same.
  if (end > aligned_first) {
    ::madvise(reinterpret_cast<void*>(aligned_first), end - aligned_first, MADV_HUGEPAGE);
  }
#else
  (void)start;
  (void)size;
#endif
}

void give_back_free_heap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
