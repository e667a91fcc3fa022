/*
 * Runs a function on a POSIX thread with a small stack and joins it later. The function and its
 * argument travel in a heap record, which the new thread frees after the work, or start_thread()
 * frees if no thread came to be.
 */
#include "os/thread.h"

#include <pthread.h>

#include <cstring>
#include <new>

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
  ThreadStart* start = nullptr;
  try {
    start = new ThreadStart{work, argument};
  } catch (const std::bad_alloc&) {  // without memory for this, no thread can be had
    return false;
  }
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
  // pthread_t is opaque, so its bytes are copied. The new thread may already be running here, so
  // its work cannot count on *thread being filled.
  std::memcpy(&thread->handle, &handle, sizeof handle);
  thread->started = true;
  return true;
}

void wait_for_thread(Thread* thread) {
  if (!thread->started) return;
  pthread_t handle{};
  std::memcpy(&handle, &thread->handle, sizeof handle);
  pthread_join(handle, nullptr);
  // Makes a second wait do nothing: a thread may be joined only once.
  thread->started = false;
}
