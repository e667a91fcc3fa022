#include "os/memory_advice.h"

// Pages inside a block of the C runtime's heap stay committed to it: the memory is given back
// when the block is freed.
void give_back_pages(void* start, std::size_t size) {
  (void)start;
  (void)size;
}
