// Preloaded into a covreport run (LD_PRELOAD) by tests that need a file to change at one given
// moment: on the Nth open of the file at REWRITE_ON_OPEN_PATH (the path exactly as the program
// opens it), the file's bytes are first replaced in place, the file kept, by those of the file
// at REWRITE_ON_OPEN_BYTES. REWRITE_ON_OPEN_COUNT says which open, from 1. No clock decides:
// the change lands between two reads of the program however fast it runs.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<int> opens_seen{0};

// The system's open, without passing through this library again.
int system_open(const char* path, int flags, mode_t mode = 0) {
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

void rewrite_if_due(const char* path) {
  const char* watched = std::getenv("REWRITE_ON_OPEN_PATH");
  const char* bytes_path = std::getenv("REWRITE_ON_OPEN_BYTES");
  const char* count = std::getenv("REWRITE_ON_OPEN_COUNT");
  if (watched == nullptr || bytes_path == nullptr || count == nullptr ||
      std::strcmp(path, watched) != 0) {
    return;
  }
  if (opens_seen.fetch_add(1) + 1 != std::atoi(count)) return;
  std::string bytes;
  const int from = system_open(bytes_path, O_RDONLY | O_CLOEXEC);
  if (from < 0) std::abort();
  char buffer[65536];
  for (ssize_t got; (got = read(from, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(from);
  const int to = system_open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (to < 0 || write(to, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  close(to);
}

template <typename Open>
Open next_open(const char* name) {
  return reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
}

mode_t mode_argument(int flags, va_list* arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(*arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, &arguments);
  va_end(arguments);
  rewrite_if_due(path);
  using Open = int (*)(const char*, int, ...);
  static const Open real = next_open<Open>("open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, &arguments);
  va_end(arguments);
  rewrite_if_due(path);
  using Open = int (*)(const char*, int, ...);
  static const Open real = next_open<Open>("open64");
  return real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, &arguments);
  va_end(arguments);
  rewrite_if_due(path);
  using Open = int (*)(int, const char*, int, ...);
  static const Open real = next_open<Open>("openat");
  return real(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, &arguments);
  va_end(arguments);
  rewrite_if_due(path);
  using Open = int (*)(int, const char*, int, ...);
  static const Open real = next_open<Open>("openat64");
  return real(folder, path, flags, mode);
}

}  // extern "C"
