/*
 * Decides whether two paths lead to one file. Where both can be opened, their volume and file
 * index are compared, which sees through links and different spellings; otherwise their full paths
 * are compared as text, without regard to case.
 */
#include "os/file_identity.h"

#include <windows.h>

#include "os/windows_text.h"

namespace {

// The file's volume and index where it can be opened; false otherwise.
bool file_id(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* information) {
  // No access is asked for, as only the file's information is read; backup semantics let a folder
  // be opened too.
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, information) != 0;
  CloseHandle(file);
  return known;
}

std::wstring full_path(const std::wstring& path) {
  // Without a buffer the call returns the room needed, terminating zero included; the second
  // returns the length without it, so a result of size or more means the path did not fit.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return path;
  full.resize(written);
  return full;
}

}  // namespace

bool names_same_file(const std::string& a, const std::string& b) {
  const std::wstring first = file_call_path(a);
  const std::wstring second = file_call_path(b);
  BY_HANDLE_FILE_INFORMATION first_id{};
  BY_HANDLE_FILE_INFORMATION second_id{};
  if (file_id(first, &first_id) && file_id(second, &second_id)) {
    // A file index is unique only within its volume, so the serial number must match too.
    return first_id.dwVolumeSerialNumber == second_id.dwVolumeSerialNumber &&
           first_id.nFileIndexHigh == second_id.nFileIndexHigh &&
           first_id.nFileIndexLow == second_id.nFileIndexLow;
  }
  const std::wstring first_full = full_path(first);
  const std::wstring second_full = full_path(second);
  return CompareStringOrdinal(first_full.c_str(), static_cast<int>(first_full.size()),
                              second_full.c_str(), static_cast<int>(second_full.size()),
                              TRUE) == CSTR_EQUAL;
}
