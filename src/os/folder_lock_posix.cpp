#include "os/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// How often a waiting run tries the lock again: soon enough that a run starts at once after the
// one before, seldom enough to cost nothing meanwhile.
constexpr std::chrono::milliseconds RETRY_EVERY{50};

// The folder as open() takes it.
std::string openable_folder(const std::string& file_path) {
  const std::string folder = folder_of_file(file_path);
  return folder.empty() ? "." : folder;
}

// The folder's descriptor, not inherited by the coverage tool: a tool left running by a run
// that ended would otherwise go on holding the lock. -1 where the folder cannot be opened.
int open_folder(const std::string& file_path) {
  return open(openable_folder(file_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

FolderLock::~FolderLock() { unlock_folder(this); }

std::string folder_of_file(const std::string& file_path) {
  const std::size_t slash = file_path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : file_path.substr(0, slash);
}

FolderLockTry try_lock_folder_of(const std::string& file_path, FolderLock* lock) {
  unlock_folder(lock);
  const int folder = open_folder(file_path);
  if (folder < 0) return FolderLockTry::unavailable;
  if (flock(folder, LOCK_EX | LOCK_NB) == 0) {
    lock->handle = folder;
    return FolderLockTry::taken;
  }
  const int error = errno;
  close(folder);
  return error == EWOULDBLOCK ? FolderLockTry::busy : FolderLockTry::unavailable;
}

bool wait_for_folder_lock(const std::string& file_path, FolderLock* lock) {
  unlock_folder(lock);
  const int folder = open_folder(file_path);
  if (folder < 0) return false;
  // Tried again and again rather than waited for in one blocking flock(): a sanitizer's runtime
  // holds a signal until the call it arrived in returns, and an interrupt must end a waiting
  // run at once (its handler ends the process).
  while (flock(folder, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      close(folder);
      return false;
    }
    std::this_thread::sleep_for(RETRY_EVERY);
  }
  lock->handle = folder;
  return true;
}

void unlock_folder(FolderLock* lock) {
  if (lock->handle < 0) return;
  // Closing the only descriptor of the open folder releases its lock.
  close(static_cast<int>(lock->handle));
  lock->handle = -1;
}
