// Advice to the system on how memory will be used.
#pragma once

#include <cstddef>

// Asks the system to back the whole huge pages within [start, start + size) with huge pages
// where it can: a large buffer written once from start to end then takes a fault per huge page
// instead of one per page, which is most of the cost of filling fresh memory. Memory never
// touched stays unallocated. Does nothing where the system cannot.
void prefer_huge_pages(void* start, std::size_t size);

// Gives the free memory at the top of the heap back to the system now. A run that starts again
// after running out of memory on the way (see draw_overlapped()) needs the room that the
// abandoned work took, which the heap would otherwise keep for later use.
void give_back_free_heap();
