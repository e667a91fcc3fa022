#include "os/thread.h"

#include <process.h>
#include <windows.h>

#include <new>

namespace {

struct ThreadStart {
  void (*work)(void*);
  void* argument;
};

// Started through the C runtime's _beginthreadex, so that the runtime sets itself up for the
// thread.
unsigned __stdcall run_thread(void* start) {
  const ThreadStart* what = static_cast<const ThreadStart*>(start);
  what->work(what->argument);
  delete what;
  return 0;
}

}  // namespace

bool start_thread(Thread* thread, void (*work)(void*), void* argument) {
  ThreadStart* start = nullptr;
  try {
    start = new ThreadStart{work, argument};
  } catch (const std::bad_alloc&) {  // without memory for this, no thread can be had
    return false;
  }
  // The size is the stack's reservation, not its first commitment.
  const std::uintptr_t handle =
      _beginthreadex(nullptr, static_cast<unsigned>(THREAD_STACK_SIZE), run_thread, start,
                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) {
    delete start;
    return false;
  }
  thread->handle = handle;
  thread->started = true;
  return true;
}

void wait_for_thread(Thread* thread) {
  if (!thread->started) return;
  const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(thread->handle));
  WaitForSingleObject(handle, INFINITE);
  CloseHandle(handle);
  thread->started = false;
}
