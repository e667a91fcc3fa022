// How the C library's heap serves this process, set once for the whole run.
#pragma once

// Has every thread allocate from the heap the main thread uses. The C library would give a
// second thread a heap of its own, reserving tens of megabytes of address space that stay
// reserved after the thread ends, so that the overlapped read would need more address space
// than reading on one thread. Large blocks are also kept apart from the heap for good, so that
// memory freed by a read abandoned for want of memory is the system's again when the read
// starts over. Call once at start-up, before any thread starts.
void set_heap_policy();
