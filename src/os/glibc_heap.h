// The settings of the C library's heap (glibc) this process runs with (see
// use_one_heap_for_all_threads).
#pragma once

// glibc's own starting value of its mmap threshold: blocks above it are mapped apart.
inline constexpr int HEAP_MMAP_THRESHOLD = 128 * 1024;
// The largest trim threshold glibc would raise itself to.
inline constexpr int HEAP_TRIM_THRESHOLD = 64 * 1024 * 1024;
