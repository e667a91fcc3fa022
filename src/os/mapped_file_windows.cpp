/*
 * Maps a file read-only in two steps, a mapping object and then a view of it, after checking the
 * file's kind and size. The view goes into `bytes` and the mapping object into `handle`, and
 * unmap_file gives up both; the file's own handle is closed before map_file returns.
 */
#include "os/mapped_file.h"

#include <windows.h>

#include <new>
#include <string>

#include "os/windows_text.h"

bool map_file(const std::string& path, std::uint64_t most, MappedFile* file, bool* too_large,
              std::string* why) {
  *too_large = false;
  std::wstring call_path;
  try {
    call_path = file_call_path(path);
  } catch (const std::bad_alloc&) {
    *why = system_error_text(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  const HANDLE opened = CreateFileW(call_path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    *why = system_error_text(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(opened) != FILE_TYPE_DISK || !GetFileInformationByHandle(opened, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *why = "it is not a regular file";
    CloseHandle(opened);
    return false;
  }
  // The size comes in two 32-bit halves: a high half of 1 and a low half of 0 make 4 GiB.
  const std::uint64_t size =
      (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  if (size > most) {
    *too_large = true;
    *why = "the file is too large";
    CloseHandle(opened);
    return false;
  }
  file->bytes = {};
  file->handle = -1;
  // Windows cannot make a mapping of an empty file, so such a file succeeds with an empty view and
  // a handle of -1.
  if (size != 0) {
    const HANDLE mapping = CreateFileMappingW(opened, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const void* view =
        mapping == nullptr ? nullptr : MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
      *why = system_error_text(GetLastError());
      if (mapping != nullptr) CloseHandle(mapping);
      CloseHandle(opened);
      return false;
    }
    file->bytes = std::string_view(static_cast<const char*>(view), static_cast<std::size_t>(size));
    file->handle = reinterpret_cast<std::intptr_t>(mapping);
  }
  // The mapping object keeps the file open by itself, so the view outlives this handle.
  CloseHandle(opened);
  return true;
}

void unmap_file(MappedFile* file) {
  if (!file->bytes.empty()) UnmapViewOfFile(file->bytes.data());
  if (file->handle != -1) CloseHandle(reinterpret_cast<HANDLE>(file->handle));
  file->bytes = {};
  file->handle = -1;
}

void release_mapped_pages(const MappedFile& file) {
  // The pages of a view leave the working set and are read again from the file when touched.
  if (!file.bytes.empty()) {
    // Unlocking pages that were never locked reports failure but still takes them out of the
    // working set, so the result is not looked at.
    VirtualUnlock(const_cast<char*>(file.bytes.data()), file.bytes.size());
  }
}
