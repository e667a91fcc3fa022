#include "os/memory_advice.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "os/glibc_heap.h"

// A sanitizer's allocator stands in for the C library's, and would only poison the blocks.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAP_IS_THE_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HEAP_IS_THE_SANITIZERS 1
#endif
#endif

// The huge page size of x86-64 and of most 64-bit ARM systems; advice on a range that holds no
// whole huge page is not given.
static constexpr std::uintptr_t HUGE_PAGE_SIZE = std::uintptr_t{1} << 21;

// Gives `advice` on the whole pages of `page` bytes within [start, start + size), if any. A
// refusal leaves the pages as they were, which costs time or memory only.
static void advise_whole_pages(void* start, std::size_t size, std::uintptr_t page, int advice) {
  const auto at = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (at + page - 1) & ~(page - 1);
  const std::uintptr_t end = (at + size) & ~(page - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, advice);
}

void prefer_huge_pages(void* start, std::size_t size) {
#ifdef MADV_HUGEPAGE
  // Without transparent huge pages here, ordinary pages work the same.
  advise_whole_pages(start, size, HUGE_PAGE_SIZE, MADV_HUGEPAGE);
#else
  (void)start;
  (void)size;
#endif
}

void give_back_pages(void* start, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  advise_whole_pages(start, size, page, MADV_DONTNEED);
#ifdef MADV_NOHUGEPAGE
  // Where huge pages were preferred, the kernel's background collapsing would make a huge page
  // of what is left around any page still in use, taking back what was given.
  advise_whole_pages(start, size, page, MADV_NOHUGEPAGE);
#endif
}

void make_no_more_huge_pages() {
#ifdef PR_SET_THP_DISABLE
  // A refusal costs memory only.
  ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
#endif
}

void give_back_free_heap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// glibc grows its heap by moving the program break and carves small blocks from its top. Blocks
// taken from the heap (up to its largest) move the break by `bytes` now; the range is advised
// for huge pages and the blocks freed again, and with the trim threshold above the range the
// heap keeps it, so that later small blocks come from advised memory. The kernel does not carry
// the advice over to where the break moves later, hence the growth all at once.
void grow_heap_on_huge_pages(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(HEAP_IS_THE_SANITIZERS)
  rlimit address_space{};
  if (getrlimit(RLIMIT_AS, &address_space) == 0 && address_space.rlim_cur != RLIM_INFINITY) {
    bytes = std::min<std::size_t>(bytes, address_space.rlim_cur / 4);
  }
  // Below the largest block by a margin for the heap's own headers, so that each is made in it.
  constexpr std::size_t BLOCK = HEAP_LARGEST_BLOCK - (std::size_t{64} << 10);
  bytes = std::min<std::size_t>(bytes, std::numeric_limits<int>::max() - HEAP_TRIM_THRESHOLD);
  const std::size_t count = bytes / BLOCK;
  if (count == 0) return;
  std::vector<char*> blocks;
  blocks.reserve(count);
  // Above the grown part, so that freeing the blocks does not give it back at once.
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes) + HEAP_TRIM_THRESHOLD);
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(HEAP_LARGEST_BLOCK));
  for (std::size_t i = 0; i < count; ++i) {
    auto* block = static_cast<char*>(std::malloc(BLOCK));
    if (block == nullptr) break;
    blocks.push_back(block);
  }
  mallopt(M_MMAP_THRESHOLD, HEAP_MMAP_THRESHOLD);
  // Blocks one after another in the heap are advised as one range; where the heap could not
  // grow in place, each run of them alone, so that no other mapping between is advised.
  std::sort(blocks.begin(), blocks.end());
  constexpr std::ptrdiff_t HEADER_ROOM = 64;  // the heap's header between two blocks
  for (std::size_t first = 0; first < blocks.size();) {
    std::size_t last = first;
    while (last + 1 < blocks.size() &&
           blocks[last + 1] - (blocks[last] + BLOCK) <= HEADER_ROOM &&
           blocks[last + 1] >= blocks[last] + BLOCK) {
      ++last;
    }
    prefer_huge_pages(blocks[first], static_cast<std::size_t>(blocks[last] + BLOCK - blocks[first]));
    first = last + 1;
  }
  for (char* block : blocks) std::free(block);
#else
  (void)bytes;
#endif
}
