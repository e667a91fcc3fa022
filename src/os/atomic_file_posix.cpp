#include "os/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// A name is taken only by another writer of the same report at the same moment, or by a file
// left by a killed run; each try draws a new name.
constexpr int NAME_TRIES = 100;

// Any thread may open a file.
std::atomic<unsigned> name_counter{0};

// ".tmp" and eight hex digits: the process, a counter and the clock, mixed so that names
// from different processes and runs are unlikely to meet.
std::string temp_suffix() {
  unsigned long long seed = static_cast<unsigned long long>(getpid());
  seed = seed * 0x9E3779B97F4A7C15ULL + name_counter.fetch_add(1);
  seed = seed * 0x9E3779B97F4A7C15ULL +
         static_cast<unsigned long long>(
             std::chrono::steady_clock::now().time_since_epoch().count());
  seed ^= seed >> 29;
  seed *= 0xBF58476D1CE4E5B9ULL;
  seed ^= seed >> 32;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(seed));
  return suffix;
}

std::string system_reason(int error) { return std::strerror(error); }

}  // namespace

bool open_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why) {
  *file = AtomicFile{};
  for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
    std::string temp_path = final_path + temp_suffix();
    // The kernel applies the umask to 0666, so the file gets the permissions a plain new file
    // would, without changing the umask, which every thread of the process shares.
    const int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      *why = system_reason(errno);
      return false;
    }
    FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
      *why = system_reason(errno);
      close(fd);
      unlink(temp_path.c_str());
      return false;
    }
    file->final_path = final_path;
    file->temp_path = std::move(temp_path);
    file->stream = stream;
    // commit_atomic_file() may have only errno to tell why a write failed, so errno starts
    // clean here.
    errno = 0;
    return true;
  }
  *why = system_reason(EEXIST);
  return false;
}

bool commit_atomic_file(AtomicFile* file, std::string* why) {
  std::string failure;
  if (std::fflush(file->stream) != 0 || std::ferror(file->stream) != 0 ||
      fsync(fileno(file->stream)) != 0) {
    // A writer's own last flush may ignore a failed write, a full disk among them, and drop
    // the buffer (QPDF's does), so that this flush succeeds: only the stream's error flag and
    // errno still tell.
    failure = errno != 0 ? system_reason(errno) : "write error";
  }
  const int close_result = std::fclose(file->stream);
  file->stream = nullptr;
  if (failure.empty() && close_result != 0) failure = system_reason(errno);
  if (failure.empty() && std::rename(file->temp_path.c_str(), file->final_path.c_str()) != 0) {
    failure = system_reason(errno);
  }
  if (!failure.empty()) {
    discard_atomic_file(file);
    *why = failure;
    return false;
  }
  file->temp_path.clear();
  return true;
}

void discard_atomic_file(AtomicFile* file) {
  if (file->stream != nullptr) std::fclose(file->stream);
  file->stream = nullptr;
  if (!file->temp_path.empty()) unlink(file->temp_path.c_str());
  file->temp_path.clear();
}
