#include "os/cache_eviction.h"

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#endif

void evict_from_caches(const void* start, std::size_t size) {
#if defined(__x86_64__) || defined(_M_X64)
  if (size == 0) return;
  // The cache line of every x86-64 processor so far; were it longer, flushing every 64 bytes
  // would still reach every line.
  constexpr std::uintptr_t LINE = 64;
  const auto first = reinterpret_cast<std::uintptr_t>(start) & ~(LINE - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(start) + size - 1;
  for (std::uintptr_t line = first; line <= last; line += LINE) {
    _mm_clflush(reinterpret_cast<const void*>(line));
  }
#else
  (void)start;
  (void)size;
#endif
}
