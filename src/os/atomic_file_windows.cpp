#include "os/atomic_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <chrono>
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

// ".tmp" and eight hex digits: the process, a counter and the clock, mixed so that names
// from different processes and runs are unlikely to meet.
std::string temp_suffix() {
  unsigned long long seed = GetCurrentProcessId();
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
  const DWORD attributes = GetFileAttributesW(utf16_from_utf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool open_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why) {
  *file = AtomicFile{};
  for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
    std::string temp_path = final_path + temp_suffix();
    const HANDLE handle =
        CreateFileW(utf16_from_utf8(temp_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      *why = system_error_text(error);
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
      DeleteFileW(utf16_from_utf8(temp_path).c_str());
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
    if (!FlushFileBuffers(handle)) failure = system_error_text(GetLastError());
  }
  const int close_result = std::fclose(file->stream);
  file->stream = nullptr;
  if (failure.empty() && close_result != 0) failure = write_failure_reason();
  if (failure.empty() &&
      !MoveFileExW(utf16_from_utf8(file->temp_path).c_str(),
                   utf16_from_utf8(file->final_path).c_str(),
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
  if (file->stream != nullptr) std::fclose(file->stream);
  file->stream = nullptr;
  if (!file->temp_path.empty()) DeleteFileW(utf16_from_utf8(file->temp_path).c_str());
  file->temp_path.clear();
}
