// Taking memory out of the processor's caches, for memory one thread hands to another.
#pragma once

#include <cstddef>

// Takes the cache lines of [start, start + size) out of every cache of the processor, its
// contents unchanged (a line written is written back first). For memory a thread has finished
// reading that another thread will write next: that thread's writes then fetch the lines from
// memory in a stream, where otherwise each must first be taken from the reading core's cache,
// one at a time. Does nothing on a processor without such an instruction.
void evict_from_caches(const void* start, std::size_t size);
