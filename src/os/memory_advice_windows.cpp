#include "os/memory_advice.h"

// Windows gives large pages only to processes holding the lock-pages privilege, which a user's
// command does not have: ordinary pages, which work the same.
void prefer_huge_pages(void* start, std::size_t size) {
  (void)start;
  (void)size;
}

// Pages inside a block of the C runtime's heap stay committed to it: the memory is given back
// when the block is freed.
void give_back_pages(void* start, std::size_t size) {
  (void)start;
  (void)size;
}

// No huge pages to be had (see above).
void make_no_more_huge_pages() {}
