// Advice to the system on how memory will be used.
#pragma once

#include <cstddef>

// Gives the whole pages within [start, start + size) back to the system: their contents are
// lost, and the memory, still the caller's, reads as zeros until written again. For a large
// buffer read once from start to end, whose part already read is no longer needed while the
// rest still is. Does nothing where the system cannot.
void give_back_pages(void* start, std::size_t size);
