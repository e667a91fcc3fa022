#include "os/thread.h"

#include <pthread.h>

#include <cstring>

#include "os/glibc_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

struct ThreadStart {
  void (*work)(void*);
  void* argument;
};

void* run_thread(void* start) {
  const ThreadStart* what = static_cast<const ThreadStart*>(start);
  what->work(what->argument);
  delete what;
  return nullptr;
}

}  // namespace

static_assert(sizeof(pthread_t) <= sizeof(Thread::handle));

bool start_thread(Thread* thread, void (*work)(void*), void* argument) {
  ThreadStart* start = new ThreadStart{work, argument};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    delete start;
    return false;
  }
  pthread_attr_setstacksize(&attributes, THREAD_STACK_SIZE);
  pthread_t handle{};
  const bool started = pthread_create(&handle, &attributes, run_thread, start) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    delete start;
    return false;
  }
  std::memcpy(&thread->handle, &handle, sizeof handle);
  thread->started = true;
  return true;
}

void wait_for_thread(Thread* thread) {
  if (!thread->started) return;
  pthread_t handle{};
  std::memcpy(&handle, &thread->handle, sizeof handle);
  pthread_join(handle, nullptr);
  thread->started = false;
}

void use_one_heap_for_all_threads() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  // Fixed, so that the C library no longer raises it on seeing a large block freed: blocks
  // above it stay mapped apart and go back to the system when freed, instead of being made in
  // the heap, where freed megabytes stay with the process. Fixing it fixes the heap's trim
  // threshold too, which is set back up: trimming at every free would have the heap shrink and
  // grow thousands of times a run.
  mallopt(M_MMAP_THRESHOLD, HEAP_MMAP_THRESHOLD);
  mallopt(M_TRIM_THRESHOLD, HEAP_TRIM_THRESHOLD);
#endif
}
