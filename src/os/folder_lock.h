// Taking turns with the other covreport runs over one folder: a run's coverage tool rewrites its
// export in place, so a run that read it meanwhile would fail on half a file or, worse, make a
// report of two exports mixed. A run holds its export folder's lock from before the tool starts
// until it is done with the export; the others wait for it.
//
// The lock leaves nothing behind. On POSIX systems it is flock() on the folder itself; on
// Windows a hidden file of the folder, LOCK_FILE_NAME, opened with no sharing and marked for
// deletion when its handle closes, so that it is there only while a run holds it and goes with
// that run's process however it ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Windows lock file's name in the folder it locks.
inline constexpr std::string_view LOCK_FILE_NAME = ".covreport-lock";

struct FolderLock {
  std::intptr_t handle = -1;  // the folder's descriptor or the lock file's HANDLE; -1 unless held

  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();
};

// What one try to take a folder's lock came to.
enum class FolderLockTry : std::uint8_t {
  taken,        // the lock is held now
  busy,         // another holder has it
  unavailable,  // the folder cannot be locked (missing, unreadable, or its file system has no
                // locks)
};

// The folder holding `file_path` (relative to the working folder or absolute), as the system
// splits the path: "" for the working folder itself, as a bare file name gives it.
std::string folder_of_file(const std::string& file_path);

// Tries once, without waiting, to take the lock of the folder holding `file_path`.
FolderLockTry try_lock_folder_of(const std::string& file_path, FolderLock* lock);

// Waits, without a time limit, until the lock of the folder holding `file_path` is taken. False
// when the folder turns out not to be lockable; an interrupt ends the process as it would have.
bool wait_for_folder_lock(const std::string& file_path, FolderLock* lock);

// Gives the lock up. Does nothing when it is not held.
void unlock_folder(FolderLock* lock);
