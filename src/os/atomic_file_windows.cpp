#include "os/atomic_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "os/windows_text.h"

namespace {

// A name is taken only by another writer of the same report at the same moment, or by a file
// left by a killed run; each try draws a new name.
constexpr int NAME_TRIES = 100;

std::atomic<unsigned> name_counter{0};

std::string partial_name(const std::string& final_path) {
  return final_path + std::string(PARTIAL_FILE_MARK) + std::to_string(GetCurrentProcessId()) +
         "-" + std::to_string(name_counter.fetch_add(1));
}

// Marks the open file for deletion when its last handle closes, or clears the mark.
bool set_delete_on_close(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// Removes the named temporary files of `final_path` whose process has ended: a file marked for
// deletion goes with its process, however that ends, but one whose mark was already cleared,
// in the instant before its rename, stays.
void remove_left_partials(const std::string& final_path) {
  const std::wstring pattern =
      file_call_path(final_path + std::string(PARTIAL_FILE_MARK) + "*");
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const std::size_t slash = final_path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : final_path.substr(0, slash + 1);
  std::string prefix = final_path.substr(slash == std::string::npos ? 0 : slash + 1);
  prefix += PARTIAL_FILE_MARK;
  do {
    const std::string name = utf8_from_utf16(found.cFileName);
    if (!name.starts_with(prefix)) continue;
    char* end = nullptr;
    const unsigned long process = std::strtoul(name.c_str() + prefix.size(), &end, 10);
    if (process == 0 || *end != '-') continue;
    const HANDLE running = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
    if (running != nullptr) {
      const bool ended = WaitForSingleObject(running, 0) == WAIT_OBJECT_0;
      CloseHandle(running);
      if (!ended) continue;
    } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
      continue;  // a process there, of another user
    }
    DeleteFileW(file_call_path(folder + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Why a write to the stream failed. The C runtime keeps the system's error of a failed write;
// when the disk took only part of the bytes it sets no system error, only ENOSPC.
std::string write_failure_reason() {
  if (_doserrno != 0) return system_error_text(_doserrno);
  if (errno == ENOSPC) return system_error_text(ERROR_DISK_FULL);
  return "write error";
}

// Windows refuses to replace a file another program holds open: a PDF viewer showing the
// previous report does. It says so with a sharing violation, or a denied access when the file
// itself may be written.
bool held_by_another_program(DWORD error, const std::string& path) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(file_call_path(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool open_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why) {
  *file = AtomicFile{};
  remove_left_partials(final_path);
  for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
    std::string temp_path = partial_name(final_path);
    // DELETE access and sharing let the file be marked for deletion, and renamed.
    const HANDLE handle =
        CreateFileW(file_call_path(temp_path).c_str(), GENERIC_WRITE | DELETE,
                    FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      *why = system_error_text(error);
      return false;
    }
    // Until the commit, the file goes when its handle closes: at a discard, and when the
    // process ends in any way (Ctrl+C, Ctrl+Break, the console closed, the task manager).
    if (!set_delete_on_close(handle, true)) {
      *why = system_error_text(GetLastError());
      CloseHandle(handle);
      DeleteFileW(file_call_path(temp_path).c_str());
      return false;
    }
    // The stream owns the handle from here: closing the stream closes it.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    FILE* stream = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
    if (stream == nullptr) {
      *why = "cannot open a stream on the temporary file";
      if (descriptor >= 0) {
        _close(descriptor);
      } else {
        CloseHandle(handle);
      }
      return false;
    }
    file->final_path = final_path;
    file->temp_path = std::move(temp_path);
    file->stream = stream;
    // From here on a failed write leaves its reason in these, for commit_atomic_file.
    errno = 0;
    _doserrno = 0;
    return true;
  }
  *why = "File exists";
  return false;
}

bool commit_atomic_file(AtomicFile* file, std::string* why) {
  std::string failure;
  if (std::fflush(file->stream) != 0 || std::ferror(file->stream) != 0) {
    // A writer's own last flush may ignore a failed write, a full disk among them (QPDF's
    // does): the stream's error flag still tells.
    failure = write_failure_reason();
  } else {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file->stream)));
    if (!FlushFileBuffers(handle) || !set_delete_on_close(handle, false)) {
      failure = system_error_text(GetLastError());
    }
  }
  const int close_result = std::fclose(file->stream);
  file->stream = nullptr;
  if (failure.empty() && close_result != 0) failure = write_failure_reason();
  if (failure.empty() &&
      !MoveFileExW(file_call_path(file->temp_path).c_str(),
                   file_call_path(file->final_path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    file->final_file_in_use = held_by_another_program(error, file->final_path);
    failure = system_error_text(error);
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
  // Still marked for deletion, unless the commit cleared the mark; the name is removed as well
  // for the file whose mark was cleared.
  if (file->stream != nullptr) std::fclose(file->stream);
  file->stream = nullptr;
  if (!file->temp_path.empty()) DeleteFileW(file_call_path(file->temp_path).c_str());
  file->temp_path.clear();
}

void remove_committed_file(const AtomicFile& file) {
  DeleteFileW(file_call_path(file.final_path).c_str());
}

// Replacing a file takes DELETE access to it, which a program that opened it without
// FILE_SHARE_DELETE withholds: asking for that access alone shows whether the rename would.
bool final_file_held(const AtomicFile& file) {
  const HANDLE handle =
      CreateFileW(file_call_path(file.final_path).c_str(), DELETE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
  }
  CloseHandle(handle);
  return false;
}

// A console's Ctrl+C, Ctrl+Break or closing ends the process by the default handler with
// STATUS_CONTROL_C_EXIT (0xC000013A), and the temporary file, marked for deletion, goes with it:
// no handler is needed.
void remove_partial_files_on_interrupt() {}
