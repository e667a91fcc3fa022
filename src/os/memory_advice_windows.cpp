#include "os/memory_advice.h"

// Pages inside a block of the C runtime's heap stay committed to it: the memory is given back
// when the block is freed.
void give_back_pages(void* start, std::size_t size) {
  (void)start;
  (void)size;
}

// Windows gives large pages only to processes holding the lock-pages privilege, which a user's
// command does not have.
void make_no_more_huge_pages() {}
