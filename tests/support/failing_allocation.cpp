/*
 * Puts malloc and free behind the global operator new and delete, and throws std::bad_alloc at the
 * allocation that the calling thread's count picks out.
 */
#include "support/failing_allocation.h"

#include <cstdlib>
#include <new>

FailingAllocation& failing_allocation() {
  thread_local FailingAllocation counts;
  return counts;
}

void* operator new(std::size_t size) {
  FailingAllocation& counts = failing_allocation();
  // With 2 set, two allocations succeed and the third throws; the -1 then lets the handling of the
  // failure allocate again.
  if (counts.before_failure == 0) {
    counts.before_failure = -1;
    throw std::bad_alloc();
  }
  if (counts.before_failure > 0) --counts.before_failure;
  ++counts.made;
  // malloc(0) may return null, which would pass for a failure, so an empty request asks for one
  // byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }

// Both allocate with malloc, so both free with free; GCC cannot see that through the
// replacement and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
