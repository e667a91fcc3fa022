#include "os/heap_policy.h"

// Any header of the C library says whether it is glibc's.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// glibc's own starting value of its mmap threshold: blocks above it are mapped apart.
constexpr int HEAP_MMAP_THRESHOLD = 128 * 1024;
// The largest trim threshold glibc would raise itself to.
constexpr int HEAP_TRIM_THRESHOLD = 64 * 1024 * 1024;

}  // namespace

void set_heap_policy() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  // Fixed, so that the C library no longer raises it on seeing a large block freed: blocks
  // above it stay mapped apart and go back to the system when freed, instead of being made in
  // the heap, where freed megabytes stay with the process. Fixing it fixes the heap's trim
  // threshold too, which is set back up: trimming at every free would have the heap shrink and
  // grow thousands of times a run.
  mallopt(M_MMAP_THRESHOLD, HEAP_MMAP_THRESHOLD);
  mallopt(M_TRIM_THRESHOLD, HEAP_TRIM_THRESHOLD);
#endif
}
