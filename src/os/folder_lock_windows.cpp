#include <windows.h>

#include "os/folder_lock.h"
#include "os/windows_text.h"

namespace {

// How often a waiting run tries the lock file again: Windows has no call that waits for a file
// another process holds without sharing to be closed.
constexpr DWORD RETRY_MILLISECONDS = 50;

// A create the folder refused may instead have met the lock file in the instant its holder's
// handle closed (the file then refuses every open until it is gone): it is tried again, a few
// times, before the folder is taken for one where no file can be made.
constexpr int REFUSED_CREATE_TRIES = 3;

std::wstring lock_file_path(const std::string& file_path) {
  std::string path = folder_of_file(file_path);
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') {
    path += '\\';
  }
  path += LOCK_FILE_NAME;
  return file_call_path(path);
}

FolderLockTry try_lock_file(const std::wstring& path, FolderLock* lock) {
  for (int tries = 0; tries < REFUSED_CREATE_TRIES; ++tries) {
    // No sharing: while one run has the file open, every other open of it fails.
    const HANDLE file = CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      lock->handle = reinterpret_cast<std::intptr_t>(file);
      return FolderLockTry::taken;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) return FolderLockTry::busy;
    if (error != ERROR_ACCESS_DENIED) return FolderLockTry::unavailable;
    // Denied: a lock file whose holder has just closed it (it refuses even a look at its
    // attributes), a folder where no file can be made, or a folder or read-only file of the
    // lock file's name, which no run ever holds.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      const bool never_held =
          (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
      return never_held ? FolderLockTry::unavailable : FolderLockTry::busy;
    }
    const DWORD look_error = GetLastError();
    if (look_error != ERROR_FILE_NOT_FOUND) {
      return look_error == ERROR_ACCESS_DENIED ? FolderLockTry::busy : FolderLockTry::unavailable;
    }
  }
  return FolderLockTry::unavailable;
}

}  // namespace

FolderLock::~FolderLock() { unlock_folder(this); }

std::string folder_of_file(const std::string& file_path) {
  const std::size_t separator = file_path.find_last_of("/\\");
  if (separator == std::string::npos) {
    // "C:engine.csv" lies in the working folder of drive C:.
    return file_path.size() >= 2 && file_path[1] == ':' ? file_path.substr(0, 2) : std::string();
  }
  // A root keeps its separator: "\engine.csv", "C:\engine.csv".
  const bool root = separator == 0 || (separator == 2 && file_path[1] == ':');
  return file_path.substr(0, root ? separator + 1 : separator);
}

FolderLockTry try_lock_folder_of(const std::string& file_path, FolderLock* lock) {
  unlock_folder(lock);
  return try_lock_file(lock_file_path(file_path), lock);
}

bool wait_for_folder_lock(const std::string& file_path, FolderLock* lock) {
  unlock_folder(lock);
  const std::wstring path = lock_file_path(file_path);
  for (;;) {
    switch (try_lock_file(path, lock)) {
      case FolderLockTry::taken:
        return true;
      case FolderLockTry::unavailable:
        return false;
      case FolderLockTry::busy:
        break;
    }
    Sleep(RETRY_MILLISECONDS);
  }
}

void unlock_folder(FolderLock* lock) {
  if (lock->handle == -1) return;
  // The file goes when its handle closes, and the next run's open succeeds.
  CloseHandle(reinterpret_cast<HANDLE>(lock->handle));
  lock->handle = -1;
}
