/*
 * Makes a numbered folder under the system's temporary path, and writes a copy of bytes into it as
 * an ordinary file. The copy is known by its path alone, its handle staying -1, and lies on the
 * system's volume until remove_temporary_copy() deletes it. That has to come before
 * remove_temporary_folder(), since RemoveDirectoryW removes only an empty folder. Paths are UTF-8
 * outside and UTF-16 in the calls; running out of memory while converting them is caught here.
 */
#include "os/temporary_folder.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "os/windows_text.h"

bool make_temporary_folder(std::string* path, std::string* why) {
  static std::atomic<unsigned> made{0};
  try {
    std::wstring base(MAX_PATH + 1, L'\0');
    const DWORD length = GetTempPathW(static_cast<DWORD>(base.size()), base.data());
    if (length == 0 || length > base.size()) {
      *why = system_error_text(GetLastError());
      return false;
    }
    base.resize(length);
    // A name no other run takes: the process's number and a count of its own.
    for (int attempt = 0; attempt < 100; ++attempt) {
      // The count rises with each try, so a name already taken is not tried again: process 1234
      // begins with covreport-1234-0, then covreport-1234-1. The temporary path ends in a
      // backslash, so the name follows it directly.
      const std::wstring folder = base + L"covreport-" + std::to_wstring(GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(made++);
      if (CreateDirectoryW(folder.c_str(), nullptr)) {
        *path = utf8_from_utf16(folder);
        return true;
      }
      if (GetLastError() != ERROR_ALREADY_EXISTS) {
        *why = system_error_text(GetLastError());
        return false;
      }
    }
    *why = system_error_text(ERROR_ALREADY_EXISTS);
    return false;
  } catch (const std::bad_alloc&) {
    *why = system_error_text(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

namespace {

bool write_new_file(const std::string& path, std::string_view bytes, std::string* why) {
  std::wstring wide;
  try {
    wide = file_call_path(path);
  } catch (const std::bad_alloc&) {
    *why = system_error_text(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = system_error_text(GetLastError());
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    // WriteFile counts in 32 bits, so a larger copy goes in pieces of at most 1 GiB.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 30));
    DWORD done = 0;
    if (!WriteFile(file, bytes.data() + written, piece, &done, nullptr)) {
      *why = system_error_text(GetLastError());
      CloseHandle(file);
      return false;
    }
    written += done;
  }
  // A failure to close counts as a failure to write.
  if (!CloseHandle(file)) {
    *why = system_error_text(GetLastError());
    return false;
  }
  return true;
}

}  // namespace

void remove_temporary_folder(const std::string& folder) {
  try {
    if (!folder.empty()) RemoveDirectoryW(file_call_path(folder).c_str());
  } catch (const std::bad_alloc&) {  // left behind in the temporary folder, which is the system's
  }
}

bool make_temporary_copy(const std::string& folder, std::string_view bytes, TemporaryCopy* copy,
                         std::string* why) {
  // The name is fixed, so a second copy made in the same folder replaces the first.
  const std::string path = folder + "\\export.csv";
  if (!write_new_file(path, bytes, why)) return false;
  copy->path = path;
  copy->handle = -1;
  return true;
}

void remove_temporary_copy(TemporaryCopy* copy) {
  try {
    if (!copy->path.empty()) DeleteFileW(file_call_path(copy->path).c_str());
  } catch (const std::bad_alloc&) {  // left in the temporary folder, which is the system's
  }
  copy->path.clear();
}
