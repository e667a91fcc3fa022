#include "os/atomic_file.h"
#include "os/atomic_file_posix.h"
#include "os/atomic_file_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// Set while committed files change their names: an interrupt then waits for the last of them.
std::atomic<bool> names_changing{false};
std::atomic<int> held_signal{0};

// Removes the named temporary files and ends the process by `signal_number` as it would have
// ended without a handler.
void remove_and_end_now(int signal_number) {
  for (const InterruptSlot& slot : interrupt_slots) {
    if (slot.set.load()) unlink(slot.path);
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  // Within the handler the signal is blocked until it returns, and then ends the process;
  // elsewhere it ends it at once.
  raise(signal_number);
}

extern "C" void remove_and_end(int signal_number) {
  if (names_changing.load()) {
    held_signal.store(signal_number);
    return;
  }
  remove_and_end_now(signal_number);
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

// The longest name the folder of `path` takes, in bytes.
std::size_t longest_name(const std::string& path) {
  const long limit = pathconf(folder_of(path).c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// The length a temporary name keeps after the mark for the process number and the counter.
constexpr std::size_t NUMBERS_LENGTH = 2 * 10 + 1;

// What a temporary name of `final_path` begins with: the final name and the mark, the final
// name cut short where the whole would be longer than the folder takes, at a character's start
// so that a listing still shows its first characters.
std::string partial_prefix(const std::string& final_path) {
  std::string name = name_of(final_path);
  const std::size_t limit = longest_name(final_path);
  const std::size_t longest_kept = limit > PARTIAL_FILE_MARK.size() + NUMBERS_LENGTH
                                       ? limit - PARTIAL_FILE_MARK.size() - NUMBERS_LENGTH
                                       : 0;
  if (name.size() > longest_kept) {
    std::size_t cut = longest_kept;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name + std::string(PARTIAL_FILE_MARK);
}

std::string partial_name(const std::string& final_path) {
  const std::size_t slash = final_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : final_path.substr(0, slash + 1);
  return folder + partial_prefix(final_path) + std::to_string(getpid()) + "-" +
         std::to_string(name_counter.fetch_add(1));
}

// Removes the named temporary files of `final_path` whose process has ended: a run killed
// outright while its file had a name left them.
void remove_left_partials(const std::string& final_path) {
  const std::string folder = folder_of(final_path);
  const std::string prefix = partial_prefix(final_path);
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
  const int fd = open(folder_of(final_path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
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
    const int fd = open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  FILE* stream = fdopen(fd, "w+b");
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

// Links are followed at most this often, as the kernel follows them (its ELOOP limit).
constexpr int LINK_HOPS = 40;

// `path` and every name the symbolic links from it lead to, in turn: the last is the file
// written through them, so that a link is written through rather than replaced.
std::vector<std::string> link_chain(std::string path) {
  std::vector<std::string> chain = {path};
  for (int hop = 0; hop < LINK_HOPS; ++hop) {
    char target[PATH_MAX];
    const ssize_t size = readlink(path.c_str(), target, sizeof target);
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof target) break;
    const std::string next(target, static_cast<std::size_t>(size));
    const std::size_t slash = path.rfind('/');
    path = next.starts_with('/') || slash == std::string::npos
               ? next
               : path.substr(0, slash + 1) + next;
    chain.push_back(path);
  }
  return chain;
}

// Whether `name` is one of a process's open descriptors (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1), whose file is written into as it is open, never replaced, whatever it is.
bool names_open_descriptor(const std::string& name) {
  if (name.starts_with("/dev/fd/") || name == "/dev/stdout" || name == "/dev/stderr") {
    return true;
  }
  return name.starts_with("/proc/") && name.find("/fd/") != std::string::npos;
}

// Writes all of `bytes` to `fd`; false with errno set.
bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies the temporary file's content into the stream its final name names, as a shell's `>`
// writes into a pipe or a device: opened for writing, never created or replaced.
bool write_into_stream(const AtomicFile& file, std::string* why) {
  const bool standard_output = file.final_path == STANDARD_OUTPUT_NAME;
  // Appended to, as a file an open descriptor leads to may hold what came before.
  const int out = standard_output ? STDOUT_FILENO
                                  : open(file.final_path.c_str(),
                                         O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
  if (out < 0) {
    *why = system_reason(errno);
    return false;
  }
  const int in = fileno(file.stream);
  bool copied = lseek(in, 0, SEEK_SET) == 0;
  char buffer[1 << 16];
  while (copied) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    copied = write_all(out, buffer, static_cast<std::size_t>(got));
  }
  const int error = errno;
  if (!standard_output && close(out) != 0 && copied) {
    *why = system_reason(errno);
    return false;
  }
  if (!copied) *why = system_reason(error);
  return copied;
}

}  // namespace

bool ready_atomic_file(AtomicFile* file, std::string* why) {
  std::string failure;
  if (std::fflush(file->stream) != 0 || std::ferror(file->stream) != 0 ||
      (!file->into_stream && fsync(fileno(file->stream)) != 0)) {
    // A writer's own last flush may ignore a failed write, a full disk among them, and drop
    // the buffer, so that this flush succeeds: only the stream's error flag and errno still
    // tell.
    failure = errno != 0 ? system_reason(errno) : "write error";
  }
  if (failure.empty() && file->into_stream) {
    write_into_stream(*file, &failure);
    discard_atomic_file(file);
    *why = failure;
    return failure.empty();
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
  if (!failure.empty()) {
    discard_atomic_file(file);
    *why = failure;
    return false;
  }
  return true;
}

namespace {

// Gives the ready temporary file its final name and keeps the earlier file of that name under
// *earlier_path, so that it can be put back. The kernel swaps the two names at once where the
// file system can; elsewhere the earlier file gets a second name first (or, without hard
// links, is moved aside for the instant before the rename).
bool place_keeping_earlier(AtomicFile* file, std::string* earlier_path, int* error) {
  const char* temp = file->temp_path.c_str();
  const char* final = file->final_path.c_str();
  earlier_path->clear();
  // Only a regular file is kept aside: the swap would take a folder in its stead.
  struct stat status {};
  if (lstat(final, &status) == 0 && !S_ISREG(status.st_mode)) {
    *error = S_ISDIR(status.st_mode) ? EISDIR : EEXIST;
    return false;
  }
  if (renameat2(AT_FDCWD, temp, AT_FDCWD, final, RENAME_EXCHANGE) == 0) {
    *earlier_path = file->temp_path;  // which now names the earlier file
    file->temp_path.clear();
    return true;
  }
  if (errno == ENOENT && access(temp, F_OK) == 0) {  // no earlier file: nothing to keep
    if (rename(temp, final) != 0) return *error = errno, false;
    keep_on_interrupt(file->temp_path);
    file->temp_path.clear();
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return *error = errno, false;
  std::string aside;
  for (int attempt = 0; attempt < NAME_TRIES && aside.empty(); ++attempt) {
    const std::string path = partial_name(file->final_path);
    remove_on_interrupt(path);
    if (link(final, path.c_str()) == 0) {
      aside = path;
    } else {
      const int link_error = errno;
      keep_on_interrupt(path);
      if (link_error == EEXIST) continue;
      if (link_error == ENOENT) break;  // no earlier file after all
      if (rename(final, path.c_str()) != 0) return *error = errno, false;
      remove_on_interrupt(path);
      aside = path;
    }
  }
  if (rename(temp, final) != 0) {
    *error = errno;
    if (!aside.empty() && access(final, F_OK) != 0) rename(aside.c_str(), final);
    if (!aside.empty() && access(aside.c_str(), F_OK) == 0) unlink(aside.c_str());
    if (!aside.empty()) keep_on_interrupt(aside);
    return false;
  }
  keep_on_interrupt(file->temp_path);
  file->temp_path.clear();
  *earlier_path = aside;
  return true;
}

}  // namespace

bool place_atomic_file(AtomicFile* file, bool keep_earlier, PlacedFile* placed,
                       std::string* why) {
  placed->final_path = file->final_path;
  placed->earlier_path.clear();
  int error = 0;
  if (keep_earlier) {
    if (!place_keeping_earlier(file, &placed->earlier_path, &error)) {
      *why = system_reason(error);
      return false;
    }
    return true;
  }
  if (rename(file->temp_path.c_str(), file->final_path.c_str()) != 0) {
    *why = system_reason(errno);
    return false;
  }
  keep_on_interrupt(file->temp_path);
  file->temp_path.clear();
  return true;
}

void put_back_earlier_file(const PlacedFile& placed) {
  if (placed.earlier_path.empty()) {
    unlink(placed.final_path.c_str());
    return;
  }
  rename(placed.earlier_path.c_str(), placed.final_path.c_str());
  keep_on_interrupt(placed.earlier_path);
}

void let_go_of_earlier_file(const PlacedFile& placed) {
  if (placed.earlier_path.empty()) return;
  unlink(placed.earlier_path.c_str());
  keep_on_interrupt(placed.earlier_path);
}

void hold_interrupts() { names_changing.store(true); }

void release_interrupts() {
  names_changing.store(false);
  if (const int signal_number = held_signal.exchange(0); signal_number != 0) {
    remove_and_end_now(signal_number);
  }
}

DestinationKind destination_kind(const std::string& path) {
  if (path == STANDARD_OUTPUT_NAME) return DestinationKind::stream;
  for (const std::string& name : link_chain(path)) {
    if (names_open_descriptor(name)) return DestinationKind::stream;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return DestinationKind::file;
  if (S_ISREG(status.st_mode)) return DestinationKind::file;
  if (S_ISDIR(status.st_mode)) return DestinationKind::folder;
  if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) return DestinationKind::stream;
  return DestinationKind::other;
}

namespace {

// A pipe, a device or a folder is never replaced.
bool open_replacing(const std::string& final_path, bool named, AtomicFile* file,
                    std::string* why) {
  if (const std::string refusal = destination_refusal(destination_kind(final_path));
      !refusal.empty()) {
    *file = AtomicFile{};
    *why = refusal;
    return false;
  }
  return open_temporary_file(link_chain(final_path).back(), named, file, why);
}

}  // namespace

bool open_named_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why) {
  return open_replacing(final_path, true, file, why);
}

bool open_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why) {
  return open_replacing(final_path, false, file, why);
}

bool open_atomic_stream(const std::string& stream_path, const std::string& beside_path,
                        AtomicFile* file, std::string* why) {
  if (!open_temporary_file(beside_path, false, file, why)) return false;
  file->final_path = stream_path;
  file->into_stream = true;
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
    sigaction(signal_number, &handler, nullptr);
  }
}
