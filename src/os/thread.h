// A thread of the process's own, started and waited for.
#pragma once

#include <cstddef>
#include <cstdint>

struct Thread {
  std::uint64_t handle = 0;  // the system's handle of the thread, as it holds it
  bool started = false;      // and not yet waited for
};

// Stack of the threads started here. The work given to a thread (feeding the encoding
// detector) needs little, and the system's default (8 MiB) stays reserved as address space
// after the thread ends, which a run under a limit on its address space would feel.
inline constexpr std::size_t THREAD_STACK_SIZE = std::size_t{1} << 20;

// Starts `work(argument)` on a new thread; false when no thread can be had.
bool start_thread(Thread* thread, void (*work)(void*), void* argument);

// Waits for the thread to end, if it was started and not yet waited for.
void wait_for_thread(Thread* thread);
