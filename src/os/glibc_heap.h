// The settings of the C library's heap (glibc) this process runs with, shared by the code that
// sets them (use_one_heap_for_all_threads) and the code that grows the heap
// (grow_heap_on_huge_pages).
#pragma once

#include <cstddef>

// glibc's own starting value of its mmap threshold: blocks above it are mapped apart.
inline constexpr int HEAP_MMAP_THRESHOLD = 128 * 1024;
// The largest trim threshold glibc would raise itself to.
inline constexpr int HEAP_TRIM_THRESHOLD = 64 * 1024 * 1024;
// The largest mmap threshold glibc takes: the largest block that can be had from the heap.
inline constexpr std::size_t HEAP_LARGEST_BLOCK = std::size_t{32} << 20;
