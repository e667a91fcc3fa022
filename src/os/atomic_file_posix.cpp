#include "os/atomic_file.h"
#include "os/atomic_file_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// A name is taken only by another writer of the same report at the same moment, or by a file
// left by a killed run whose process number has come round again; each try draws a new name.
constexpr int NAME_TRIES = 100;

// Any thread may open a file.
std::atomic<unsigned> name_counter{0};

// The named temporary files an interrupt removes, each in a buffer of its own so that the
// signal handler reads them without allocating; a slot is set only while its name is complete.
// A run writes two files at once at most (the report and its JSON summary).
constexpr int INTERRUPT_SLOTS = 4;
struct InterruptSlot {
  char path[PATH_MAX + 1];
  std::atomic<bool> claimed{false};  // taken by a file, its name being written or complete
  std::atomic<bool> set{false};      // its name complete
};
InterruptSlot interrupt_slots[INTERRUPT_SLOTS];

void remove_on_interrupt(const std::string& path) {
  if (path.size() >= PATH_MAX + 1) return;
  for (InterruptSlot& slot : interrupt_slots) {
    bool free = false;
    if (!slot.claimed.compare_exchange_strong(free, true)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.set.store(true);
    return;
  }
}

// The file named `path` is no longer removed by an interrupt: committed, removed, or never made.
void keep_on_interrupt(const std::string& path) {
  for (InterruptSlot& slot : interrupt_slots) {
    if (slot.set.load() && path == slot.path) {
      slot.set.store(false);
      slot.claimed.store(false);
    }
  }
}

extern "C" void remove_and_end(int signal_number) {
  for (const InterruptSlot& slot : interrupt_slots) {
    if (slot.set.load()) unlink(slot.path);
  }
  // The handler was reset on entry (SA_RESETHAND): once it returns, the signal raised again
  // ends the process as it would have ended without it.
  raise(signal_number);
}

std::string system_reason(int error) { return std::strerror(error); }

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string partial_name(const std::string& final_path) {
  return final_path + std::string(PARTIAL_FILE_MARK) + std::to_string(getpid()) + "-" +
         std::to_string(name_counter.fetch_add(1));
}

// Removes the named temporary files of `final_path` whose process has ended: a run killed
// outright while its file had a name left them.
void remove_left_partials(const std::string& final_path) {
  const std::string folder = folder_of(final_path);
  const std::string prefix = name_of(final_path) + std::string(PARTIAL_FILE_MARK);
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    char* end = nullptr;
    const long process = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (process <= 0 || *end != '-') continue;
    if (kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;
    unlink((folder + "/" + name).c_str());
  }
  closedir(listing);
}

// A new file without a name in the folder of `final_path`; -1 with *error where the system
// has none to give (an error a named file would not meet either is kept, for the caller).
int open_unnamed(const std::string& final_path, int* error) {
#ifdef O_TMPFILE
  // The kernel applies the umask to 0666, so the file gets the permissions a plain new file
  // would, without changing the umask, which every thread of the process shares.
  const int fd = open(folder_of(final_path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  *error = fd < 0 ? errno : 0;
  return fd;
#else
  *error = EOPNOTSUPP;
  return -1;
#endif
}

// A new named temporary file beside `final_path`, *path its name; -1 with *error.
int open_named(const std::string& final_path, std::string* path, int* error) {
  for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
    *path = partial_name(final_path);
    remove_on_interrupt(*path);
    const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    keep_on_interrupt(*path);
    if (errno != EEXIST) {
      *error = errno;
      return -1;
    }
  }
  *error = EEXIST;
  return -1;
}

// Gives the unnamed file of `fd` the name `path`.
bool name_unnamed(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  // Without /proc mounted, the file is named through its descriptor, which needs a privilege.
  return errno == ENOENT && linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

// Takes `fd`, the temporary file named `temp_path` or unnamed (empty), into *file.
bool take_temporary_file(const std::string& final_path, int fd, std::string temp_path,
                         AtomicFile* file, std::string* why) {
  FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    *why = system_reason(errno);
    close(fd);
    if (!temp_path.empty()) {
      unlink(temp_path.c_str());
      keep_on_interrupt(temp_path);
    }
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

// The temporary file of `final_path`, named or without a name, into *file.
bool open_temporary_file(const std::string& final_path, bool named, AtomicFile* file,
                         std::string* why) {
  *file = AtomicFile{};
  remove_left_partials(final_path);
  int error = 0;
  std::string temp_path;
  int fd = named ? -1 : open_unnamed(final_path, &error);
  // Only a file system without unnamed files is worth the second way; a missing or closed
  // folder refuses both alike.
  if (named || (fd < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL))) {
    fd = open_named(final_path, &temp_path, &error);
  }
  if (fd < 0) {
    *why = system_reason(error);
    return false;
  }
  return take_temporary_file(final_path, fd, std::move(temp_path), file, why);
}

}  // namespace

bool open_named_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why) {
  return open_temporary_file(final_path, true, file, why);
}

bool open_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why) {
  return open_temporary_file(final_path, false, file, why);
}

bool commit_atomic_file(AtomicFile* file, std::string* why) {
  std::string failure;
  if (std::fflush(file->stream) != 0 || std::ferror(file->stream) != 0 ||
      fsync(fileno(file->stream)) != 0) {
    // A writer's own last flush may ignore a failed write, a full disk among them, and drop
    // the buffer, so that this flush succeeds: only the stream's error flag and errno still
    // tell.
    failure = errno != 0 ? system_reason(errno) : "write error";
  }
  // The unnamed file takes a temporary name first: a name cannot be linked over another, and
  // only a rename replaces the earlier file at once.
  if (failure.empty() && file->temp_path.empty()) {
    for (int attempt = 0; attempt < NAME_TRIES && file->temp_path.empty(); ++attempt) {
      const std::string path = partial_name(file->final_path);
      remove_on_interrupt(path);
      if (name_unnamed(fileno(file->stream), path)) {
        file->temp_path = path;
      } else {
        keep_on_interrupt(path);
        if (errno != EEXIST) break;
      }
    }
    if (file->temp_path.empty()) failure = system_reason(errno != 0 ? errno : EEXIST);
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
  keep_on_interrupt(file->temp_path);
  file->temp_path.clear();
  return true;
}

void discard_atomic_file(AtomicFile* file) {
  if (file->stream != nullptr) std::fclose(file->stream);
  file->stream = nullptr;
  if (!file->temp_path.empty()) {
    unlink(file->temp_path.c_str());
    keep_on_interrupt(file->temp_path);
  }
  file->temp_path.clear();
}

void remove_committed_file(const AtomicFile& file) { unlink(file.final_path.c_str()); }

bool final_file_held(const AtomicFile&) { return false; }

void remove_partial_files_on_interrupt() {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    // A signal the caller ignores (nohup's SIGHUP) stays ignored.
    if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction handler {};
    handler.sa_handler = remove_and_end;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESETHAND;
    sigaction(signal_number, &handler, nullptr);
  }
}
