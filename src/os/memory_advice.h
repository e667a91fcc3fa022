// Advice to the system on how memory will be used.
#pragma once

#include <cstddef>

// Gives the whole pages within [start, start + size) back to the system: their contents are
// lost, and the memory, still the caller's, reads as zeros until written again. For a large
// buffer read once from start to end, whose part already read is no longer needed while the
// rest still is. The pages are not made part of huge pages again. Does nothing where the
// system cannot.
void give_back_pages(void* start, std::size_t size);

// Has the system make no more huge pages for this process from now on. With huge pages
// preferred, the kernel's background collapsing fills a huge page's worth of memory around any
// page still in use: after a large step's memory is given back (give_back_pages()), a pass of
// it in the middle of a run takes back sixteen megabytes of it. Pages already huge stay so.
// Does nothing where the system has no huge pages.
void make_no_more_huge_pages();
